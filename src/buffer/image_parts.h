// What the image file formats share: the hex digits, the records a text
// image is read and written in, the S-record address widths, the progress
// window of a long load.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "buffer/file_stream.h"
#include "buffer/image_files.h"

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

// Blanks and NULs a HEX reader skips before a record start at most.
inline constexpr int64_t kHexGapLimit = 64 * 1024;

inline constexpr std::array<int8_t, 256> kHexDigit = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}();

inline constexpr char kUpperDigits[] = "0123456789ABCDEF";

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

// Address bytes of the S-record types S0-S9; 0 for the undefined S4.
inline constexpr std::array<int, 10> kSrecAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// Motorola S-records, from behind their 'S' on: S0 header, S1/S2/S3 data,
// S5/S6 count of the data records so far (checked), S7/S8/S9 end.
class SrecReader {
 public:
  SrecReader(RecordScanner& in, uint8_t* data) : in_(in), data_(data) {}

  // Data bytes land in `data` (at most 252).
  ImageRecord body();

 private:
  RecordScanner& in_;
  uint8_t* data_;
  uint32_t data_records_ = 0;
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

// The guess for an open file from where it stands, which it is moved back to;
// a stream that cannot go back (a pipe) is not looked at.
ImageContentGuess guess_open_file(FileStream& file);

// The progress window of a long load, closed on every way out of it.
class ImageFiles::LoadProgress {
 public:
  // Files longer than this load under the window, looked at this often.
  static constexpr int64_t kThreshold = 4 * 1024 * 1024;
  static constexpr int64_t kStep = 64 * 1024;

  LoadProgress(ImageFiles& files, FileStream& file) : ui_(files.ui_), file_(file), length_(file.length()) {
    if (length_ <= kThreshold) return;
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
    if (at - shown_ < kStep) return true;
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

}  // namespace rz
