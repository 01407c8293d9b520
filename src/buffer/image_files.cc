#include "buffer/image_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/ascii_case.h"
#include "core/device_table.h"
#include "platform/fs_posix.h"

namespace rz {
namespace {

constexpr int kCodeReadFile = 3;
constexpr int kCodeWriteFile = 4;
constexpr int kCodeHexFormat = 5;
constexpr int kHexRecordBytes = 16;
// Blanks and NULs a HEX reader skips before a record start at most.
constexpr int64_t kHexGapLimit = 64 * 1024;
// Files longer than this load under a progress window, looked at this often.
constexpr int64_t kProgressThreshold = 4 * 1024 * 1024;
constexpr int64_t kProgressStep = 64 * 1024;

// DOS device names: written to directly, never through a replacement file.
bool is_device_name(const std::string& name) {
  return equalsIgnoringCase(name, "prn") || equalsIgnoringCase(name, "con");
}

constexpr std::array<int8_t, 256> kHexDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}();

constexpr char kUpperDigits[] = "0123456789ABCDEF";

// One Intel HEX record as the reader sees it.
struct HexRecord {
  enum Kind { None, Bad, Good } kind = None;
  int count = 0;
  uint16_t address = 0;
  uint8_t type = 0;
};

class HexReader {
 public:
  HexReader(FileStream& file, uint8_t* data) : file_(file), data_(data) {}

  // Data bytes land in `data` (at most 255).
  HexRecord next() {
    HexRecord r;
    int c;
    int64_t skipped = 0;
    do {
      c = file_.get();
      // So long a stretch without a record is no HEX file (a disk image, a
      // file of zeros): it must not be read to its end.
      if (++skipped > kHexGapLimit) {
        r.kind = HexRecord::Bad;
        return r;
      }
    } while (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0');
    if (c != ':') return r;
    sum_ = 0;
    truncated_ = false;
    garbled_ = false;
    r.count = byte();
    const int hi = byte();
    const int lo = byte();
    r.address = static_cast<uint16_t>(hi << 8 | lo);
    r.type = static_cast<uint8_t>(byte());
    for (int i = 0; i < r.count; ++i) data_[i] = static_cast<uint8_t>(byte());
    byte();
    // A record cut off by the end of the file, or with a character that is no
    // hex digit, is as bad as a wrong checksum: the digit could have stood for
    // anything, and taking it for 0xFF loads a wrong image without a word.
    r.kind = (sum_ == 0 && !truncated_ && !garbled_) ? HexRecord::Good : HexRecord::Bad;
    return r;
  }

 private:
  // Two hex digits; anything else gives 0xFF, adds nothing to the sum and
  // spoils the record.
  int byte() {
    const int c1 = file_.get();
    const int c2 = c1 < 0 ? -1 : file_.get();
    if (c1 < 0 || c2 < 0) {
      truncated_ = true;
      return 0xFF;
    }
    const int d1 = kHexDigit[static_cast<uint8_t>(c1)];
    const int d2 = kHexDigit[static_cast<uint8_t>(c2)];
    if (d1 < 0 || d2 < 0) {
      garbled_ = true;
      return 0xFF;
    }
    const int v = d1 << 4 | d2;
    sum_ = static_cast<uint8_t>(sum_ + v);
    return v;
  }

  FileStream& file_;
  uint8_t* data_;
  uint8_t sum_ = 0;
  bool truncated_ = false;
  bool garbled_ = false;
};

class HexWriter {
 public:
  explicit HexWriter(FileStream& file) : file_(file) {}

