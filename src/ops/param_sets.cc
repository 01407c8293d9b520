/*
 * Turns the raw bytes of a parameter table into named, limited, printable lines and turns typed
 * text back into bytes. A table's set number picks a constant ParamSet, and param_line maps a
 * visible line to its descriptor and byte; reading, storing, stepping and formatting a line go
 * through that mapping. Edits run from param_parse_edit to set_param_line_value, which clamps
 * before it writes. The descriptors are shared constants checked at compile time, so the state
 * that changes is the caller's ParamTable.
 */
#include "ops/param_sets.h"

#include "ports/ui_port.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "ops/parameters.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

using D = ParamDescriptor;

constexpr D kPowerCurrent{"Power current protection level", kKindPowerCurrent, 0, 3};
constexpr D kUprCurrent{"Upr current protection level", kKindUprCurrent, 0, 15};
constexpr D kCheck01{"Check after programming", kKindCheckMode, 0, 1};
constexpr D kCheck03{"Check after programming", kKindCheckMode, 0, 3};
constexpr D kAlgorithm{"Programming algorithm", kKindAlgorithm, 0, 2};
constexpr D kProgVoltage{"Programming voltage", kKindVoltage10, 58, 255};
constexpr D kVccProg{"Power voltage while programming", kKindVoltage9, 38, 73};
constexpr D kVccTest1{"First power voltage while testing", kKindVoltage9, 38, 73};
constexpr D kVccTest2{"Second power voltage while testing", kKindVoltage9, 38, 73};
constexpr D kUea{"Uea voltage (pin 7)", kKindVoltage10, 58, 255};
constexpr D kUpr25{"Upr voltage (pin 25)", kKindVoltage10, 58, 255};
constexpr D kUdd26{"Udd voltage (pin 26)", kKindVoltage10, 58, 255};
constexpr D kIdentVoltage10{"High voltage to read IDENT", kKindVoltage10, 58, 255};

// Per-algorithm groups: Normal, Intel, Quick.
constexpr D kPulseMs{"Longitude of write pulse", kKindPulseMs, 1, 100};
constexpr D kPulseQuick{"Longitude of write pulse", kKindPulseMks25, 1, 200};
constexpr D kMaxPulses{"Max number of write pulses", kKindCount7, 1, 255};
constexpr D kAddPulses{"Number of additional write pulses", kKindCount7, 0, 255};
// Three descriptors for each algorithm, in the order of the algorithm values 0, 1, 2. The order
// matters because param_line reaches a group by adding three per algorithm; only the third group
// counts its pulse in 25 microsecond steps.
#define RZ_ALGORITHM_GROUPS \
  kPulseMs, kMaxPulses, kAddPulses, kPulseMs, kMaxPulses, kAddPulses, kPulseQuick, kMaxPulses, kAddPulses

// The six value lines of the bipolar sets.
#define RZ_BIPOLAR_VALUES                                                                                         \
  D{"Longitude of write pulse", kKindPulseMks4, 0, 19}, D{"Number of write pulses (N*256)", kKindCount8, 1, 255}, \
      D{"Number of additional write pulses", kKindCount8, 3, 10}, kCheck01, kPowerCurrent, kUprCurrent

// The limits are 0 here because param_line takes them from the first and last byte of the table's
// own triple.
constexpr std::array<D, 3> kVolt0{D{"Power voltage", kKindVoltage9, 0, 0},
                                  D{"Voltage on output pins", kKindVoltage10, 0, 0},
                                  D{"Voltage on CS", kKindVoltage10, 0, 0}};
constexpr std::array<D, 3> kVolt1{D{"Voltage at first write series", kKindVoltage10, 0, 0},
                                  D{"Voltage at second write series", kKindVoltage10, 0, 0},
                                  D{"Voltage at third write series", kKindVoltage10, 0, 0}};
constexpr std::array<D, 6> kValues0{RZ_BIPOLAR_VALUES};

