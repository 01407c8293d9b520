#include "buffer/image_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/ascii_case.h"
#include "core/device_table.h"
#include "platform/fs_posix.h"

namespace rz {

// The records a text image is saved in.
class TextImageWriter {
 public:
  virtual ~TextImageWriter() = default;
  // A data record of at most 16 bytes. False on a write error.
  virtual bool data(uint32_t address, const uint8_t* bytes, int n) = 0;
  // The records that close the image of a range starting at `start`.
  virtual bool end(uint32_t start) = 0;
};

namespace {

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

// A text image record as the loader places it: data at an absolute address,
// the end of the image, or a record that carries no data.
struct ImageRecord {
  enum Kind { None, Bad, Data, End, Other } kind = None;
  int64_t address = 0;
  int count = 0;  // data bytes, in the reader's data area
};

// The character stream of a text image file: the gaps between records and
// the hex digit pairs inside them, with their running sum.
class RecordScanner {
 public:
  explicit RecordScanner(FileStream& file) : file_(file) {}

  // Skips blanks and NULs; the character that follows (-1 at the end of the
  // file), or kTooFar.
  static constexpr int kTooFar = -2;
  int record_mark() {
    int c;
    int64_t skipped = 0;
    do {
      c = file_.get();
      // So long a stretch without a record is no image file (a disk image, a
      // file of zeros): it must not be read to its end.
      if (++skipped > kHexGapLimit) return kTooFar;
    } while (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0');
    return c;
  }

  int get() { return file_.get(); }

  void begin() {
    sum_ = 0;
    spoiled_ = false;
  }

  // Two hex digits; anything else gives 0xFF, adds nothing to the sum and
  // spoils the record.
  int byte() {
    const int c1 = file_.get();
    const int c2 = c1 < 0 ? -1 : file_.get();
    const int d1 = c1 < 0 ? -1 : kHexDigit[static_cast<uint8_t>(c1)];
    const int d2 = c2 < 0 ? -1 : kHexDigit[static_cast<uint8_t>(c2)];
    if (d1 < 0 || d2 < 0) {
      spoiled_ = true;
      return 0xFF;
    }
    const int v = d1 << 4 | d2;
    sum_ = static_cast<uint8_t>(sum_ + v);
    return v;
  }

  // A record cut off by the end of the file, or with a character that is no
  // hex digit, is as bad as a wrong checksum: the digit could have stood for
  // anything, and taking it for 0xFF loads a wrong image without a word.
  bool spoiled() const { return spoiled_; }
  uint8_t sum() const { return sum_; }

 private:
  FileStream& file_;
  uint8_t sum_ = 0;
  bool spoiled_ = false;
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

// Address bytes of the S-record types S0-S9; 0 for the undefined S4.
constexpr std::array<int, 10> kSrecAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// Motorola S-records, from behind their 'S' on: S0 header, S1/S2/S3 data,
// S5/S6 count of the data records so far (checked), S7/S8/S9 end.
class SrecReader {
 public:
  SrecReader(RecordScanner& in, uint8_t* data) : in_(in), data_(data) {}

  // Data bytes land in `data` (at most 252).
  ImageRecord body() {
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

 private:
  RecordScanner& in_;
  uint8_t* data_;
  uint32_t data_records_ = 0;
};

// A question box spans the screen less its frame and margins.
constexpr std::size_t kQuestionRoom = 76;

// The question with as much of the name's end as fits on a line of the box.
std::string question_with_name(std::string_view text, const std::string& name) {
  const std::size_t fixed = text.size() - 2;
  if (fixed + name.size() <= kQuestionRoom || fixed + 3 >= kQuestionRoom) return textWithName(text, name);
  return textWithName(text, "..." + name.substr(name.size() - (kQuestionRoom - fixed - 3)));
}

// ---------------------------------------------------------------- content

bool is_hex_digit(char c) { return kHexDigit[static_cast<uint8_t>(c)] >= 0; }

// Bytes of a line of text: printable ASCII, tabs, and the bytes of UTF-8 or
// a code page.
bool is_text(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char ch) {
    const auto c = static_cast<uint8_t>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

bool is_record_start(std::string_view line) {
  return line[0] == ':' || (line[0] == 'S' && line.size() > 1 && line[1] >= '0' && line[1] <= '9');
}

// The line behind its mark (and S-record type) reads as hex digit pairs
// forming one whole record, checksum included.
bool is_whole_record(std::string_view line) {
  const bool srec = line[0] == 'S';
  const int address_bytes = srec ? kSrecAddressBytes[static_cast<size_t>(line[1] - '0')] : 2;
  const std::string_view digits = line.substr(srec ? 2 : 1);
  if (address_bytes == 0 || digits.size() % 2 != 0 || digits.size() < 4 ||
      !std::all_of(digits.begin(), digits.end(), is_hex_digit))
    return false;
  const std::size_t n = digits.size() / 2;
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += static_cast<unsigned>(kHexDigit[static_cast<uint8_t>(digits[2 * i])] << 4 |
                                 kHexDigit[static_cast<uint8_t>(digits[2 * i + 1])]);
  const auto count = static_cast<std::size_t>(kHexDigit[static_cast<uint8_t>(digits[0])] << 4 |
                                              kHexDigit[static_cast<uint8_t>(digits[1])]);
  if (srec) return n == count + 1 && count >= static_cast<std::size_t>(address_bytes) + 1 && (sum & 0xFF) == 0xFF;
  return n == count + 5 && (sum & 0xFF) == 0;
}

// A line that was meant as a record: text, mostly hex digits.
bool is_record_shaped(std::string_view line) {
  const std::string_view body = line.substr(line[0] == 'S' ? 2 : 1);
  if (!is_text(body)) return false;
  const auto digits = static_cast<std::size_t>(std::count_if(body.begin(), body.end(), is_hex_digit));
  return digits >= 8 && body.size() - digits <= 2;
}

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

// One line of a text record: its mark, hex digit pairs with their sum, a
// checksum and CR LF.
class RecordLine {
 public:
  explicit RecordLine(const char* mark) {
    while (*mark != '\0') *p_++ = *mark++;
  }
  void put(uint8_t v) {
    *p_++ = kUpperDigits[v >> 4];
    *p_++ = kUpperDigits[v & 15];
    sum_ = static_cast<uint8_t>(sum_ + v);
  }
  uint8_t sum() const { return sum_; }
  // Ends the line with the checksum given; false on a write error.
  bool write(FileStream& file, uint8_t checksum) {
    put(checksum);
    *p_++ = '\r';
    *p_++ = '\n';
    const auto len = static_cast<std::size_t>(p_ - line_);
    return file.write(line_, len) == len && !file.error();
  }

 private:
  // Mark, count, up to 4 address bytes, type, 255 data bytes, checksum, CR LF.
  char line_[2 + 2 * (1 + 4 + 1 + 255 + 1) + 2];
  char* p_ = line_;
  uint8_t sum_ = 0;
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
    if (data_records_ > 0xFFFF && data_records_ <= 0xFFFFFF && !record('6', 3, data_records_, nullptr, 0))
      return false;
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
    ui_.progressOpen({.title = files.texts_.loading_title, .line = line, .cancelHint = files.texts_.progress_cancel});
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
    ui_.progressBar(static_cast<int>(std::min<int64_t>(at, length_) * 100 / length_));
    return !ui_.progressCancelled();
  }

 private:
  UiPort& ui_;
  FileStream& file_;
  const int64_t length_;
  int64_t shown_ = 0;
  bool open_ = false;
};

ImageContentGuess guess_image_content(std::string_view start, bool whole) {
  std::size_t i = start.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  bool comment_seen = false;
  for (;;) {
    while (i < start.size() && (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n')) ++i;
    if (i >= start.size()) return {};
    std::size_t eol = start.find('\n', i);
    if (eol == std::string_view::npos) {
      if (!whole) return {};  // a line longer than the look gives no verdict
      eol = start.size();
    }
    std::string_view line = start.substr(i, eol - i);
    while (line.back() == ' ' || line.back() == '\t' || line.back() == '\r') line.remove_suffix(1);
    if (is_record_start(line)) {
      if (is_whole_record(line)) return {ImageContent::Records, i};
      if (is_record_shaped(line)) return {ImageContent::DamagedRecords, i};
      return {};
    }
    // One line of text may name the file before its records.
    if (comment_seen || !is_text(line)) return {};
    comment_seen = true;
    i = eol;
  }
}

namespace {

// The guess for an open file from where it stands, which it is moved back to;
// a stream that cannot go back (a pipe) is not looked at.
ImageContentGuess guess_open_file(FileStream& file) {
  if (!file.seekable()) return {};
  const int64_t at = file.position();
  std::array<char, kImageGuessBytes> bytes;
  const std::size_t n = file.read(bytes.data(), bytes.size());
  const bool whole = n < bytes.size() && !file.error();
  const ImageContentGuess guess = file.error() ? ImageContentGuess{} : guess_image_content({bytes.data(), n}, whole);
  if (!file.seek(at)) return {};
  return guess;
}

}  // namespace

ImageContent image_content(const std::string& name) {
  FileStream f = FileStream::open(name, "rb");  // regular files only, never blocking
  if (!f) return ImageContent::Binary;
  return guess_open_file(f).content;
}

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

void ImageFiles::show_open_failure(const std::string& name, int error) {
  if (open_failure_text_ == nullptr) {
    show_error(texts_.cant_open, name);
    return;
  }
  // The reason goes into the text behind the name, never into the name.
  const std::string_view text = open_failure_text_;
  const size_t at = text.find("%s");
  const size_t split = at == std::string_view::npos ? text.size() : at + 2;
  std::string shown = textWithName(text.substr(0, split), name);
  shown += textWithName(text.substr(split), std::strerror(error));
  ui_.showMessage(MessageKind::Error, shown);
}

// ---------------------------------------------------------------- opening

FileStream ImageFiles::open_file(const std::string& name, const char* mode) {
  const bool writing = mode[0] == 'w';
  const files::PathKind kind = files::pathKind(name);
  if (kind == files::PathKind::Directory) {
    show_open_failure(name, EISDIR);
    return {};
  }
  if (writing && kind != files::PathKind::Missing && name != "rezoz.cfg") {
    if (!ui_.confirm(textWithName(texts_.overwrite_question, name), true)) return {};
  }
  FileStream f;
  errno = 0;
  if (writing && kind != files::PathKind::Other && !is_device_name(name)) {
    // A file the user may not write is not replaced behind its back either.
    if (kind == files::PathKind::Missing || files::writable(name)) {
      std::string temp_path, final_path;
      if (std::FILE* h = files::createReplacement(name, mode, temp_path, final_path)) {
        f = FileStream::replacement(h, std::move(temp_path), std::move(final_path));
      } else if (kind == files::PathKind::Regular) {
        // The directory takes no new file, but the file itself may be writable.
        f = FileStream::in_place(name);
      }
    }
  } else {
    f = FileStream::open(name, mode);
  }
  if (!f) show_open_failure(name, errno != 0 ? errno : EACCES);
  return f;
}

// ---------------------------------------------------------------- dispatch

int ImageFiles::file_load_save(int32_t start, int32_t end, const std::string& name, const char* mode, bool hex,
                               bool show_note, bool offer_hex) {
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
    return close_saved(f, logic_->saveLogicFile(f, form));
  }

  if (dev_.family().pofImage && equalsIgnoringCase(dev_.dev_extension, "pof") && (loading || !hex)) {
    if (!loading) {
      if (logic_ == nullptr) {
        show_error(texts_.pof_files_unsupported, dev_.dev_name);
        return -1;
      }
      FileStream f = open_file(name, mode);
      if (!f) return -1;
      return close_saved(f, logic_->saveLogicFile(f, LogicFileForm::PofMemoryImage));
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
  // Records loaded as binary would put their text into the chip.
  if (loading && !hex && offer_hex && image_content(name) != ImageContent::Binary)
    hex = ui_.confirm(question_with_name(texts_.hex_question, name), false);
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
  if (tally_.no_end) return textWithName(texts_.no_end_record, name);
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
  return close_saved(f, image_save(start, end, f, hex));
}

int ImageFiles::save_srec_file(int32_t start, int32_t end, const std::string& name, int address_bytes) {
  FileStream f = open_file(name, "wb");
  if (!f) return -1;
  return close_saved(f, image_save_srec(start, end, f, address_bytes));
}

int ImageFiles::close_saved(FileStream& f, int r) {
  if (r != 0) {
    f.discard();  // the old file stays as it was
    return r;
  }
  if (!f.close()) {
    errors_.report_file_error(kWriteFileError);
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
  uint8_t* work = store_.workArea();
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
        errors_.report_file_error(kReadFileError);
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
      errors_.report_file_error(kReadFileError);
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

// ---------------------------------------------------------------- saving

int ImageFiles::image_save(int32_t start, int32_t end, FileStream& file, bool hex) {
  store_.buf_flush();
  HexWriter writer(file);
  const int r = save_range(start, end, file, hex ? &writer : nullptr);
  store_.buf_read(store_.window_base(), store_.window_size());
  return r;
}

int ImageFiles::image_save_srec(int32_t start, int32_t end, FileStream& file, int address_bytes) {
  // The widest address written decides between S1, S2 and S3 records.
  int64_t top = int64_t{end} - 1;
  if (is_pic()) {
    top = std::max<int64_t>(top, int64_t{dev_.id_address} + 15);
    if (whole_range(start, end)) {
      top = std::max({top, int64_t{kPicEepromAddress} + dev_.aux_size, int64_t{dev_.config_address} + dev_.config_size});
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

int ImageFiles::save_range(int32_t start, int32_t end, FileStream& file, TextImageWriter* text) {
  const uint8_t* work = store_.workArea();
  const bool pic = is_pic();
  const bool hex = text != nullptr;
  const int64_t chunk = hex ? kHexRecordBytes : store_.window_size();
  const int64_t id_buffer = dev_.dev_size & ~uint32_t{15};
  auto write_failed = [&] {
    errors_.report_file_error(kWriteFileError);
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
    if (!blank && !text->data(static_cast<uint32_t>(at), work, static_cast<int>(k))) return write_failed();
    a += k;
    if (id_chunk) break;
  }

  if (pic && whole_range(start, end)) {
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
    if (hex) {
      for (int i = 0; i < aux; i += kHexRecordBytes) {
        if (!text->data(static_cast<uint32_t>(kPicEepromAddress + i), dev_.aux_image.data() + i,
                         std::min(kHexRecordBytes, aux - i))) {
          return write_failed();
        }
      }
      if (cfg != 0 && !text->data(static_cast<uint32_t>(dev_.config_address), dev_.config_image.data(), cfg)) {
        return write_failed();
      }
    } else if (file.write(dev_.aux_image.data(), static_cast<std::size_t>(aux)) != static_cast<std::size_t>(aux) ||
               file.write(dev_.config_image.data(), static_cast<std::size_t>(cfg)) != static_cast<std::size_t>(cfg)) {
      return write_failed();
    }
  }
  if (hex && !text->end(static_cast<uint32_t>(start))) return write_failed();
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
    errors_.report_file_error(kReadFileError);
    return -1;
  }
  std::copy_n(bytes.begin(), n, dev_.aux_image.begin());
  return 0;
}

}  // namespace rz
