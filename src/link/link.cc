/*
 * Carries out programmer commands as frames over the serial driver, each frame followed by a wait
 * for a status code. The commands repeat a failed exchange a limited number of times, and some
 * wait for data or a completion code after the acknowledgement. The current device address is
 * shared state: block reads and writes advance it only on success, so a retry can send it again
 * and start from the same place. A second shared flag records whether the last exchange ended
 * well, and if not, the next frame first discards stale input. The reporting forms add an error
 * box to the plain commands.
 */
#include "link/link.h"

#include <cstdlib>

namespace rz {

// Settings, texts and device state are kept by reference: they must outlive the link, and a
// changed setting counts from the next command on.
Link::Link(Settings& settings, TickClock& clock, PortOpener& ports, UiPort& ui, const LinkTexts& texts,
           const DeviceState& device)
    : settings_(settings), ui_(ui), texts_(texts), device_(device), driver_(settings, clock, ports) {}

namespace {

// One of the program's texts with its two "%s" filled.
std::string formatted(const char* text, const std::string& first, const std::string& second) {
  // The first pass only measures. The string gets one character more for the terminating zero,
  // which is dropped again at the end.
  const int n = std::snprintf(nullptr, 0, text, first.c_str(), second.c_str());
  if (n < 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), text, first.c_str(), second.c_str());
  out.pop_back();
  return out;
}

}  // namespace

std::optional<std::string> Link::takePortError() {
  auto failure = driver_.takePortError();
  if (!failure) return std::nullopt;
  if (!failure->group.empty()) return formatted(texts_.portDenied, failure->device, failure->group);
  return formatted(texts_.cantOpenPort, failure->device, failure->reason);
}

// ---------------------------------------------------------------- frames

int16_t Link::sendData(uint8_t byte, uint16_t& sum) {
  driver_.link_send_byte(byte);
  // An escape value inside the data goes out twice, which tells it from the start of a frame. The
  // sum counts it once.
  if (byte == LINK_ESCAPE) driver_.link_send_byte(byte);
  sum = static_cast<uint16_t>(sum + byte);
  return 0;
}

// Returns the status code, -1 when cancelled or unanswered, or -2 when the driver could not send
// the first two bytes. Callers may retry after -1, while loading parameters and setting the
// address give up on -2.
int16_t Link::link_send_frame(uint8_t command, const uint8_t* data, int count, const LinkPrefix* prefix) {
  // The user cancelled the operation: its retries end here, as unanswered.
  if (driver_.cancelled()) return -1;
  // What a failed exchange left on the line would be read as this frame's
  // answer, retry after retry.
  if (!lineClean_) driver_.discardStale();
  // Cleared before the first byte goes out, so that every early return leaves it false; done()
  // sets it again.
  lineClean_ = false;
  if (driver_.link_send_byte(LINK_ESCAPE) != 0) return -2;
  if (driver_.link_send_byte(command) != 0) return -2;
  uint16_t sum = static_cast<uint16_t>(LINK_ESCAPE + command);
  if (prefix != nullptr) {
    for (int i = 0; i < prefix->n && i < 2; ++i) sendData(prefix->bytes[i], sum);
  }
  for (int i = 0; i < count; ++i) {
    // A stray byte (late answer, noise) must not be taken for our answer.
    if (driver_.rx_count() != 0) driver_.link_receive_byte(1);
    sendData(data[i], sum);
  }
  // Makes the folded sum and the check byte add up to 0 modulo 256. A blank check has 0x0F + 0x09
  // = 0x18, so the check is 0xE8. It can itself equal the escape and is then doubled like data.
  uint8_t check = static_cast<uint8_t>(-foldSum(sum));
  driver_.link_send_byte(check);
  if (check == LINK_ESCAPE) driver_.link_send_byte(check);
  return link_wait_answer(attemptsFor(settings_.answer_timeout_index));
}

// Skips everything up to an escape and returns the first other byte after it: 0x33 0x0F 0x40 gives
// 0x40. The time-out applies to each byte, so the limit of 512 keeps endless noise from holding
// the loop.
int16_t Link::link_wait_answer(int timeout) {
  bool escaped = false;
  for (int i = 0; i < 512; ++i) {
    int16_t c = driver_.link_receive_byte(timeout);
    if (c < 0) return -1;
    if (c == LINK_ESCAPE) {
      escaped = true;
      continue;
    }
    if (escaped) return c;
  }
  return -1;
}