// The position of a descriptor is also the position of its byte in ParamTable::values, so
// inserting or reordering one changes the meaning of stored tables. Here kAlgorithm is at index 7
// and the groups fill 8..16.
constexpr std::array<D, 17> kValues2{kProgVoltage,  kVccProg,    kVccTest1,  kVccTest2,          kCheck03,
                                     kPowerCurrent, kUprCurrent, kAlgorithm, RZ_ALGORITHM_GROUPS};
constexpr std::array<D, 6> kValues3{kVccProg, kVccTest1, kVccTest2, kCheck03, kPowerCurrent, kUprCurrent};
constexpr std::array<D, 7> kValues4{kProgVoltage, kVccProg, kVccTest1, kVccTest2, kCheck03, kPowerCurrent, kUprCurrent};
constexpr std::array<D, 14> kValues5{kProgVoltage, kCheck03,   kPowerCurrent,
                                     kUprCurrent,  kAlgorithm, RZ_ALGORITHM_GROUPS};
constexpr std::array<D, 16> kValues6{kUea,          kUpr25,      kUdd26,     kCheck03,
                                     kPowerCurrent, kUprCurrent, kAlgorithm, RZ_ALGORITHM_GROUPS};
constexpr std::array<D, 3> kValues7{kUea, kPowerCurrent, kUprCurrent};
constexpr std::array<D, 11> kValues8{D{"Power voltage for 'OR' & 'XOR'", kKindVoltage9, 38, 135},
                                     D{"Voltage on addres inputs & CS pins for 'AND'", kKindVoltage10, 58, 255},
                                     D{"Voltage on pin '1' (Ufe)", kKindVoltage10, 58, 255},
                                     D{"Voltage on data input & CS pins for 'OR'", kKindVoltage10, 58, 255},
                                     D{"Voltage on data input pins for 'XOR'", kKindVoltage10, 58, 255},
                                     RZ_BIPOLAR_VALUES};
constexpr std::array<D, 9> kValues9{
    D{"Power voltage", kKindVoltage9, 38, 135}, D{"Voltage on address input & output pins", kKindVoltage10, 58, 255},
    D{"Voltage for programming secret bit", kKindVoltage10, 58, 255}, RZ_BIPOLAR_VALUES};
constexpr std::array<D, 1> kValues10{kVccProg};
// For the auto kinds the maximum is a marker and not a quantity. The erase line uses 0..7 as table
// positions and 8 as AutoId; the pulse line uses 0..31 and 32.
constexpr std::array<D, 11> kValues11{kVccProg,
                                      kIdentVoltage10,
                                      D{"Programming voltage", kKindAutoVpp, 58, 158},
                                      D{"Margin voltage for Blank Check ARRAY", kKindVoltage9, 38, 73},
                                      D{"Margin voltage for Blank Check ARCH", kKindVoltage9, 38, 73},
                                      D{"Margin voltage for Final Verify ARRAY", kKindVoltage9, 38, 73},
                                      D{"Margin voltage for Final Verify ARCH", kKindVoltage9, 38, 73},
                                      D{"Longitude of bulk erase pulse", kKindAutoErase, 0, 8},
                                      D{"Longitude of write pulse", kKindAutoPulse, 0, 32},
                                      kPowerCurrent,
                                      kUprCurrent};

// Eight descriptors shared by two sets; with the three Vcc lines in front they make the eleven
// values of each.
#define RZ_PLD_TAIL                                                                                              \
  D{"High voltage to read IDENT", kKindAutoPldVpp, 38, 158}, D{"Programming voltage", kKindAutoPldVpp, 38, 158}, \
      kCheck03, kPowerCurrent, kUprCurrent, D{"Longitude of write pulse", kKindPulseMks25, 1, 200}, kMaxPulses,  \
      kAddPulses
