// Binary, Intel HEX and Motorola S-record image files, the file-opening
// helpers and the load/save dispatch by device kind.
//
// Results are 0 for success and -1 for failure; the function that meets a
// failure shows its message (through UiPort or the file-error report: 3 "Read
// file error", 4 "Write file error", 5 "HEX file format error").
//
// Intel HEX type 04 records are written in the standard byte order (upper
// address bits high byte first). When reading, the standard order is taken
// unless it would place the data at 16 MB or above while the low-byte-first
// order would not: files of the program's earlier releases still load.
//
// Files opened for writing replace their old file only when everything was
// written (see FileStream::close); devices and the names "prn" and "con" are
// written directly. Only regular files are read.
//
// A file loaded as HEX whose first record starts with "S" is read as Motorola
// S-records (S1/S2/S3 data placed as Intel HEX data is, S5/S6 counts checked,
// every checksum checked); faults in either are "HEX file format error".
//
// A HEX file with no record start in 64 KB is not a HEX file; loads of more
// than 4 MB show a progress window and stop on Esc. Its records may follow a
// UTF-8 byte-order mark and one comment line (see guess_image_content).
//
// A HEX file that ends without its end record (Intel type 01, S7/S8/S9) loads,
// but with a note: it may have been cut short.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/logic_files.h"
#include "core/device_state.h"
#include "core/settings.h"
#include "ports/ui_port.h"
#include "texts/buffer_texts.h"

namespace rz {

class TextImageWriter;

// What the start of a file holds: the records of a text image (Intel HEX or
// S-records), text shaped like them whose first record is damaged, or
// anything else (taken for a binary image).
enum class ImageContent { Binary, Records, DamagedRecords };
struct ImageContentGuess {
  ImageContent content = ImageContent::Binary;
  std::size_t first_record = 0;  // offset of the first record's mark
};
// The bytes a guess looks at, from the start of the file.
inline constexpr std::size_t kImageGuessBytes = 4096;
// Judges the start of a file (`whole` when it is all of it): a text image is
// lines of records, possibly after a UTF-8 byte-order mark, blank lines and
// one comment line, with blanks or CR after each record. The first record
// decides; one whose line holds nothing but text and hex digits, bar two
// characters, but that is not a record (a wrong checksum or length, a bad
// digit) marks damaged records. A binary that merely starts with ':' or 'S'
// is none of them.
ImageContentGuess guess_image_content(std::string_view start, bool whole);
// The guess for the file `name` (read only at its start); Binary when it
// cannot be opened.
ImageContent image_content(const std::string& name);

class ImageFiles {
 public:
  // The PIC data-EEPROM image lives at this HEX address.
  static constexpr int32_t kPicEepromAddress = 0x4200;

  // `dev` is written only in its side images (aux_image, config_image).
  ImageFiles(BufferStore& store, DeviceState& dev, const Settings& settings, UiPort& ui, FileErrorReporter& errors,
             const BufferTexts& texts, LogicFileHandler* logic = nullptr);
  void set_logic_handler(LogicFileHandler* logic) { logic_ = logic; }

  // Opens with an fopen mode. For "w" modes an existing file is first
  // confirmed with "Overwrite %s ?" (No preselected; never asked for exactly
  // "rezoz.cfg"); a refusal gives an empty stream without a message. A failed
  // open shows "Can't open %s", or the reason text (see below). The name
  // keeps its letter case.
  FileStream open_file(const std::string& name, const char* mode);
  // A text with the file name and then the system's reason ("Can't open %s:
  // %s") to show in place of "Can't open %s"; null for that text.
  void set_open_failure_text(const char* text) { open_failure_text_ = text; }

  // The Load file / Save file dispatch: logic devices go to the logic-file
  // handler, configuration EPROMs to POF unless saving HEX, all others to
  // load_save_range. `mode` is "rb" or "wb". A load of an image that left
  // the buffer without data or the file partly unread shows its note (see
  // load_note) in an information box unless `show_note` is false; the note
  // stays in last_load_note() for a caller that echoes it instead.
  // A memory image to be loaded as binary whose content is a HEX file (see
  // image_content) is first offered as HEX: "%s looks like a HEX file. Load
  // it as HEX ?" (Yes preselected), unless `offer_hex` is false.
  int file_load_save(int32_t start, int32_t end, const std::string& name, const char* mode, bool hex,
                     bool show_note = true, bool offer_hex = true);
  // Opens the file, loads ("r...") or saves the range, closes it.
  int load_save_range(int32_t start, int32_t end, const std::string& name, const char* mode, bool hex);

  // Buffer range [start, end) from or to an open file, binary or Intel HEX
  // (S-records too when loading), with the PIC extra areas (ID locations,
  // configuration bytes, data EEPROM).
  int image_load(int32_t start, int32_t end, FileStream& file, bool hex);
  int image_save(int32_t start, int32_t end, FileStream& file, bool hex);

  // The range as Motorola S-records: an S0 header naming the device, data
  // records of 16 bytes (blank ones left out) with the PIC extra areas as in
  // HEX files, the S5 count (S6 beyond 65535 records) and the end record. The
  // data records are S1, S2 or S3 as the highest address written needs, and
  // at least as wide as `address_bytes` (3 and 4 ask for S2 and S3).
  int image_save_srec(int32_t start, int32_t end, FileStream& file, int address_bytes = 2);
  // Opens `name` for writing as open_file does, saves the range of a memory
  // device as S-records, closes it.
  int save_srec_file(int32_t start, int32_t end, const std::string& name, int address_bytes = 2);

  // Reads exactly n bytes (n <= 512) of a key or encryption-array file into
  // aux_image; a short file changes nothing. The caller asks for the editor
  // to be redrawn.
  int load_aux_file(const std::string& name, int n);

  // What the last image_load means for the user of file `name`: "%s: no data
  // inside the device" when it stored nothing, "%s: %ld bytes beyond the
  // device not loaded" when a binary file held more than the range, "%s: no
  // end record; the file may be cut short" when a HEX file ended without
  // one; empty otherwise.
  std::string load_note(const std::string& name) const;
  // The note of the last load through file_load_save (empty when none).
  const std::string& last_load_note() const { return last_note_; }

 private:
  struct LoadTally {
    int64_t stored = 0;   // bytes put into the buffer or the side images
    int64_t beyond = 0;   // bytes of a binary file left unread
    bool no_end = false;  // a HEX file without its end record
  };
  class LoadProgress;

  bool is_pic() const;
  bool whole_range(int32_t start, int32_t end) const;
  int load_binary(int32_t start, int32_t end, FileStream& file);
  // Intel HEX or S-records, by the file's first record.
  int load_hex(int32_t start, int32_t end, FileStream& file);
  // Binary when `text` is null.
  int save_range(int32_t start, int32_t end, FileStream& file, TextImageWriter* text);
  // Closes a saved file, or drops it when the save's result r failed.
  int close_saved(FileStream& f, int r);
  void show_error(const char* text, const std::string& name);
  // "Can't open %s", or the failure text with the reason for `error`.
  void show_open_failure(const std::string& name, int error);

  BufferStore& store_;
  DeviceState& dev_;
  const Settings& settings_;
  UiPort& ui_;
  FileErrorReporter& errors_;
  const BufferTexts& texts_;
  LogicFileHandler* logic_;
  LoadTally tally_;
  std::string loading_name_;  // shown in the progress window
  std::string last_note_;
  const char* open_failure_text_ = nullptr;
};

}  // namespace rz
