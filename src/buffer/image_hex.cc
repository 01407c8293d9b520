// Intel HEX: reading the records of a text image (S-records among them) into
// the buffer and the PIC side areas, and writing HEX files.
#include <algorithm>
#include <cstring>

#include "buffer/image_files.h"
#include "buffer/image_parts.h"
#include "core/device_table.h"

namespace rz {
namespace {

// The extended address of a type 04 record (or a type 02 record that does not
// hold exactly two bytes): big-endian as the standard has it, unless only the
// low-byte-first reading keeps the data below 16 MB.
uint32_t linear_base(uint8_t d0, uint8_t d1) {
  const uint32_t standard = (uint32_t{d0} << 8 | d1) << 16;
  const uint32_t swapped = (uint32_t{d1} << 8 | d0) << 16;
  if (standard >= 0x1000000u && swapped < 0x1000000u) return swapped;
  return standard;
}

// Intel HEX records, from behind their ':' on.
class HexReader {
 public:
  HexReader(RecordScanner& in, uint8_t* data) : in_(in), data_(data) {}

  // Data bytes land in `data` (at most 255).
  ImageRecord body() {
    ImageRecord r;
    in_.begin();
    r.count = in_.byte();
    const int hi = in_.byte();
    const int lo = in_.byte();
    const int type = in_.byte();
    for (int i = 0; i < r.count; ++i) data_[i] = static_cast<uint8_t>(in_.byte());
    in_.byte();
    if (in_.sum() != 0 || in_.spoiled()) {
      r.kind = ImageRecord::Bad;
      return r;
    }
    r.kind = ImageRecord::Other;
    if (type == 0) {
      r.kind = ImageRecord::Data;
      r.address = int64_t{extended_} + (hi << 8 | lo);
    } else if (type == 1) {
      r.kind = ImageRecord::End;
    } else if (type == 2 || type == 4) {
      const uint8_t d0 = r.count >= 1 ? data_[0] : 0;
      const uint8_t d1 = r.count >= 2 ? data_[1] : 0;
      extended_ = (type == 2 && r.count == 2) ? (uint32_t{d0} << 8 | d1) << 4 : linear_base(d0, d1);
    }
    return r;
  }

 private:
  RecordScanner& in_;
  uint8_t* data_;
  uint32_t extended_ = 0;  // added to the record addresses
};

// The records of a text image: Intel HEX, or Motorola S-records when the
// first record starts with 'S'. A file keeps to the format it began with.
class TextImageReader {
 public:
  TextImageReader(FileStream& file, uint8_t* data) : in_(file), hex_(in_, data), srec_(in_, data) {}

  ImageRecord next() {
    const int mark = in_.record_mark();
    if (mark == RecordScanner::kTooFar) return {ImageRecord::Bad};
    if (format_ == 0 && (mark == ':' || mark == 'S')) format_ = mark;
    if (mark != format_) return {};
    return format_ == ':' ? hex_.body() : srec_.body();
  }

 private:
  RecordScanner in_;
  HexReader hex_;
  SrecReader srec_;
  int format_ = 0;  // the mark of the file's records, once seen
};

class HexWriter : public TextImageWriter {
 public:
  explicit HexWriter(FileStream& file) : file_(file) {}

