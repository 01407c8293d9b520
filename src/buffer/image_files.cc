// Opening image files, telling what a file holds, the load/save dispatch
// and the range saved in either form.
#include "buffer/image_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "buffer/image_parts.h"
#include "core/ascii_case.h"
#include "core/device_table.h"
#include "platform/fs_posix.h"

namespace rz {
namespace {

// Carries a load or save from a file name down to the buffer store. file_load_save chooses between
// the logic-file handler and load_save_range, which opens the file and passes the stream to
// image_load or image_save; save_range does the writing for both forms. Saves end in close_saved,
// where their result decides whether the new file is kept. A load resets tally_ and fills it, and
// load_note reads it afterwards. The store's work area is shared by all these steps, so its window
// is read back once they are done.
constexpr int kHexRecordBytes = 16;

// DOS device names: written to directly, never through a replacement file.
bool is_device_name(const std::string& name) {
  return equalsIgnoringCase(name, "prn") || equalsIgnoringCase(name, "con");
}

// A question box spans the screen less its frame and margins.
constexpr std::size_t kQuestionRoom = 76;

// The question with as much of the name's end as fits on a line of the box.
std::string question_with_name(std::string_view text, const std::string& name) {
  // The "%s" itself takes no room. With 30 other characters and a name of 60, the total of 90
  // exceeds 76, so the last 43 characters of the name follow the dots: 30 + 3 + 43 = 76. A text
  // too long even for the dots gets the whole name.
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

// Needs a line that is not empty; guess_image_content passes one that begins with a non-blank
// character. An accepted 'S' line has at least two characters, which the functions below rely on
// when they read line[1] or cut off two.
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
  // The count of an S-record covers address, data and checksum but not itself: "S9030000FC" has
  // count 3 and four bytes, and 03 + FC gives FF.
  if (srec) return n == count + 1 && count >= static_cast<std::size_t>(address_bytes) + 1 && (sum & 0xFF) == 0xFF;
  // The five bytes beyond the data are count, two of address, type and checksum. For ":00000001FF"
  // the count is 0, five bytes are present, and 01 + FF gives 100 hex, whose low byte is 0.
  return n == count + 5 && (sum & 0xFF) == 0;
}

// A line that was meant as a record: text, mostly hex digits.
bool is_record_shaped(std::string_view line) {
  const std::string_view body = line.substr(line[0] == 'S' ? 2 : 1);
  if (!is_text(body)) return false;
  const auto digits = static_cast<std::size_t>(std::count_if(body.begin(), body.end(), is_hex_digit));
  return digits >= 8 && body.size() - digits <= 2;
}

// The text with its "%ld" replaced by n.
std::string textWithCount(std::string_view text, int64_t n) {
  const std::size_t at = text.find("%ld");
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + std::to_string(n) + std::string(text.substr(at + 3));
}

}  // namespace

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
      // file_load_save offers HEX for these too, so that the record reader can report the fault
      // instead of the text going in as binary.
      if (is_record_shaped(line)) return {ImageContent::DamagedRecords, i};
      return {};
    }
    // One line of text may name the file before its records.
    if (comment_seen || !is_text(line)) return {};
    comment_seen = true;
    i = eol;
  }
}

ImageContentGuess guess_open_file(FileStream& file) {
  // A stream that cannot go back would lose the bytes read for the guess, so it is not looked at.
  if (!file.seekable()) return {};
  const int64_t at = file.position();
  std::array<char, kImageGuessBytes> bytes;
  const std::size_t n = file.read(bytes.data(), bytes.size());
  const bool whole = n < bytes.size() && !file.error();
  const ImageContentGuess guess = file.error() ? ImageContentGuess{} : guess_image_content({bytes.data(), n}, whole);
  if (!file.seek(at)) return {};
  return guess;
}

ImageContent image_content(const std::string& name) {
  FileStream f = FileStream::open(name, "rb");  // regular files only, never blocking
  if (!f) return ImageContent::Binary;
  return guess_open_file(f).content;
}

ImageFiles::ImageFiles(BufferStore& store, DeviceState& dev, const Settings& settings, UiPort& ui,
                       FileErrorReporter& errors, const BufferTexts& texts, LogicFileHandler* logic)
    : store_(store), dev_(dev), settings_(settings), ui_(ui), errors_(errors), texts_(texts), logic_(logic) {}

bool ImageFiles::is_pic() const { return dev_.family().picAreas; }

