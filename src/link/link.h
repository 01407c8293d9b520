// The command protocol with the REZOZ programmer: frames, the seven commands
// with their retries, the link and file error reports, the fatal exit, and
// programmer detection.
//
// Construction:
//   ProgrammerSim sim(deviceTableResolver());            // for REZOZ_COMn=sim
//   DevicePortOpener ports(simPortFactory(sim));         // reads REZOZ_COM1..4
//   Link link(settings, clock, ports, ui, kLinkTextsEn, deviceState);
//   link.setParameterBlockBuilder([&](uint8_t* out) { return params.build_parameter_block(out); });
//   link.setBeforeExit([&] { terminal.restore(); });
//   link.setCancelCheck([&] { return tui.escTyped(); });
//   link.driver().link_port_init();
//   if (auto text = link.takePortError()) ui.showMessage(MessageKind::Error, *text);
// The real clock's idle() should wait on link.driver().waitDescriptor() (when
// it is not -1) so that a received byte ends the wait at once.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "core/device_state.h"
#include "core/settings.h"
#include "link/serial_driver.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "ports/ui_port.h"
#include "texts/link_texts.h"

namespace rz {

// Command codes.
inline constexpr uint8_t CMD_LOAD_PARAMETERS = 0x01;
inline constexpr uint8_t CMD_SET_ADDRESS = 0x02;
inline constexpr uint8_t CMD_VECTOR = 0x04;
inline constexpr uint8_t CMD_READ_BLOCK = 0x05;
inline constexpr uint8_t CMD_WRITE_BLOCK = 0x07;
inline constexpr uint8_t CMD_BLANK_CHECK = 0x09;
inline constexpr uint8_t CMD_IDENTIFY = 0x40;

// Status codes, each sent as 0x0F and the code.
inline constexpr uint8_t LINK_ESCAPE = 0x0F;
inline constexpr uint8_t ANS_ACK = 0x40;
inline constexpr uint8_t ANS_NO_ALGORITHM = 0x42;
inline constexpr uint8_t ANS_DATA = 0x49;
inline constexpr uint8_t ANS_BLANK = 0x4A;
inline constexpr uint8_t ANS_NOT_BLANK = 0x4B;
inline constexpr uint8_t ANS_WRITTEN = 0x4C;
inline constexpr uint8_t ANS_WRITE_FAILED = 0x4D;
inline constexpr uint8_t ANS_NOT_CLEAR = 0x4E;
inline constexpr uint8_t ANS_OVERLOAD = 0x4F;
inline constexpr uint8_t ANS_WRONG_CHIP = 0x50;
// link_receive_data's answer when the programmer sent ANS_OVERLOAD in place
// of its data: apart from every residue of a bad checksum.
inline constexpr int16_t kDataOverload = 0x100 | ANS_OVERLOAD;

// Attempts per command (retry_index) and acknowledgement ticks per byte
// (answer_timeout_index); the menus offer the first five.
inline constexpr std::array<int, 6> attempt_table{1, 2, 4, 8, 16, 32};
// Both indexes come from the configuration file and may hold anything: an
// index beyond the table takes its last entry.
inline int attemptsFor(uint16_t index) {
  return attempt_table[index < attempt_table.size() ? index : attempt_table.size() - 1];
}

inline constexpr int kDataByteTicks = 18;
inline constexpr int kWriteCompletionTicks = 2160;

// Folds a 16-bit running sum into 0..255: s = (s >> 8) + (s & 0xFF), twice.
inline uint16_t foldSum(uint16_t s) {
  s = static_cast<uint16_t>((s >> 8) + (s & 0xFF));
  return static_cast<uint16_t>((s >> 8) + (s & 0xFF));
}

// Blank-check completion ticks for a device of `cells` cells: 400 us a cell
// plus about a second, in signed 32-bit arithmetic cut to 16 bits.
inline int16_t blankCheckTicks(uint32_t cells) {
  return static_cast<int16_t>(static_cast<int32_t>(cells * 400u) / 55000 + 18);
}

// A prefix record: n bytes sent between the command byte and the data.
struct LinkPrefix {
  uint8_t n = 0;
  uint8_t bytes[2] = {0, 0};
};

// The programmer's 40-byte identification as detection leaves it.
struct ProgrammerIdent {
  std::array<uint8_t, 40> bytes{};
  bool detected = false;
  uint16_t serialNumber() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
  // No serial-number line when this is empty.
  std::string serialText() const { return text(2, 14); }
  // At most 13 characters after detection (byte 29 is cleared).
  std::string firmwareText() const { return text(16, 22); }