  // A data record, preceded by an extended linear address record when the
  // upper 16 address bits change. False on a write error.
  bool data(uint32_t address, const uint8_t* bytes, int n) {
    const uint32_t upper = address >> 16;
    if (upper != upper_) {
      const uint8_t ext[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
      if (!record(0, 4, ext, 2)) return false;
      upper_ = upper;
    }
    return record(static_cast<uint16_t>(address), 0, bytes, n);
  }

  bool end(uint16_t address) { return record(address, 1, nullptr, 0); }

 private:
  bool record(uint16_t address, uint8_t type, const uint8_t* bytes, int n) {
    char line[1 + 2 + 4 + 2 + 2 * 255 + 2 + 2];
    char* p = line;
    uint8_t sum = 0;
    auto put = [&](uint8_t v) {
      *p++ = kUpperDigits[v >> 4];
      *p++ = kUpperDigits[v & 15];
      sum = static_cast<uint8_t>(sum + v);
    };
    *p++ = ':';
    put(static_cast<uint8_t>(n));
    put(static_cast<uint8_t>(address >> 8));
    put(static_cast<uint8_t>(address));
    put(type);
    for (int i = 0; i < n; ++i) put(bytes[i]);
    put(static_cast<uint8_t>(-sum));
    *p++ = '\r';
    *p++ = '\n';
    const auto len = static_cast<std::size_t>(p - line);
    return file_.write(line, len) == len && !file_.error();
  }

  FileStream& file_;
  uint32_t upper_ = 0;
};

// The extended address of a type 04 record (or a type 02 record that does not
// hold exactly two bytes): big-endian as the standard has it, unless only the
// low-byte-first reading keeps the data below 16 MB.
uint32_t linear_base(uint8_t d0, uint8_t d1) {
  const uint32_t standard = (uint32_t{d0} << 8 | d1) << 16;
  const uint32_t swapped = (uint32_t{d1} << 8 | d0) << 16;
  if (standard >= 0x1000000u && swapped < 0x1000000u) return swapped;
  return standard;
}

// Copies the part of [a, a + n) that overlaps [base, base + size) into image;
// the number of bytes copied.
int64_t copy_overlap(int64_t a, int n, const uint8_t* data, int64_t base, int size, uint8_t* image) {
  const int64_t lo = std::max(a, base);
  const int64_t hi = std::min(a + n, base + size);
  for (int64_t x = lo; x < hi; ++x) image[x - base] = data[x - a];
  return std::max<int64_t>(0, hi - lo);
}

// The text with its "%ld" replaced by n.
std::string textWithCount(std::string_view text, int64_t n) {
  const std::size_t at = text.find("%ld");
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + std::to_string(n) + std::string(text.substr(at + 3));
}

}  // namespace

// The progress window of a long load, closed on every way out of it.
class ImageFiles::LoadProgress {
 public:
  LoadProgress(ImageFiles& files, FileStream& file) : ui_(files.ui_), file_(file), length_(file.length()) {
    if (length_ <= kProgressThreshold) return;
    open_ = true;
    const char* device = files.dev_.dev_name != nullptr ? files.dev_.dev_name : "";
    const std::string line = files.loading_name_.empty() ? std::string(device) : files.loading_name_;
    ui_.progressOpen(files.texts_.loading_title, line, files.texts_.progress_cancel);
  }
  ~LoadProgress() {
    if (open_) ui_.progressClose();
  }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  // False once the user has pressed Esc.
  bool advance() {
    if (!open_) return true;
    const int64_t at = file_.position();
    if (at - shown_ < kProgressStep) return true;
    shown_ = at;
    return ui_.progressUpdate(static_cast<int>(std::min<int64_t>(at, length_) * 100 / length_));
  }

