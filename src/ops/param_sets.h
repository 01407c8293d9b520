// The fifteen fixed descriptions of a parameter table: which lines the editor
// shows, how each value byte is shown, edited and sent, and its limits.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// Parameter kinds (how a value is shown, edited and sent).
enum ParamKind : uint8_t {
  kKindCheckMode = 0,     // check after programming
  kKindPowerCurrent = 1,  // 85 / 300 / 600 / 900 mA
  kKindUprCurrent = 2,    // 25 mA steps
  kKindAlgorithm = 3,     // Normal / Intel / Quick
  kKindPulseMks4 = 4,     // 4v + 4 microseconds
  kKindPulseMs = 5,       // v milliseconds, sent as a pulse count
  kKindPulseMks25 = 6,    // 25v microseconds, sent as a pulse count
  kKindCount7 = 7,
  kKindCount8 = 8,
  kKindVoltage9 = 9,
  kKindVoltage10 = 10,
  kKindAutoVpp = 11,     // voltage or AutoId (signature byte 12)
  kKindAutoErase = 12,   // erase pulse or AutoId (signature byte 10)
  kKindAutoPulse = 13,   // write pulse or AutoId (signature byte 11)
  kKindAutoPldVcc = 14,  // voltage or AutoId (PLD signature table)
  kKindAutoPldVpp = 15,  // voltage or AutoId (PLD signature table)
  kKindAutoEpmVpp = 16,  // voltage or AutoId (signature byte 2)
};

struct ParamDescriptor {
  const char* name;
  uint8_t kind;
  uint8_t min;  // value descriptors only; a voltage parameter's limits are
  uint8_t max;  // the first and last byte of its table's triple
};

// Lines: the voltage parameters first, then one line per value line. Sets with
// an algorithm line carry three groups of the three lines after it: the
// descriptors (and value bytes) of group g lie at line index + 3g.
struct ParamSet {
  uint16_t lines;
  std::span<const ParamDescriptor> values;    // one per value byte used
  std::span<const ParamDescriptor> voltages;  // 0 or 3
  int8_t algorithmIndex;                      // value index of the algorithm line, -1 none

  constexpr int valueCount() const { return static_cast<int>(values.size()); }
  constexpr int voltageCount() const { return static_cast<int>(voltages.size()); }
  constexpr int valueLines() const { return lines - voltageCount(); }
};

// The EPLD programming data as the parameter tables and the PLD signature
// encode them: erase times in tens of milliseconds, pulse times in
// milliseconds, programming voltages in hundredths of a volt.
inline constexpr std::array<int, 8> kEpldEraseTens{1, 2, 3, 4, 6, 10, 20, 50};
inline constexpr std::array<int, 32> kEpldPulseMs{2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26,  28,  30,  34,
                                                  36, 38, 40, 44, 48, 52, 56, 60, 66, 72, 80, 90, 100, 130, 160, 200};
inline constexpr std::array<int, 8> kEpldCentivolts{1125, 1150, 1175, 1200, 1225, 1250, 1275, 1300};

inline constexpr int kParamSetCount = 15;
inline constexpr int kAlgorithmGroupLines = 3;
inline constexpr int kAlgorithmCount = 3;  // Normal, Intel, Quick

std::span<const ParamSet> param_sets();

// One device's parameters. Value byte i belongs to descriptor i of its set;
// unused bytes are kept as they are.
inline constexpr int kParamValueBytes = 17;
inline constexpr int kParamVoltageCount = 3;
using VoltageTriple = std::array<uint8_t, 3>;  // minimum, value, maximum

struct ParamTable {
  const char* name;  // matched case-sensitively with dev_name
  uint16_t set;      // index into param_sets()
  std::array<uint8_t, kParamValueBytes> values;
  std::array<VoltageTriple, kParamVoltageCount> voltages;
};

inline constexpr int kParamTableCount = 470;
// The built-in defaults: one table per device-table name (466) plus IFX740, IFX780,
// IFX740SRAM and IFX780SRAM.
std::span<const ParamTable> default_param_tables();

// ---- Editor support: pure functions on one table, for the editor window. ----

struct ParamsTexts;

// An editor line, resolved for the table's stored algorithm. Lines count from
// 0: the voltage parameters first, then the value lines.
struct ParamLine {
  const char* name = "";
  uint8_t kind = 0xFF;  // 0xFF for a line number outside the set
  int min = 0;
  int max = 0;
  bool voltage = false;  // limits and value live in the table's triple
  int index = -1;        // voltage index, or value byte index
};

int param_line_count(const ParamTable& t);
ParamLine param_line(const ParamTable& t, int line);
// The algorithm value (0 Normal, 1 Intel, 2 Quick) stored in the table; -1
// for a set without an algorithm line.
int current_algorithm(const ParamTable& t);
// Changing this line changes what the three lines after it show.
bool is_algorithm_line(const ParamTable& t, int line);

int param_line_value(const ParamTable& t, int line);
// Stores value clamped to the line's limits; true when the stored byte changed.
bool set_param_line_value(ParamTable& t, int line, int value);
// PgUp/Right (+1) and PgDn/Left (-1), clamped.
bool step_param_line(ParamTable& t, int line, int delta);

// The value column text of a kind for value v (max: the line's maximum, which
// means AutoId for kinds 11-16).
std::string param_value_text(const ParamsTexts& tx, int kind, int v, int max);
std::string param_line_text(const ParamsTexts& tx, const ParamTable& t, int line);
// Value column width of a descriptor (kinds 0 and 3 by their longest text
// between min and max).
int param_value_width(const ParamsTexts& tx, int kind, int min, int max);

// Enter editing: kinds 2, 4-11 and 14-16.
bool param_kind_editable(int kind);
int param_edit_width(int kind);                // 3, 4 or 5; 0 when not editable
std::string param_edit_text(int kind, int v);  // the field's starting text
// The stored value a typed text stands for, before clamping; nullopt when the
// text holds no number (the editor then keeps the old value).
std::optional<int> param_parse_edit(int kind, std::string_view text);
// Parses and stores clamped; false when not editable or nothing to parse.
bool param_apply_edit(ParamTable& t, int line, std::string_view text);

struct ParamEditorLayout {
  int lines;       // window height inside the frame
  int nameWidth;   // the value column starts here
  int valueWidth;  // widest value column of the set
  int width;       // nameWidth + valueWidth + 3
};
ParamEditorLayout param_editor_layout(const ParamsTexts& tx, const ParamTable& t);
// " Programming parameters for %s " with the device name.
std::string param_editor_title(const ParamsTexts& tx, std::string_view devName);

}  // namespace rz