constexpr std::array<D, 11> kValues12{D{"Vcc_PROGRAM", kKindAutoPldVcc, 38, 89},
                                      D{"Vcc_CALLENGE", kKindAutoPldVcc, 38, 89},
                                      D{"Vcc_BOOST", kKindAutoPldVcc, 38, 89}, RZ_PLD_TAIL};
constexpr std::array<D, 14> kValues13{D{"Programming voltage", kKindAutoEpmVpp, 48, 157},
                                      kCheck03,
                                      kPowerCurrent,
                                      kUprCurrent,
                                      kAlgorithm,
                                      RZ_ALGORITHM_GROUPS};
constexpr std::array<D, 11> kValues14{D{"Vcc_PROGRAM", kKindAutoPldVcc, 38, 89},
                                      D{"Vcc_Final_Verify", kKindAutoPldVcc, 38, 89},
                                      D{"Vcc_Blank_Check", kKindAutoPldVcc, 38, 89}, RZ_PLD_TAIL};
#undef RZ_PLD_TAIL
#undef RZ_BIPOLAR_VALUES
#undef RZ_ALGORITHM_GROUPS

constexpr std::span<const D> kNone{};

// Each row gives the visible lines, value descriptors, voltage descriptors and algorithm index.
// ParamTable::set is a position in this array, so the order of the rows must stay as it is.
constexpr std::array<ParamSet, kParamSetCount> kSets{{
    {9, kValues0, kVolt0, -1},
    {9, kValues0, kVolt1, -1},
    {11, kValues2, kNone, 7},
    {6, kValues3, kNone, -1},
    {7, kValues4, kNone, -1},
    {8, kValues5, kNone, 4},
    {10, kValues6, kNone, 6},
    {3, kValues7, kNone, -1},
    {11, kValues8, kNone, -1},
    {9, kValues9, kNone, -1},
    {1, kValues10, kNone, -1},
    {11, kValues11, kNone, -1},
    {11, kValues12, kNone, -1},
    {8, kValues13, kNone, 4},
    {11, kValues14, kNone, -1},
}};

// Every value line has a descriptor, and the groups fill the descriptors exactly.
constexpr bool consistent(const ParamSet& s) {
  // Only one group is visible at a time, so the other two account for six hidden descriptors: the
  // third set has 11 lines and 11 + 6 = 17 values. The bound of 17 is the size of
  // ParamTable::values, which keeps every descriptor index inside it.
  int extra = s.algorithmIndex >= 0 ? kAlgorithmGroupLines * (kAlgorithmCount - 1) : 0;
  if (s.valueLines() + extra != s.valueCount() || s.valueCount() > 17) return false;
  // The groups are the last lines of the set.
  return s.algorithmIndex < 0 || s.algorithmIndex + kAlgorithmGroupLines == s.valueLines() - 1;
}
// A row whose counts disagree stops the build instead of giving wrong indices at run time.
static_assert([] {
  for (const auto& s : kSets)
    if (!consistent(s)) return false;
  return true;
}());

constexpr int kPowerCurrentMa[4] = {85, 300, 600, 900};

// The checked access throws std::out_of_range for a set number outside the array, so a bad table
// never reads past it.
const ParamSet& set_of(const ParamTable& t) { return kSets.at(t.set); }

// Unlike std::clamp this is defined for lo > hi: with 100 and 50, an input of 70 gives 100 and 120
// gives 50. set_param_line_value relies on that for triples whose limits come from data.
int clamp_to(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string number(const char* format, int n, const char* unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, n);
  return std::string(buf) + unit;
}

// The mask keeps the index inside the four texts whatever byte is stored.
const char* check_mode_text(const ParamsTexts& tx, int i) {
  const char* texts[4] = {tx.checkAllBits, tx.checkWritedBits, tx.checkNone, tx.checkTwoPowers};
  return texts[i & 3];
}