  // Preceded by an extended linear address record when the upper 16 address
  // bits change.
  bool data(uint32_t address, const uint8_t* bytes, int n) override {
    const uint32_t upper = address >> 16;
    if (upper != upper_) {
      const uint8_t ext[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
      if (!record(0, 4, ext, 2)) return false;
      upper_ = upper;
    }
    return record(static_cast<uint16_t>(address), 0, bytes, n);
  }

  bool end(uint32_t start) override { return record(static_cast<uint16_t>(start), 1, nullptr, 0); }

 private:
  bool record(uint16_t address, uint8_t type, const uint8_t* bytes, int n) {
    RecordLine line(":");
    line.put(static_cast<uint8_t>(n));
    line.put(static_cast<uint8_t>(address >> 8));
    line.put(static_cast<uint8_t>(address));
    line.put(type);
    for (int i = 0; i < n; ++i) line.put(bytes[i]);
    return line.write(file_, static_cast<uint8_t>(-line.sum()));
  }

  FileStream& file_;
  uint32_t upper_ = 0;
};

// Copies the part of [a, a + n) that overlaps [base, base + size) into image;
// the number of bytes copied.
int64_t copy_overlap(int64_t a, int n, const uint8_t* data, int64_t base, int size, uint8_t* image) {
  const int64_t lo = std::max(a, base);
  const int64_t hi = std::min(a + n, base + size);
  for (int64_t x = lo; x < hi; ++x) image[x - base] = data[x - a];
  return std::max<int64_t>(0, hi - lo);
}

}  // namespace

int ImageFiles::load_hex(int32_t start, int32_t end, FileStream& file) {
  if (settings_.noInitBeforeLoad == 0) store_.buf_fill(start, end, dev_.blank_value, 0);
  // The records start behind a byte-order mark or a comment line, if any.
  const int64_t at = file.position();
  const ImageContentGuess guess = guess_open_file(file);
  if (guess.content != ImageContent::Binary && !file.seek(at + static_cast<int64_t>(guess.first_record))) {
    errors_.report_file_error(kReadFileError);
    return -1;
  }
  LoadProgress progress(*this, file);
  uint8_t* work = store_.workArea();
  TextImageReader reader(file, work);
  const bool pic = is_pic();
  const bool whole = whole_range(start, end);
  const int id_count = static_cast<int>(dev_.dev_size % 16);
  const int64_t id_base = dev_.id_address;
  const int64_t id_buffer = dev_.dev_size & ~uint32_t{15};
  const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
  const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));

  for (;;) {
    if (!progress.advance()) return -1;
    const ImageRecord rec = reader.next();
    if (file.error()) {
      errors_.report_file_error(kReadFileError);
      return -1;
    }
    if (rec.kind == ImageRecord::Bad || (rec.kind == ImageRecord::None && !file.at_end())) {
      errors_.report_file_error(kHexFormatError);
      return -1;
    }
    if (rec.kind == ImageRecord::End) return 0;
    // The end record is optional, but its absence may mean a file cut short.
    if (rec.kind == ImageRecord::None || (rec.kind == ImageRecord::Other && file.at_end())) {
      tally_.no_end = true;
      return 0;
    }
    if (rec.kind == ImageRecord::Other) continue;

    int64_t a = rec.address;
    int count = rec.count;
    int off = 0;  // first byte of the record still in play, in the work area
    if (a < end && a + count >= start) {
      if (a < start) {
        const int skip = static_cast<int>(start - a);
        off = skip;
        count -= skip;
        a = start;
      }
      count = static_cast<int>(std::min<int64_t>(count, int64_t{end} - a));
      if (count > 0) {
        std::memmove(work, work + off, static_cast<std::size_t>(count));
        if (store_.buf_write(static_cast<int32_t>(a), count) != 0) return -1;
        tally_.stored += count;
      }
      continue;
    }
    if (!pic) continue;

    if (id_count > 0 && a + count >= id_base && a < id_base + id_count) {
      if (a < id_base) {
        const int skip = static_cast<int>(id_base - a);
        off += skip;
        count -= skip;
        a = id_base;
      }
      std::memmove(work, work + off, static_cast<std::size_t>(count));
      off = 0;
      const int at = static_cast<int>(a - id_base);
      const int n = std::min(count, id_count - at);
      if (n > 0 && store_.buf_write(static_cast<int32_t>(id_buffer + at), n) != 0) return -1;
      if (n > 0) tally_.stored += n;
    }
    if (!whole) continue;
    if (cfg > 0 && a + count >= dev_.config_address && a < int64_t{dev_.config_address} + cfg) {
      tally_.stored += copy_overlap(a, count, work + off, dev_.config_address, cfg, dev_.config_image.data());
    }
    if (aux > 0 && a + count >= kPicEepromAddress && a < int64_t{kPicEepromAddress} + aux) {
      tally_.stored += copy_overlap(a, count, work + off, kPicEepromAddress, aux, dev_.aux_image.data());
    }
  }
}

int ImageFiles::image_save(int32_t start, int32_t end, FileStream& file, bool hex) {
  store_.buf_flush();
  HexWriter writer(file);
  const int r = save_range(start, end, file, hex ? &writer : nullptr);
  store_.buf_read(store_.window_base(), store_.window_size());
  return r;
}

}  // namespace rz
