// Motorola S-records: their reader's record bodies and the S-record save.
#include <algorithm>
#include <string_view>

#include "buffer/image_files.h"
#include "buffer/image_parts.h"
#include "core/device_table.h"

namespace rz {

ImageRecord SrecReader::body() {
  ImageRecord r;
  r.kind = ImageRecord::Bad;
  const int t = in_.get();
  if (t < '0' || t > '9' || kSrecAddressBytes[static_cast<size_t>(t - '0')] == 0) return r;
  const int type = t - '0';
  const int address_bytes = kSrecAddressBytes[static_cast<size_t>(type)];
  in_.begin();
  const int count = in_.byte();
  if (in_.spoiled() || count < address_bytes + 1) return r;
  uint32_t address = 0;
  for (int i = 0; i < address_bytes; ++i) address = address << 8 | static_cast<uint32_t>(in_.byte());
  r.count = count - address_bytes - 1;
  for (int i = 0; i < r.count; ++i) data_[i] = static_cast<uint8_t>(in_.byte());
  in_.byte();
  if (in_.sum() != 0xFF || in_.spoiled()) return r;

  r.kind = ImageRecord::Other;
  if (type >= 1 && type <= 3) {
    r.kind = ImageRecord::Data;
    r.address = address;
    ++data_records_;
  } else if (type == 5 || type == 6) {
    // A count that disagrees means records were lost on the way.
    if (address != data_records_) r.kind = ImageRecord::Bad;
  } else if (type >= 7) {
    r.kind = ImageRecord::End;
  }
  return r;
}

namespace {

class SrecWriter : public TextImageWriter {
 public:
  // Data records of `address_bytes` (2, 3 or 4) address bytes: S1, S2, S3.
  SrecWriter(FileStream& file, int address_bytes) : file_(file), size_(std::clamp(address_bytes, 2, 4)) {}

  // An S0 record holding `text` (its first 64 characters).
  bool header(std::string_view text) {
    text = text.substr(0, 64);
    return record('0', 2, 0, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  }

  bool data(uint32_t address, const uint8_t* bytes, int n) override {
    ++data_records_;
    return record(static_cast<char>('0' + size_ - 1), size_, address, bytes, n);
  }

  // The count (S5, or S6 beyond 16 bits) and the end record of the data
  // records' width (S9, S8, S7) with `start` in its address.
  bool end(uint32_t start) override {
    if (data_records_ <= 0xFFFF && !record('5', 2, data_records_, nullptr, 0)) return false;
    if (data_records_ > 0xFFFF && data_records_ <= 0xFFFFFF && !record('6', 3, data_records_, nullptr, 0)) return false;
    return record(static_cast<char>('0' + 11 - size_), size_, start, nullptr, 0);
  }

 private:
  bool record(char type, int address_bytes, uint32_t address, const uint8_t* bytes, int n) {
    const char mark[3] = {'S', type, '\0'};
    RecordLine line(mark);
    line.put(static_cast<uint8_t>(address_bytes + n + 1));
    for (int i = address_bytes - 1; i >= 0; --i) line.put(static_cast<uint8_t>(address >> (8 * i)));
    for (int i = 0; i < n; ++i) line.put(bytes[i]);
    return line.write(file_, static_cast<uint8_t>(~line.sum()));
  }

  FileStream& file_;
  const int size_;
  uint32_t data_records_ = 0;
};

}  // namespace

int ImageFiles::image_save_srec(int32_t start, int32_t end, FileStream& file, int address_bytes) {
  // The widest address written decides between S1, S2 and S3 records.
  int64_t top = int64_t{end} - 1;
  if (is_pic()) {
    top = std::max<int64_t>(top, int64_t{dev_.id_address} + 15);
    if (whole_range(start, end)) {
      top =
          std::max({top, int64_t{kPicEepromAddress} + dev_.aux_size, int64_t{dev_.config_address} + dev_.config_size});
    }
  }
  const int needed = top > 0xFFFFFF ? 4 : top > 0xFFFF ? 3 : 2;
  store_.buf_flush();
  SrecWriter writer(file, std::max(address_bytes, needed));
  int r = -1;
  if (writer.header(dev_.dev_name != nullptr ? dev_.dev_name : "")) {
    r = save_range(start, end, file, &writer);
  } else {
    errors_.report_file_error(kWriteFileError);
  }
  store_.buf_read(store_.window_base(), store_.window_size());
  return r;
}

int ImageFiles::save_srec_file(int32_t start, int32_t end, const std::string& name, int address_bytes) {
  FileStream f = open_file(name, "wb");
  if (!f) return -1;
  return close_saved(f, image_save_srec(start, end, f, address_bytes));
}

}  // namespace rz