int16_t Link::link_receive_data(uint8_t* buffer, int count, int timeout) {
  int16_t c = link_wait_answer(timeout);
  if (c == ANS_OVERLOAD) return kDataOverload;
  if (c != ANS_DATA) return -1;
  // The sum starts with the two bytes already consumed, 0x0F + 0x49 = 0x58.
  uint16_t sum = 0x58;
  uint8_t check = 0;
  // Runs one step past count, so the check byte goes through the same unescaping as the data.
  for (int i = 0; i <= count; ++i) {
    int16_t b = driver_.link_receive_byte(kDataByteTicks);
    if (b < 0) return -1;
    if (b == LINK_ESCAPE) {
      int16_t next = driver_.link_receive_byte(kDataByteTicks);
      if (next < 0) return -1;
      if (next != LINK_ESCAPE) return next == ANS_OVERLOAD ? kDataOverload : -1;
    }
    if (i < count) {
      buffer[i] = static_cast<uint8_t>(b);
      sum = static_cast<uint16_t>(sum + b);
    } else {
      check = static_cast<uint8_t>(b);
    }
  }
  // Zero means intact data; 1 to 255 is the residue of a bad checksum. The buffer is already
  // filled by then, so its contents count only on zero.
  return static_cast<int16_t>((foldSum(sum) + check) & 0xFF);
}

// ---------------------------------------------------------------- commands

int16_t Link::link_load_parameters() {
  // Answers 0 when loaded, -2 for no algorithm, -3 without a usable block, -4 for a wrong chip and
  // -1 for a failed link.
  uint8_t block[100] = {};
  int length = buildBlock_ ? buildBlock_(block) : -1;
  // The block is a length byte and that many bytes, 100 in all at most.
  if (length < 0 || length > 99) return -3;
  int attempts = device_.family().parameterLoadAttempts;
  for (int a = 0; a < attempts; ++a) {
    int16_t c = link_send_frame(CMD_LOAD_PARAMETERS, block, length + 1, nullptr);
    if (c == ANS_ACK) return done(0);
    if (c == ANS_NO_ALGORITHM) return -2;
    if (c == ANS_WRONG_CHIP) return -4;
    if (c == -2) return -1;
  }
  return -1;
}

// The address is stored before it is sent, so a later reAddress() aims at it even if this call
// fails. Three bytes go out, lowest first: 0x012345 as 45 23 01.
int16_t Link::link_set_address(uint32_t address) {
  link_address = address;
  uint8_t bytes[3] = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                      static_cast<uint8_t>(address >> 16)};
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    int16_t c = link_send_frame(CMD_SET_ADDRESS, bytes, 3, nullptr);
    if (c == ANS_ACK) return done(0);
    if (c == -2) return -1;
  }
  return -1;
}

int16_t Link::reloadAndReAddress() {
  if (link_load_parameters() != 0) return -1;
  return reAddress() != 0 ? -1 : 0;
}

int16_t Link::link_read_block(uint8_t* buffer, int count) {
  if (count < 1 || count > 256) return -1;
  // A count of 256 does not fit the byte and travels as 0.
  uint8_t length = static_cast<uint8_t>(count);
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    int16_t c = link_send_frame(CMD_READ_BLOCK, &length, 1, nullptr);
    if (c == ANS_ACK) {
      int16_t r = link_receive_data(buffer, count, kDataByteTicks);
      if (r == 0) {
        link_address += static_cast<uint32_t>(count);
        return done(0);
      }
      if (r == kDataOverload) return ANS_OVERLOAD;
      if (reAddress() != 0) return -1;
    } else if (c == ANS_NO_ALGORITHM) {
      if (reloadAndReAddress() != 0) return -1;
    } else {
      if (reAddress() != 0) return -1;
    }
  }
  return -1;
}

// Takes two answers: the acknowledgement of the data, then the outcome of the programming.
int16_t Link::link_write_block(const uint8_t* data, int count) {
  if (count < 1 || count > 256) return -1;
  LinkPrefix prefix{1, {static_cast<uint8_t>(count), 0}};
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    int16_t c = link_send_frame(CMD_WRITE_BLOCK, data, count, &prefix);
    if (c == ANS_ACK) {
      int16_t completion = link_wait_answer(kWriteCompletionTicks);
      if (completion == ANS_WRITTEN) {
        link_address += static_cast<uint32_t>(count);
        return done(0);
      }
      // These are definite verdicts on the write, so they go to the caller without another
      // attempt.
      if (completion == ANS_WRITE_FAILED || completion == ANS_NOT_CLEAR || completion == ANS_OVERLOAD)
        return done(completion);
      if (reAddress() != 0) return -1;
    } else if (c == ANS_NO_ALGORITHM) {
      if (reloadAndReAddress() != 0) return -1;
    } else {
      if (reAddress() != 0) return -1;
    }
  }
  return -1;
}

uint32_t Link::deviceCells() const {
  if (cellCount_) return cellCount_();
  return (settings_.display_mode & kWordModeBit) ? device_.dev_size / 2 : device_.dev_size;
}

