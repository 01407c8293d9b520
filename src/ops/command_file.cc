// The command-file interpreter.
#include "ops/command_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "buffer/file_stream.h"
#include "buffer/image_files.h"
#include "core/ascii_case.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/device_table_bits.h"
#include "core/settings.h"
#include "ops/operations.h"
#include "ports/ui_port.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

constexpr int kCtrlZ = 0x1A;

enum Command {
  kRem,
  kSet,
  kRead,
  kWrite,
  kCheck,
  kWcheck,
  kCompare,
  kLoad,
  kSave,
  kLoadEncr,
  kLoadKey,
  kErase,
  kProtect,
  kUnprotect,
  kIdent
};
constexpr std::array<std::string_view, 15> kCommands = {"rem",      "set",     "read",    "write",     "check",
                                                        "wcheck",   "compare", "load",    "save",      "load_encr",
                                                        "load_key", "erase",   "protect", "unprotect", "ident"};
// Kept in the order of kSetWords for the same reason; executeSet switches on the position found.
enum SetWord { kType, kAddr, kSize, kAsk, kNoask };
constexpr std::array<std::string_view, 5> kSetWords = {"type", "addr", "size", "ask", "noask"};
enum WriteWord { kEncrypt, kLock };
constexpr std::array<std::string_view, 2> kWriteWords = {"encrypt", "lock"};

std::span<const std::string_view> table(CommandFile::Table t) {
  switch (t) {
    case CommandFile::Table::Set:
      return kSetWords;
    case CommandFile::Table::Write:
      return kWriteWords;
    case CommandFile::Table::Commands:
      break;
  }
  return kCommands;
}

// The commands that talk to the programmer.
bool needsProgrammer(int command) {
  switch (command) {
    case kRead:
    case kWrite:
    case kCheck:
    case kWcheck:
    case kCompare:
    case kErase:
    case kProtect:
    case kUnprotect:
    case kIdent:
      return true;
    default:
      return false;
  }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line as the run shows it: in lower case, as it reads it.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// Puts a number in place of the first "%ld" of one of the program's own texts.
std::string textWithNumber(std::string_view text, long n) {
  std::string out(text);
  if (const size_t at = out.find("%ld"); at != std::string::npos) out.replace(at, 3, std::to_string(n));
  return out;
}

}  // namespace

// ---------------------------------------------------------------- reading

int CommandLineReader::get() {
  // The empty mark is -2 because -1 can itself be pushed back: after a CR at the very end of the
  // file, the pending value is the end-of-file result.
  if (pending_ != -2) {
    const int c = pending_;
    pending_ = -2;
    return c;
  }
  if (ended_) return -1;
  const int c = file_.get();
  // Both endings latch ended_, so nothing after a Ctrl-Z is read. A Ctrl-Z is a normal end;
  // failed_ is set just for a stream that reports an error.
  if (c < 0 || c == kCtrlZ) {
    ended_ = true;
    failed_ = c < 0 && file_.error();
    return -1;
  }
  return c;
}

bool CommandLineReader::next(std::string& piece) {
  piece.clear();
  int c = get();
  // False is for an end met before any character. A last line without a newline leaves the loop
  // with its text and is still returned.
  if (c < 0) return false;
  for (; c >= 0 && c != '\n'; c = get()) {
    // "ab\r\n" gives "ab", but in "a\rb" the CR stays in the piece and the b read ahead goes back
    // to pending_.
    if (c == '\r') {
      const int after = get();
      if (after == '\n') break;
      pending_ = after;
    }
    piece.push_back(static_cast<char>(c));
    // A line of exactly 59 characters leaves its newline unread, so the next piece comes out
    // empty; execute skips it as a line without a word.
    if (piece.size() == kPiece) break;  // the rest of the line is the next piece
  }
  // A line cut short by a read error is not the line the file holds.
  if (failed_) return false;
  // As a C string holds it: the text ends at a NUL.
  if (const size_t nul = piece.find('\0'); nul != std::string::npos) piece.resize(nul);
  return true;
}

// ---------------------------------------------------------------- the host

int CommandFileHost::loadSave(ImageFiles& files, int32_t start, int32_t end, const std::string& name, const char* mode,
                              bool hex) {
  // The note of a load is the interpreter's to show.
  return files.file_load_save(start, end, name, mode, hex, false);
}

// ---------------------------------------------------------------- words