// The caller masks with 3, so a stored 3 can still arrive and gets the unknown text.
const char* algorithm_text(const ParamsTexts& tx, int i) {
  const char* texts[3] = {tx.algorithmNormal, tx.algorithmIntel, tx.algorithmQuick};
  return i >= 0 && i < 3 ? texts[i] : tx.unknown;
}

// Kinds 12 and 13 are left out of the range because their bytes are positions in the erase and
// pulse tables, not voltages.
bool is_voltage_kind(int kind) {
  return kind == kKindVoltage9 || kind == kKindVoltage10 || kind == kKindAutoVpp ||
         (kind >= kKindAutoPldVcc && kind <= kKindAutoEpmVpp);
}

}  // namespace

std::span<const ParamSet> param_sets() { return kSets; }

int param_line_count(const ParamTable& t) { return set_of(t).lines; }

// Reads the byte directly and not through param_line, which itself calls this function to choose a
// group.
int current_algorithm(const ParamTable& t) {
  const ParamSet& s = set_of(t);
  if (s.algorithmIndex < 0) return -1;
  // Stored values stay within 0..2 (editor clamps, loading checks limits);
  // the clamp only guards the group index.
  return clamp_to(t.values[static_cast<size_t>(s.algorithmIndex)], 0, kAlgorithmCount - 1);
}

// Outside the set the default ParamLine comes back with index -1, and the callers test that before
// they touch a byte.
ParamLine param_line(const ParamTable& t, int line) {
  const ParamSet& s = set_of(t);
  ParamLine p;
  if (line < 0 || line >= s.lines) return p;
  if (line < s.voltageCount()) {
    const ParamDescriptor& d = s.voltages[static_cast<size_t>(line)];
    const VoltageTriple& tr = t.voltages[static_cast<size_t>(line)];
    return {d.name, d.kind, tr[0], tr[2], true, line};
  }
  int index = line - s.voltageCount();
  if (s.algorithmIndex >= 0 && index > s.algorithmIndex) index += kAlgorithmGroupLines * current_algorithm(t);
  const ParamDescriptor& d = s.values[static_cast<size_t>(index)];
  return {d.name, d.kind, d.min, d.max, false, index};
}

bool is_algorithm_line(const ParamTable& t, int line) {
  const ParamSet& s = set_of(t);
  return s.algorithmIndex >= 0 && line == s.voltageCount() + s.algorithmIndex;
}

// A voltage's value is the middle byte of its triple. A line outside the set reads as 0, which
// can't be told from a stored 0.
int param_line_value(const ParamTable& t, int line) {
  const ParamLine p = param_line(t, line);
  if (p.index < 0) return 0;
  return p.voltage ? t.voltages[static_cast<size_t>(p.index)][1] : t.values[static_cast<size_t>(p.index)];
}

// False means either that the line doesn't exist or that the clamped value was already stored; the
// editor uses it to skip a repaint.
bool set_param_line_value(ParamTable& t, int line, int value) {
  const ParamLine p = param_line(t, line);
  if (p.index < 0) return false;
  uint8_t& slot = p.voltage ? t.voltages[static_cast<size_t>(p.index)][1] : t.values[static_cast<size_t>(p.index)];
  // A voltage triple's limits are data; an inverted pair still stays in 0..255.
  const auto v = static_cast<uint8_t>(clamp_to(clamp_to(value, p.min, p.max), 0, 255));
  // The clamp works on int before the byte is written, so stepping down from 0 gives -1 and then
  // the minimum, not 255.
  if (v == slot) return false;
  slot = v;
  return true;
}

// The step is one unit of the stored byte: 25 mA for kKindUprCurrent, or the next table entry for
// the erase and pulse kinds.
bool step_param_line(ParamTable& t, int line, int delta) {
  return set_param_line_value(t, line, param_line_value(t, line) + delta);
}