// The PIC side areas are loaded and saved only when this holds; a load of part of the range leaves
// aux_image and config_image alone.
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
  // Cutting behind the first "%s" lets each half be filled on its own, so a file name that itself
  // contains "%s" does not swallow the reason.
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
  // Cleared so that a value left by an earlier call is not shown as the reason; if nothing sets
  // it, the message falls back to EACCES.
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
  // Cleared up front, so a failed load, a save or a logic file does not leave the note of an
  // earlier load behind.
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
    // The save runs before close_saved is entered, so its result decides whether the file is kept
    // or dropped.
    return close_saved(f, logic_->saveLogicFile(f, form));
  }

  // A HEX save skips this branch, while a load enters it whatever hex says, because the file's
  // content decides.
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
      // The four bytes compared are 'P', 'O', 'F' and the terminating zero, so a text beginning
      // with "POF " does not match.
      if (f.read(magic, 4) == 4 && std::memcmp(magic, "POF", 4) == 0) {
        show_error(texts_.pof_files_unsupported, dev_.dev_name);
        return -1;
      }
    }
    // load_save_range opens the file afresh, so the bytes taken by the check above are read again.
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
  // The count goes in before the name, so a "%ld" within a file name stays as it is. beyond comes
  // from load_binary and no_end from load_hex, so one load never sets both.
  if (tally_.beyond > 0) return textWithName(textWithCount(texts_.bytes_not_loaded, tally_.beyond), name);
  if (tally_.no_end) return textWithName(texts_.no_end_record, name);
  return {};
}

int ImageFiles::load_save_range(int32_t start, int32_t end, const std::string& name, const char* mode, bool hex) {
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
    // These defaults go in before any byte is read, so a file that stops short of the side areas
    // does not leave the bytes of an earlier load there. noInitBeforeLoad has no effect on this.
    std::fill_n(dev_.config_image.begin(), 14, 0xFF);
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    for (int i = 0; i + 1 < aux; i += 2) {
      dev_.aux_image[i] = 0xFF;
      dev_.aux_image[i + 1] = 0x00;
    }
  }
  const int r = hex ? load_hex(start, end, file) : load_binary(start, end, file);
  // The load used the work area for its pieces, so the window's bytes are read back into it, after
  // a failed load too. The load's error outranks one from this read.
  const int w = store_.buf_read(store_.window_base(), store_.window_size());
  return r != 0 ? r : w;
}

// ---------------------------------------------------------------- saving

int ImageFiles::save_range(int32_t start, int32_t end, FileStream& file, TextImageWriter* text) {
  const uint8_t* work = store_.workArea();
  const bool pic = is_pic();
  const bool hex = text != nullptr;
  const int64_t chunk = hex ? kHexRecordBytes : store_.window_size();
  // dev_size rounded down to a multiple of 16. With a dev_size of 1028, the bytes from 1024 on are
  // the PIC's ID locations: they follow the program in the buffer and in a binary file, but HEX
  // gives them addresses from id_address on.
  const int64_t id_buffer = dev_.dev_size & ~uint32_t{15};
  auto write_failed = [&] {
    errors_.report_file_error(kWriteFileError);
    return -1;
  };

  for (int64_t a = start; a < end;) {
    int64_t k = std::min(chunk, int64_t{end} - a);
    // Ends a record at id_buffer, since its bytes would otherwise need two separate addresses.
    // With id_buffer at 1024 and a range of 1018 to 1028, ten bytes are cut to six.
    if (hex && pic && a < id_buffer && a + k > id_buffer) k = id_buffer - a;
    if (store_.buf_read(static_cast<int32_t>(a), static_cast<int>(k)) != 0) return -1;
    if (!hex) {
      if (file.write(work, static_cast<std::size_t>(k)) != static_cast<std::size_t>(k)) return write_failed();
      a += k;
      continue;
    }
    const bool id_chunk = pic && a >= id_buffer;
    const int64_t at = id_chunk ? dev_.id_address + (a - id_buffer) : a;
    // Blank pieces get no record, ID locations included; load_hex fills the range with blank_value
    // beforehand unless noInitBeforeLoad is set.
    const bool blank = std::all_of(work, work + k, [&](uint8_t b) { return b == dev_.blank_value; });
    if (!blank && !text->data(static_cast<uint32_t>(at), work, static_cast<int>(k))) return write_failed();
    a += k;
    // The ID locations number dev_size % 16, at most 15 bytes, so a single piece holds them.
    if (id_chunk) break;
  }

  // The EEPROM image goes before the configuration, the order in which load_binary reads them
  // back. In HEX form both are written even when blank.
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
  // Written bytes may still wait in the stream; flushing brings a late failure out before success
  // is returned.
  if (!file.flush()) return write_failed();
  return 0;
}

}  // namespace rz