int CommandFile::next_word() {
  while (at_ < line_.size() && isBlank(line_[at_])) ++at_;
  if (at_ >= line_.size()) return -1;
  const size_t from = at_;
  while (at_ < line_.size() && !isBlank(line_[at_])) ++at_;
  // The word is a copy, and at_ now stands on the blank after it or at the end of the line, where
  // the next search begins.
  word_.assign(line_.substr(from, at_ - from));
  return 0;
}

int CommandFile::keyword_index(Table t) const {
  const auto words = table(t);
  for (size_t i = 0; i < words.size(); ++i)
    if (equalsIgnoringCase(word_, words[i])) return static_cast<int>(i);
  // The length serves as "not found"; it matches no enumerator, so the switches fall to their
  // default.
  return static_cast<int>(words.size());
}

int CommandFile::next_number(int32_t& destination) {
  if (next_word() != 0) return -1;
  size_t i = 0;
  const bool negative = word_[0] == '-';
  if (word_[0] == '+' || word_[0] == '-') ++i;
  if (i >= word_.size() || word_[i] < '0' || word_[i] > '9') return -1;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t v = 0;
  for (; i < word_.size() && word_[i] >= '0' && word_[i] <= '9'; ++i) v = std::min(v * 10 + (word_[i] - '0'), kLimit);
  // "0x4000" is no decimal number: read as 0 it would move the range unseen.
  if (i != word_.size()) return -1;
  if (negative) v = -v;
  destination = static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return 0;
}

// ---------------------------------------------------------------- the run

CommandFile::CommandFile(Parts parts, CommandFileWindow& window, CommandFileHost& host)
    : p_(parts), window_(window), host_(host) {}

// dev_size acts as an end address here, not a length: with a base of 256 and a dev_size of 8192,
// the size is 7936 and end_address() is 8192 again.
void CommandFile::wholeDevice() {
  start_ = p_.dev.dev_base;
  size_ = static_cast<int32_t>(static_cast<int64_t>(p_.dev.dev_size) - p_.dev.dev_base);
}

void CommandFile::start() {
  wholeDevice();
  hex_ = (p_.settings.defaultFormat & 1) != 0;
  window_.open(p_.texts.commandFileTitle);
}

void CommandFile::finish(int16_t result) {
  window_.finish(result == 0 ? p_.texts.endOfFile : p_.texts.commandFileAborted, p_.texts.pressAnyKey);
}

int16_t CommandFile::run_command_file(FileStream* file) {
  // Returns before start, so without a usable file the window is never opened and needs no finish.
  if (file == nullptr || !*file) return -1;
  start();
  int16_t result = 0;
  // Every run from the beginning; a stream that cannot go back (a pipe) can
  // still run once.
  if (file->position() != 0 && !file->rewind()) {
    // The window is already open, so the failure goes through result: the loop is skipped and
    // finish still runs.
    p_.errors.report_file_error(kReadFileError);
    result = -1;
  }
  CommandLineReader reader(*file);
  std::string piece;
  while (result == 0 && reader.next(piece)) result = execute(piece);
  // next returns false both at the end and on a read error; failed() tells them apart. After a
  // failing line the result is kept as it is.
  if (result == 0 && reader.failed()) {
    // A file that cannot be read to its end has not run to its end.
    p_.errors.report_file_error(kReadFileError);
    result = -1;
  }
  finish(result);
  return result;
}

int16_t CommandFile::badCommand() {
  window_.error(textWithName(p_.texts.badCommand, lowered(line_)));
  return -1;
}

int16_t CommandFile::invalidOperation(std::string_view command) {
  window_.error(textWithName(textWithName(p_.texts.invalidOperation, command), p_.dev.dev_name));
  return -1;
}

bool CommandFile::range(int32_t& start, int32_t& end) {
  // The buffer holds the device's bytes and no more: a range reaching beyond
  // it is cut at its end, one starting outside it is refused.
  const int64_t top = p_.dev.dev_size;
  if (start_ < 0 || start_ >= top) {
    window_.error(textWithName(textWithNumber(p_.texts.outsideDevice, start_), p_.dev.dev_name));
    return false;
  }
  start = start_;
  end = static_cast<int32_t>(std::clamp<int64_t>(end_address(), start_, top));
  return true;
}

bool CommandFile::fileWord(std::string& name) {
  if (next_word() != 0) return false;
  name = word_;
  return true;
}

int16_t CommandFile::execute(std::string_view line) {
  line_ = line;
  at_ = 0;
  if (next_word() != 0) return 0;  // nothing to do, nothing shown
  window_.line(lowered(line));
  // Loaders of other formats fail with other codes.
  return executeLine() == 0 ? 0 : -1;
}