std::string param_value_text(const ParamsTexts& tx, int kind, int v, int max) {
  // This test must come before the switch: at its maximum an auto voltage would otherwise print as
  // a number, and an erase value of 8 would be beyond its table. With a maximum of 89, 88 prints
  // as a voltage and 89 as AutoId.
  const bool autoId = kind >= kKindAutoVpp && kind <= kKindAutoEpmVpp && v == max;
  if (autoId) return tx.autoId;
  switch (kind) {
    case kKindCheckMode:
      return check_mode_text(tx, v);
    case kKindPowerCurrent:
      return number("%3d", kPowerCurrentMa[v & 3], tx.unitMa);
    case kKindUprCurrent:
      return number("%3d", (v & 15) * 25, tx.unitMa);
    case kKindAlgorithm:
      return algorithm_text(tx, v & 3);
    case kKindPulseMks4:
      // The byte 0 stands for 4 microseconds, and the limit 19 for 4 * 19 + 4 = 80.
      return number("%4d", 4 * v + 4, tx.unitMksLong);
    case kKindPulseMs:
      return number("%3d", v, tx.unitMsLong);
    case kKindPulseMks25:
      return number("%5d", 25 * v, tx.unitMks);
    case kKindCount7:
    case kKindCount8:
      return number("%3d", v, "");
    case kKindAutoErase:
      // The table holds tens of milliseconds, so position 7 shows 10 * 50 = 500; positions outside
      // the table show the unknown text.
      return v >= 0 && v < 8 ? number("%3d", 10 * kEpldEraseTens[static_cast<size_t>(v)], tx.unitMs) : tx.unknown;
    case kKindAutoPulse:
      return v >= 0 && v < 32 ? number("%3d", kEpldPulseMs[static_cast<size_t>(v)], tx.unitMs) : tx.unknown;
    default:
      if (is_voltage_kind(kind)) return voltage_to_text(v) + tx.unitVolt;
      return tx.unknown;
  }
}

std::string param_line_text(const ParamsTexts& tx, const ParamTable& t, int line) {
  const ParamLine p = param_line(t, line);
  if (p.index < 0) return "";
  return param_value_text(tx, p.kind, param_line_value(t, line), p.max);
}

// Only the check and algorithm kinds are measured, over the texts their limits allow, so a check
// line limited to 0..1 isn't widened by the other two. The remaining widths are fixed numbers that
// don't follow the unit texts in tx.
int param_value_width(const ParamsTexts& tx, int kind, int min, int max) {
  int widest = 0;
  switch (kind) {
    case kKindCheckMode:
      for (int i = clamp_to(min, 0, 3); i <= clamp_to(max, 0, 3); ++i)
        widest = std::max(widest, static_cast<int>(std::strlen(check_mode_text(tx, i))));
      return widest;
    case kKindAlgorithm:
      for (int i = clamp_to(min, 0, 2); i <= clamp_to(max, 0, 2); ++i)
        widest = std::max(widest, static_cast<int>(std::strlen(algorithm_text(tx, i))));
      return widest;
    case kKindPowerCurrent:
    case kKindUprCurrent:
    case kKindAutoErase:
    case kKindAutoPulse:
      return 6;
    case kKindPulseMks4:
    case kKindPulseMs:
    case kKindPulseMks25:
      return 9;
    case kKindCount7:
    case kKindCount8:
      return 3;
    default:
      return 7;
  }
}

// The check, power current, algorithm, erase and automatic pulse kinds are choices from a list, so
// they change by stepping only.
bool param_kind_editable(int kind) {
  return kind == kKindUprCurrent || (kind >= kKindPulseMks4 && kind <= kKindAutoVpp) ||
         (kind >= kKindAutoPldVcc && kind <= kKindAutoEpmVpp);
}

// These widths match the field widths param_edit_text prints for the numeric kinds.
int param_edit_width(int kind) {
  if (!param_kind_editable(kind)) return 0;
  if (is_voltage_kind(kind)) return 5;
  if (kind == kKindPulseMks4) return 4;
  if (kind == kKindPulseMks25) return 5;
  return 3;
}

