// The program's settings: held for the run, stored in the configuration file.
#pragma once
#include <cstdint>
#include <string>

namespace rz {

struct Settings {
  // Link (serial port and protocol).
  uint16_t link_port = 0;         // 0-3 = COM1-COM4
  uint16_t link_bios_mode = 0;    // 0 direct UART, 1 BIOS service
  uint16_t link_speed_code = 10;  // 7, 8, 10, 11 = 9600, 19200, 57600, 115200 baud
  uint16_t retry_index = 2;       // index into the attempt table; may hold any value from a file
  uint16_t answer_timeout_index = 0;
  uint16_t rx_sync_option = 0;  // shown and stored only

  // Editor and options.
  uint16_t display_mode = 1;  // bit 0 hex, bit 1 ASCII column, bit 2 word mode
  uint16_t soundOff = 0;
  uint16_t defaultFormat = 0;  // 0 BIN, 1 HEX
  uint16_t noJedecChecksum = 0;
  uint16_t nativeEditors = 1;  // 0 = "Use only JeDec editor" on
  uint16_t noConfirmation = 0;
  uint16_t autoSaveFlags = 2;  // bit 0: no auto-save of configuration; bit 1: of parameters
  uint16_t noInitBeforeLoad = 0;
  uint16_t noVerify = 0;     // 0 = "Verify after program and read" on
  uint16_t mcs196Key = 0;    // not stored in the configuration file
  std::string tmpDirectory;  // up to 39 characters; stored only

  std::string configFileName = "rezoz.cfg";
  std::string paramFileName = "rezoz.par";
};

}  // namespace rz