int16_t Link::link_blank_check() {
  // For 32768 cells this gives 13107200 / 55000 + 18 = 256 ticks.
  int16_t ticks = blankCheckTicks(deviceCells());
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    int16_t c = link_send_frame(CMD_BLANK_CHECK, nullptr, 0, nullptr);
    if (c == ANS_ACK) {
      int16_t r = link_wait_answer(ticks);
      if (r == ANS_BLANK) return done(0);
      if (r == ANS_NOT_BLANK) return done(1);
      if (r == ANS_OVERLOAD) return done(ANS_OVERLOAD);
      return -1;
    }
    if (c == ANS_NO_ALGORITHM && link_load_parameters() != 0) return -1;
  }
  return -1;
}

int16_t Link::link_identify(uint8_t* buffer, int count) {
  if (count < 1 || count > 256) return -1;
  // The result is ignored: the identification is requested even when no parameters could be
  // loaded.
  link_load_parameters();
  uint8_t length = static_cast<uint8_t>(count);
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    if (link_send_frame(CMD_IDENTIFY, &length, 1, nullptr) == ANS_ACK &&
        link_receive_data(buffer, count, kDataByteTicks) == 0)
      return done(0);
  }
  return -1;
}

int16_t Link::link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t value) {
  if (count < 1 || count > 256) return -1;
  LinkPrefix prefix{2, {value, static_cast<uint8_t>(count)}};
  int attempts = attemptsFor(settings_.retry_index);
  for (int a = 0; a < attempts; ++a) {
    if (link_send_frame(CMD_VECTOR, out, count, &prefix) != ANS_ACK) continue;
    int16_t r = link_receive_data(in, count, kDataByteTicks);
    if (r == 0) return done(0);
    if (r == kDataOverload) return ANS_OVERLOAD;
  }
  return -1;
}

// ---------------------------------------------------------------- reporting forms

int16_t Link::link_set_address_or_report(uint32_t address) {
  int16_t r = link_set_address(address);
  if (r != 0) link_report_error(r);
  return r;
}

int16_t Link::link_read_block_or_report(uint8_t* buffer, int count) {
  int16_t r = link_read_block(buffer, count);
  if (r != 0) link_report_error(r);
  return r;
}

int16_t Link::link_write_block_or_report(const uint8_t* data, int count) {
  int16_t r = link_write_block(data, count);
  if (r != 0) link_report_error(r);
  return r;
}

// Unlike the other reporting forms, this one turns any failure into -1 once it is reported.
int16_t Link::link_read_at(uint32_t address, uint8_t* buffer, int count) {
  int16_t r = link_set_address(address);
  if (r == 0) r = link_read_block(buffer, count);
  if (r == 0) return 0;
  link_report_error(r);
  return -1;
}

void Link::link_report_error(int code) {
  const char* text = texts_.communicationError;
  if (code == ANS_WRITE_FAILED) text = texts_.cantWrite;
  if (code == ANS_NOT_CLEAR) text = texts_.notClear;
  if (code == ANS_OVERLOAD) text = texts_.overload;
  ui_.showMessage(MessageKind::Error, text);
  ui_.closeWindow();
}

void Link::report_file_error(FileError code) {
  // A code outside the table still tells the user that the file operation failed.
  const int i = code >= kWriteTmpFileError && code <= kBadPofCrc ? code : kReadFileError;
  ui_.showMessage(MessageKind::Error, texts_.fileErrors[i]);
}

void Link::fatal_exit(const char* text) {
  if (beforeExit_) beforeExit_();
  driver_.link_port_release();
  std::FILE* out = fatalOut_ != nullptr ? fatalOut_ : stdout;
  std::fprintf(out, texts_.fatalFormat, text != nullptr ? text : "");
  std::fputc('\n', out);
  std::fflush(out);
  // A replacement that returns still falls through to std::exit, as the function must not return.
  if (exitFn_ != nullptr) exitFn_(1);
  std::exit(1);
}

// ---------------------------------------------------------------- detection

void Link::detect_programmer(CellScreen& screen) {
  constexpr int kColumn = 57;
  constexpr int kWidth = 22;
  clearCancel();  // an Esc that ended the last operation does not stop this one
  ident_.bytes.fill(0);
  ident_.detected = link_identify(ident_.bytes.data(), 40) == 0;
  ident_.bytes[38] = 0;
  // Blanks take the colour of the menu bar the field sits on.
  uint8_t barAttr = screen.at(kColumn - 1, 0).attr;
  int col = kColumn;
  if (ident_.detected) {
    for (int i = 16; i < 38 && ident_.bytes[i] != 0; ++i) screen.at(col++, 0) = Cell{ident_.bytes[i], 0x3E};
  } else {
    // A failed reception may have left part of a text here; the zero makes it empty.
    ident_.bytes[16] = 0;
  }
  // A shorter text than the last one must not leave the end of the old one.
  while (col < kColumn + kWidth) screen.at(col++, 0) = Cell{' ', barAttr};
  // Done after drawing, so the screen can show up to 22 characters while the stored text is cut to
  // 13.
  ident_.bytes[29] = 0;
}

}  // namespace rz