// Gives the number in the shown unit but without the unit text, so that param_parse_edit can turn
// it back into the same byte: 6 becomes 28 for kKindPulseMks4, and (28 - 4) / 4 is 6 again.
std::string param_edit_text(int kind, int v) {
  char buf[16];
  switch (kind) {
    case kKindUprCurrent:
      std::snprintf(buf, sizeof buf, "%3d", (v & 15) * 25);
      return buf;
    case kKindPulseMks4:
      std::snprintf(buf, sizeof buf, "%4d", 4 * v + 4);
      return buf;
    case kKindPulseMks25:
      std::snprintf(buf, sizeof buf, "%5d", 25 * v);
      return buf;
    case kKindPulseMs:
    case kKindCount7:
    case kKindCount8:
      std::snprintf(buf, sizeof buf, "%3d", v);
      return buf;
    default:
      return is_voltage_kind(kind) ? voltage_to_text(v) : std::string();
  }
}

std::optional<int> param_parse_edit(int kind, std::string_view text) {
  if (!param_kind_editable(kind)) return std::nullopt;
  if (is_voltage_kind(kind)) {
    // Text without a digit is refused here, before the conversion, so an emptied field leaves the
    // old voltage in place.
    if (text.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    return text_to_voltage(text);
  }
  // "%d": blanks, a sign, digits; saturated far beyond every limit.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  int n = 0;
  // Capping after each digit keeps the next step at or below 1000009, so a long row of digits
  // can't overflow the int. Reading stops at the first other character, and what follows is
  // ignored.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), 100000);
  if (negative) n = -n;
  switch (kind) {
    case kKindUprCurrent:
    case kKindPulseMks25:
      // Integer division drops the remainder: 110 typed for a current gives 4, which is shown as
      // 100 mA.
      return n / 25;
    case kKindPulseMks4:
      // The inverse of 4v + 4, also cut to a whole step: 30 gives 6, shown as 28. A typed 0 gives
      // -1, which the clamp raises to the minimum.
      return (n - 4) / 4;
    default:
      return n;
  }
}

bool param_apply_edit(ParamTable& t, int line, std::string_view text) {
  const ParamLine p = param_line(t, line);
  if (p.index < 0) return false;
  const std::optional<int> v = param_parse_edit(p.kind, text);
  if (!v) return false;
  // The result is ignored on purpose of the return value: true means the text held a number, even
  // if the stored byte stays the same. A number above the limit is stored as the maximum, which is
  // AutoId for the auto kinds.
  set_param_line_value(t, line, *v);
  return true;
}

// Measures the descriptors of all three algorithm groups, not just the visible one, so the columns
// hold still when the algorithm changes.
ParamEditorLayout param_editor_layout(const ParamsTexts& tx, const ParamTable& t) {
  const ParamSet& s = set_of(t);
  ParamEditorLayout l{s.lines, 0, 0, 0};
  for (const ParamDescriptor& d : s.voltages) {
    l.nameWidth = std::max(l.nameWidth, static_cast<int>(std::strlen(d.name)));
    // The limits can be passed as 0 because the width of a voltage kind doesn't depend on them.
    l.valueWidth = std::max(l.valueWidth, param_value_width(tx, d.kind, 0, 0));
  }
  for (const ParamDescriptor& d : s.values) {
    l.nameWidth = std::max(l.nameWidth, static_cast<int>(std::strlen(d.name)));
    l.valueWidth = std::max(l.valueWidth, param_value_width(tx, d.kind, d.min, d.max));
  }
  // As param_editor draws it, the 3 is one blank column before the names and two after the values.
  l.width = l.nameWidth + l.valueWidth + 3;
  return l;
}

std::string param_editor_title(const ParamsTexts& tx, std::string_view devName) {
  return textWithName(tx.editorTitle, devName);
}

}  // namespace rz