 private:
  UiPort& ui_;
  FileStream& file_;
  const int64_t length_;
  int64_t shown_ = 0;
  bool open_ = false;
};

ImageFiles::ImageFiles(BufferStore& store, DeviceState& dev, const Settings& settings, UiPort& ui,
                       FileErrorReporter& errors, const BufferTexts& texts, LogicFileHandler* logic)
    : store_(store), dev_(dev), settings_(settings), ui_(ui), errors_(errors), texts_(texts), logic_(logic) {}

bool ImageFiles::is_pic() const { return dev_.family().picAreas; }

bool ImageFiles::whole_range(int32_t start, int32_t end) const {
  return start == dev_.dev_base && static_cast<int64_t>(end) == static_cast<int64_t>(dev_.dev_size);
}

void ImageFiles::show_error(const char* text, const std::string& name) {
  ui_.showMessage(MessageKind::Error, textWithName(text, name));
}

// ---------------------------------------------------------------- opening

FileStream ImageFiles::open_file(const std::string& name, const char* mode) {
  const bool writing = mode[0] == 'w';
  const fs::PathKind kind = fs::path_kind(name);
  if (kind == fs::PathKind::Directory) {
    show_error(texts_.cant_open, name);
    return {};
  }
  if (writing && kind != fs::PathKind::Missing && name != "rezoz.cfg") {
    if (!ui_.confirm(textWithName(texts_.overwrite_question, name), true)) return {};
  }
  FileStream f;
  if (writing && kind != fs::PathKind::Other && !is_device_name(name)) {
    // A file the user may not write is not replaced behind its back either.
    if (kind == fs::PathKind::Missing || fs::writable(name)) {
      std::string temp_path, final_path;
      if (std::FILE* h = fs::create_replacement(name, mode, temp_path, final_path)) {
        f = FileStream::replacement(h, std::move(temp_path), std::move(final_path));
      } else if (kind == fs::PathKind::Regular) {
        // The directory takes no new file, but the file itself may be writable.
        f = FileStream::in_place(name);
      }
    }
  } else {
    f = FileStream::open(name, mode);
  }
  if (!f) show_error(texts_.cant_open, name);
  return f;
}

// ---------------------------------------------------------------- dispatch

int ImageFiles::file_load_save(int32_t start, int32_t end, const std::string& name, const char* mode, bool hex,
                               bool show_note) {
  const bool loading = mode[0] == 'r';
  last_note_.clear();
  if (!dev_.family().imageFiles()) {
    if (logic_ == nullptr) {
      show_error(texts_.fuse_files_unsupported, dev_.dev_name);
      return -1;
    }
    FileStream f = open_file(name, mode);
    if (!f) return -1;
    if (loading) return logic_->loadLogicFile(f, LogicFormHint::AnyForm);
    const LogicFileForm form =
        equalsIgnoringCase(dev_.dev_extension, "jed") ? LogicFileForm::Jedec : LogicFileForm::PofFuseMap;
    const int r = logic_->saveLogicFile(f, form);
    if (r != 0) {
      f.discard();
      return r;
    }
    if (!f.close()) {
      errors_.report_file_error(kCodeWriteFile);
      return -1;
    }
    return 0;
  }

  if (dev_.family().pofImage && equalsIgnoringCase(dev_.dev_extension, "pof") && (loading || !hex)) {
    if (!loading) {
      if (logic_ == nullptr) {
        show_error(texts_.pof_files_unsupported, dev_.dev_name);
        return -1;
      }
      FileStream f = open_file(name, mode);
      if (!f) return -1;
      const int r = logic_->saveLogicFile(f, LogicFileForm::PofMemoryImage);
      if (r != 0) {
        f.discard();
        return r;
      }
      if (!f.close()) {
        errors_.report_file_error(kCodeWriteFile);
        return -1;
      }
      return 0;
    }
    FileStream f = open_file(name, mode);
    if (!f) return -1;
    if (logic_ != nullptr) {
      const int r = logic_->loadLogicFile(f, LogicFormHint::PofOnly);
      if (r != kLogicNotThisFormat) return r;
    } else {
      char magic[4] = {};
      if (f.read(magic, 4) == 4 && std::memcmp(magic, "POF", 4) == 0) {
        show_error(texts_.pof_files_unsupported, dev_.dev_name);
        return -1;
      }
    }
    f.close();  // not a POF file: an image in the chosen format
  }
  const int r = load_save_range(start, end, name, mode, hex);
  if (r == 0 && loading) {
    last_note_ = load_note(name);
    if (show_note && !last_note_.empty()) ui_.showMessage(MessageKind::Info, last_note_);
  }
  return r;
}

std::string ImageFiles::load_note(const std::string& name) const {
  if (tally_.stored == 0) return textWithName(texts_.no_data_loaded, name);
  if (tally_.beyond > 0) return textWithName(textWithCount(texts_.bytes_not_loaded, tally_.beyond), name);
  return {};
}

int ImageFiles::load_save_range(int32_t start, int32_t end, const std::string& name, const char* mode,
                                bool hex) {
  FileStream f = open_file(name, mode);
  if (!f) return -1;
  if (mode[0] == 'r') {
    loading_name_ = name;
    const int r = image_load(start, end, f, hex);
    loading_name_.clear();
    f.close();
    return r;
  }
  if (image_save(start, end, f, hex) != 0) {
    f.discard();  // the old file stays as it was
    return -1;
  }
  if (!f.close()) {
    errors_.report_file_error(kCodeWriteFile);
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- loading

int ImageFiles::image_load(int32_t start, int32_t end, FileStream& file, bool hex) {
  store_.buf_flush();
  tally_ = {};
  if (is_pic() && whole_range(start, end)) {
    std::fill_n(dev_.config_image.begin(), 14, 0xFF);
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    for (int i = 0; i + 1 < aux; i += 2) {
      dev_.aux_image[i] = 0xFF;
      dev_.aux_image[i + 1] = 0x00;
    }
  }
  const int r = hex ? load_hex(start, end, file) : load_binary(start, end, file);
  const int w = store_.buf_read(store_.window_base(), store_.window_size());
  return r != 0 ? r : w;
}

int ImageFiles::load_binary(int32_t start, int32_t end, FileStream& file) {
  const int64_t length = file.length();  // -1: read to the end of the stream
  LoadProgress progress(*this, file);
  uint8_t* work = store_.work_area();
  const int64_t ws = store_.window_size();
  int64_t loaded = 0;
  int64_t a = start;
  while (a < end) {
    int64_t k = std::min(ws, int64_t{end} - a);
    if (length >= 0) k = std::min(k, length - loaded);
    if (k <= 0) break;
    const std::size_t got = file.read(work, static_cast<std::size_t>(k));
    if (got != static_cast<std::size_t>(k)) {
      if (length >= 0 || file.error()) {
        errors_.report_file_error(kCodeReadFile);
        return -1;
      }
      // A stream of unknown length ended: keep what came.
      if (got > 0 && store_.buf_write(static_cast<int32_t>(a), static_cast<int>(got)) != 0) return -1;
      loaded += static_cast<int64_t>(got);
      break;
    }
    if (store_.buf_write(static_cast<int32_t>(a), static_cast<int>(k)) != 0) return -1;
    a += k;
    loaded += k;
    if (!progress.advance()) return -1;
  }
  tally_.stored = loaded;

  if (is_pic() && whole_range(start, end) && loaded == int64_t{end} - start) {
    // Behind the program bytes: the data-EEPROM image, then the configuration.
    const int64_t behind = length < 0 ? INT64_MAX : length - static_cast<int64_t>(dev_.dev_size);
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
    auto tail = [&](uint8_t* dst, int64_t want) {
      if (want <= 0) return true;
      const std::size_t got = file.read(dst, static_cast<std::size_t>(want));
      tally_.stored += static_cast<int64_t>(got);
      if (got == static_cast<std::size_t>(want) || (length < 0 && !file.error())) return true;
      errors_.report_file_error(kCodeReadFile);
      return false;
    };
    if (aux != 0 && !tail(dev_.aux_image.data(), std::min<int64_t>(aux, behind))) return -1;
    if (!tail(dev_.config_image.data(), std::min<int64_t>(cfg, behind - aux))) return -1;
  }

  if (length >= 0) tally_.beyond = std::max<int64_t>(0, length - file.position());
  if (settings_.noInitBeforeLoad == 0 && start + loaded < end) {
    store_.buf_fill(static_cast<int32_t>(start + loaded), end, dev_.blank_value, 0);
  }
  return 0;
}

int ImageFiles::load_hex(int32_t start, int32_t end, FileStream& file) {
  if (settings_.noInitBeforeLoad == 0) store_.buf_fill(start, end, dev_.blank_value, 0);
  LoadProgress progress(*this, file);
  uint8_t* work = store_.work_area();
  HexReader reader(file, work);
  const bool pic = is_pic();
  const bool whole = whole_range(start, end);
  const int id_count = static_cast<int>(dev_.dev_size % 16);
  const int64_t id_base = dev_.id_address;
  const int64_t id_buffer = dev_.dev_size & ~uint32_t{15};
  const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
  const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
  uint32_t extended = 0;

  for (;;) {
    if (!progress.advance()) return -1;
    const HexRecord rec = reader.next();
    if (file.error()) {
      errors_.report_file_error(kCodeReadFile);
      return -1;
    }
    if (rec.kind == HexRecord::Bad || (rec.kind == HexRecord::None && !file.at_end())) {
      errors_.report_file_error(kCodeHexFormat);
      return -1;
    }
    if (rec.kind == HexRecord::None) return 0;  // the end record is optional
    if (rec.type == 1) return 0;
    if (rec.type == 2 || rec.type == 4) {
      const uint8_t d0 = rec.count >= 1 ? work[0] : 0;
      const uint8_t d1 = rec.count >= 2 ? work[1] : 0;
      extended = (rec.type == 2 && rec.count == 2) ? (uint32_t{d0} << 8 | d1) << 4 : linear_base(d0, d1);
      continue;
    }
    if (rec.type != 0) {
      if (file.at_end()) return 0;
      continue;
    }

    int64_t a = int64_t{extended} + rec.address;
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

// ---------------------------------------------------------------- saving

int ImageFiles::image_save(int32_t start, int32_t end, FileStream& file, bool hex) {
  store_.buf_flush();
  const int r = save_range(start, end, file, hex);
  store_.buf_read(store_.window_base(), store_.window_size());
  return r;
}

int ImageFiles::save_range(int32_t start, int32_t end, FileStream& file, bool hex) {
  const uint8_t* work = store_.work_area();
  const bool pic = is_pic();
  const int64_t chunk = hex ? kHexRecordBytes : store_.window_size();
  const int64_t id_buffer = dev_.dev_size & ~uint32_t{15};
  HexWriter writer(file);
  auto write_failed = [&] {
    errors_.report_file_error(kCodeWriteFile);
    return -1;
  };

  for (int64_t a = start; a < end;) {
    int64_t k = std::min(chunk, int64_t{end} - a);
    if (hex && pic && a < id_buffer && a + k > id_buffer) k = id_buffer - a;
    if (store_.buf_read(static_cast<int32_t>(a), static_cast<int>(k)) != 0) return -1;
    if (!hex) {
      if (file.write(work, static_cast<std::size_t>(k)) != static_cast<std::size_t>(k)) return write_failed();
      a += k;
      continue;
    }
    const bool id_chunk = pic && a >= id_buffer;
    const int64_t at = id_chunk ? dev_.id_address + (a - id_buffer) : a;
    const bool blank = std::all_of(work, work + k, [&](uint8_t b) { return b == dev_.blank_value; });
    if (!blank && !writer.data(static_cast<uint32_t>(at), work, static_cast<int>(k))) return write_failed();
    a += k;
    if (id_chunk) break;
  }

  if (pic && whole_range(start, end)) {
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
    if (hex) {
      for (int i = 0; i < aux; i += kHexRecordBytes) {
        if (!writer.data(static_cast<uint32_t>(kPicEepromAddress + i), dev_.aux_image.data() + i,
                         std::min(kHexRecordBytes, aux - i))) {
          return write_failed();
        }
      }
      if (cfg != 0 && !writer.data(static_cast<uint32_t>(dev_.config_address), dev_.config_image.data(), cfg)) {
        return write_failed();
      }
    } else if (file.write(dev_.aux_image.data(), static_cast<std::size_t>(aux)) != static_cast<std::size_t>(aux) ||
               file.write(dev_.config_image.data(), static_cast<std::size_t>(cfg)) != static_cast<std::size_t>(cfg)) {
      return write_failed();
    }
  }
  if (hex && !writer.end(static_cast<uint16_t>(start))) return write_failed();
  if (!file.flush()) return write_failed();
  return 0;
}

// ---------------------------------------------------------------- side-image files

int ImageFiles::load_aux_file(const std::string& name, int n) {
  n = std::clamp(n, 0, static_cast<int>(dev_.aux_image.size()));
  FileStream f = open_file(name, "rb");
  if (!f) return -1;
  std::array<uint8_t, 512> bytes{};
  const std::size_t got = f.read(bytes.data(), static_cast<std::size_t>(n));
  f.close();
  if (got != static_cast<std::size_t>(n)) {
    errors_.report_file_error(kCodeReadFile);
    return -1;
  }
  std::copy_n(bytes.begin(), n, dev_.aux_image.begin());
  return 0;
}

}  // namespace rz