 private:
  std::string text(size_t from, size_t max) const {
    std::string s;
    for (size_t i = from; i < from + max && bytes[i] != 0; ++i) s.push_back(static_cast<char>(bytes[i]));
    return s;
  }
};

class Link : public FileErrorReporter {
 public:
  // Fills the 100-byte parameter block (length byte L and L bytes) and returns
  // L, or -1 after it has reported why there is none.
  using ParameterBlockBuilder = std::function<int(uint8_t* out)>;
  // Device cells for the blank-check time-out; by default dev_size, halved
  // when the settings' display mode is in word mode.
  using CellCount = std::function<uint32_t()>;

  Link(Settings& settings, TickClock& clock, PortOpener& ports, UiPort& ui, const LinkTexts& texts,
       const DeviceState& device);

  SerialDriver& driver() { return driver_; }
  void setParameterBlockBuilder(ParameterBlockBuilder b) { buildBlock_ = std::move(b); }
  void setCellCount(CellCount c) { cellCount_ = std::move(c); }
  // Runs before the fatal exit prints its line (restores the terminal).
  void setBeforeExit(std::function<void()> hook) { beforeExit_ = std::move(hook); }
  // Where the fatal exit prints and how it ends the program; tests replace them.
  void setExitPath(std::FILE* out, void (*exitFn)(int)) {
    fatalOut_ = out;
    exitFn_ = exitFn;
  }

  // Asked during long receive waits whether the user pressed Esc; a yes
  // fails the rest of the operation's link traffic at once, until the next
  // operation clears it (SerialDriver::setCancelCheck).
  void setCancelCheck(std::function<bool()> check) { driver_.setCancelCheck(std::move(check)); }
  void clearCancel() { driver_.clearCancel(); }

  // The serial port's failure to open, as the text of an error box; once.
  std::optional<std::string> takePortError();

  // Frame level.
  int16_t link_send_frame(uint8_t command, const uint8_t* data, int count, const LinkPrefix* prefix);
  int16_t link_wait_answer(int timeout);
  int16_t link_receive_data(uint8_t* buffer, int count, int timeout);

  // Command level.
  int16_t link_load_parameters();
  int16_t link_set_address(uint32_t address);
  int16_t link_read_block(uint8_t* buffer, int count);
  int16_t link_write_block(const uint8_t* data, int count);
  int16_t link_blank_check();
  int16_t link_identify(uint8_t* buffer, int count);
  int16_t link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t value);

  // Reporting forms: any non-zero result is reported, then returned.
  int16_t link_set_address_or_report(uint32_t address);
  int16_t link_read_block_or_report(uint8_t* buffer, int count);
  int16_t link_write_block_or_report(const uint8_t* data, int count);
  int16_t link_read_at(uint32_t address, uint8_t* buffer, int count);

  // Error box for a link result, then closes the topmost window.
  void link_report_error(int code);
  // Error box with the file-error text of code 0-9.
  void report_file_error(FileError code) override;
  // "REZOZ: %s" on standard output, exit status 1; the terminal is put back
  // and the port released first.
  [[noreturn]] void fatal_exit(const char* text);

  // Asks the programmer for its identification and shows its firmware text
  // at column 57 of screen row 0 (blanks when none answered).
  void detect_programmer(CellScreen& screen);
  const ProgrammerIdent& ident() const { return ident_; }

  uint32_t link_address = 0;

 private:
  int16_t sendData(uint8_t byte, uint16_t& sum);
  int16_t reAddress() { return link_set_address(link_address); }
  int16_t reloadAndReAddress();
  uint32_t deviceCells() const;
  // The exchange under way ended as it should: the next frame need not wait
  // for the line to fall quiet first.
  int16_t done(int16_t result) {
    lineClean_ = true;
    return result;
  }

  Settings& settings_;
  UiPort& ui_;
  const LinkTexts& texts_;
  const DeviceState& device_;
  SerialDriver driver_;
  ParameterBlockBuilder buildBlock_;
  CellCount cellCount_;
  std::function<void()> beforeExit_;
  std::FILE* fatalOut_ = nullptr;
  void (*exitFn_)(int) = nullptr;
  ProgrammerIdent ident_;
  // False from a frame until its exchange has ended well: after a lost byte,
  // a time-out or a wrong answer the line may still carry the rest of it.
  bool lineClean_ = true;
};

}  // namespace rz
