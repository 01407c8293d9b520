// Programming parameters: the store of the 472 tables for the run, the
// parameter block sent with the load-parameters command, the voltage codes and
// the parameter base file "rezoz.par".
//
// Use:
//   ParamStore params(kParamsTextsEn, ui);          // built-in defaults, once per run
//   params.param_base_load(file, false);            // start-up, if rezoz.par opened
//   std::array<uint8_t, kParamBlockSize> block;
//   int len = params.build_parameter_block(block, dev,
//       {.parameterKey = row.parameterKey, .pldType = pld_type,
//        .switchFuseLayout = [&](int v) { logic.switchFuseLayout(v); }});
//   // len < 0: "No parameter table for %s" has been shown; else block[0..len]
//   // (len + 1 bytes) is the command data.
//   // Editor: params.find_param_table(dev), then the editor-support functions
//   // of ops/param_sets.h on params.table(index).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_state.h"
#include "ops/param_sets.h"

namespace rz {

struct ParamsTexts;
class UiPort;

inline constexpr int kParamBlockSize = 100;
inline constexpr int kParamKeyLength = 10;
inline constexpr int kParamFileNameBytes = 10;
inline constexpr int kParamFileRecordLimit = 26;  // value bytes plus triples
// Records read from a parameter base at most: far more than the tables, so
// that no file of any edition loses one, yet a bound on what a corrupt or
// endless file can make the program read.
inline constexpr int kParamFileMaxRecords = 4096;
inline constexpr char kParamFileHeader[20] = "Parameter Base v1.2";

// Voltage codes: code c stands for c * 0.10092 - 0.83496 V.
// " 5.02" for 58, "12.49" for 132, "24.90" for 255 (codes 0-8 give "-0.83" ...).
std::string voltage_to_text(int code);
// "12.00" -> 127. Not clamped: the caller limits the code. Text without a
// number before the "." counts as 0 volts.
int text_to_voltage(std::string_view text);

// The pulse count sent for kinds 5 (v ms) and 6 (25v us), low 16 bits.
uint16_t pulse_count(int kind, int v);

// PLD signature records for the AutoId values of kinds 14 and 15.
struct PldSignatureRecord {
  uint8_t variant;                   // fuse layout variant for switchFuseLayout
  std::array<uint8_t, 6> signature;  // chip signature bytes 6..11; first 0 ends
  std::array<uint8_t, 5> values;     // for lines 1-5 of sets 12 and 14
};
std::span<const PldSignatureRecord> pld_signature_table(int pldType);
// The record a chip signature selects (the end record when none matches).
// Bytes 9, and 6 when no signature was read, are taken as 0.
const PldSignatureRecord& find_pld_signature(int pldType, const std::array<uint8_t, 20>& signature,
                                             bool signatureValid);

using SwitchFuseLayout = std::function<void(int variant)>;

struct ParamBlockRequest {
  std::string_view parameterKey;      // the device record's parameterKey (at most 10 used)
  int pldType = -1;                   // the logic subsystem's PLD type, -1 when none
  SwitchFuseLayout switchFuseLayout;  // may be empty
};

class ParamStore {
 public:
  ParamStore(const ParamsTexts& texts, UiPort& ui);

  int size() const { return static_cast<int>(tables_.size()); }
  ParamTable& table(int index) { return tables_.at(static_cast<size_t>(index)); }
  const ParamTable& table(int index) const { return tables_.at(static_cast<size_t>(index)); }
  // Case-sensitive name match; -1 when none.
  int index_of(std::string_view name) const;

  // Makes dev_name's table current and returns its index; -1 after
  // "No parameter table for %s" in an error box.
  int find_param_table(const DeviceState& dev);
  int current_index() const { return current_; }

  // Fills out with L and the L bytes that follow; returns L, or -1 when the
  // device has no table. Clears dev.chip_signature_valid.
  int build_parameter_block(std::span<uint8_t, kParamBlockSize> out, DeviceState& dev,
                            const ParamBlockRequest& request);

  // Writes every table; false when the stream failed.
  bool param_base_save(std::ostream& out) const;
  // 0 loaded, 1 read error (tables keep what was loaded so far), 2 wrong
  // header ("Bad version of parameter file" when interactive). Reads the
  // header first and then kParamFileMaxRecords records at most.
  int param_base_load(std::istream& in, bool interactive);

 private:
  int match_record(const char* name, size_t length, std::vector<bool>& taken) const;

  const ParamsTexts& texts_;
  UiPort& ui_;
  std::vector<ParamTable> tables_;
  int current_ = -1;
};

}  // namespace rz