int16_t CommandFile::executeLine() {
  const int command = keyword_index(Table::Commands);
  if (needsProgrammer(command) && host_.programmerNeeded() != 0) return -1;
  int32_t start = 0, end = 0;
  std::string name;
  auto transfer = [&](auto operation) -> int16_t { return range(start, end) ? operation(start, end) : -1; };
  switch (command) {
    case kRem:
      return 0;
    case kSet:
      return executeSet();
    case kRead: {
      const int16_t r = transfer([this](int32_t s, int32_t e) { return p_.ops.op_read(s, e); });
      host_.changed(CommandFileHost::Change::Read, {});
      return r;
    }
    case kWrite:
      return executeWrite();
    case kCheck:
      return p_.ops.op_blank_check();
    case kWcheck:
      return transfer([this](int32_t s, int32_t e) { return p_.ops.op_test_on_write(s, e); });
    case kCompare:
      return transfer([this](int32_t s, int32_t e) { return p_.ops.op_compare(s, e); });
    case kLoad: {
      if (!fileWord(name)) return badCommand();
      if (!range(start, end)) return -1;
      const int16_t r = static_cast<int16_t>(host_.loadSave(p_.files, start, end, name, "rb", hex_));
      // A load that put nothing into the device says so in the window.
      if (const std::string& note = p_.files.last_load_note(); !note.empty()) window_.line(note);
      host_.changed(CommandFileHost::Change::Loaded, name);
      return r;
    }
    case kSave:
      if (!fileWord(name)) return badCommand();
      if (!range(start, end)) return -1;
      return static_cast<int16_t>(host_.loadSave(p_.files, start, end, name, "wb", hex_));
    case kLoadEncr:
    case kLoadKey: {
      if (!fileWord(name)) return badCommand();
      const int n = command == kLoadKey ? 16 : 16 * p_.dev.key_blocks;
      const int16_t r = static_cast<int16_t>(p_.files.load_aux_file(name, n));
      host_.changed(CommandFileHost::Change::Data, name);
      return r;
    }
    case kErase:
      if ((p_.dev.dev_features & devbits::kEraseModeMask) == 0) return invalidOperation(kCommands[kErase]);
      return p_.ops.op_special(special::kErase, special::kAll);
    case kProtect:
    case kUnprotect:
      if (!hasNameTrait(p_.dev.dev_name, NameTrait::Am29Sectors)) return invalidOperation(kCommands[command]);
      return p_.ops.op_special(command == kProtect ? special::kSetProtection : special::kUnprotect, special::kAll);
    case kIdent:
      if (p_.dev.dev_ident_bytes == 0) return invalidOperation(kCommands[kIdent]);
      return p_.ops.op_ident();
    default:
      return badCommand();
  }
}

int16_t CommandFile::executeSet() {
  if (next_word() != 0) return badCommand();
  switch (keyword_index(Table::Set)) {
    case kType: {
      if (next_word() != 0) return badCommand();
      const std::optional<int> index = findDeviceByName(word_.c_str());
      if (!index) {
        window_.error(textWithName(p_.texts.unknownType, lowered(word_)));
        return -1;
      }
      host_.selectDevice(*index);
      wholeDevice();
      host_.changed(CommandFileHost::Change::Device, {});
      return 0;
    }
    case kAddr:
      return next_number(start_) == 0 ? 0 : badCommand();
    case kSize:
      return next_number(size_) == 0 ? 0 : badCommand();
    case kAsk:
      p_.settings.noConfirmation = 0;
      return 0;
    case kNoask:
      p_.settings.noConfirmation = 1;
      return 0;
    default:
      return badCommand();
  }
}

int16_t CommandFile::executeWrite() {
  if (next_word() != 0) {
    int32_t start = 0, end = 0;
    return range(start, end) ? p_.ops.op_program(start, end) : -1;
  }
  switch (keyword_index(Table::Write)) {
    case kEncrypt:
      return p_.ops.op_special(special::kEncryptArray, 0);
    case kLock: {
      const size_t before = at_;
      int32_t n = 0;
      if (next_word() != 0) return p_.ops.op_special(special::kSecretBits, special::kAll);  // every secret bit
      at_ = before;
      // A word that is no bit number must not burn every bit.
      if (next_number(n) != 0) return badCommand();
      return p_.ops.op_special(special::kSecretBits, static_cast<uint16_t>(1u << ((static_cast<uint32_t>(n) - 1) & 3)));
    }
    default:
      return 0;  // another word: nothing to do
  }
}

}  // namespace rz
