/*
 * Turns the fuses of a programmable logic device into a PalArchitecture and then plays that device
 * against test vectors. decodePal picks a builder by name; the builder lays out the columns, reads
 * the array and describes one PalCell per output. PalChip takes over the result and keeps pin
 * levels, output enables and registers from one vector to the next. Each apply clocks the
 * registers if the clock pin rose, then lets settle work the combinatorial feedback out before the
 * response is written.
 */
#include "sim/pal_logic.h"

#include <algorithm>
#include <cstring>

namespace rz {
namespace {

// decodePal does not consult this list, so a name added here needs a builder there as well.
constexpr const char* kSimulated[] = {
    "PAL16L8", "PAL16R4", "PAL16R6", "PAL16R8", "1556HL8",    "1556HP4",    "1556HP6", "1556HP8",  "PAL20L8",
    "PAL20R4", "PAL20R6", "PAL20R8", "ATF16V8", "PALCE16V8H", "PALCE16V8Q", "ATF20V8", "85C22V10", "PAL10H8",
    "PAL12H6", "PAL14H4", "PAL16H2", "PAL16C1", "PAL10L8",    "PAL12L6",    "PAL14L4", "PAL16L2",  "PAL12L10",
    "PAL14L8", "PAL16L6", "PAL18L4", "PAL20L2", "PAL20L10",   "PAL20X4",    "PAL20X8", "PAL20X10",
};

using Source = PalArchitecture::Source;
using Enable = PalCell::Enable;

// Only `a` is folded to capitals, so the names in the tables have to be written in capitals to
// match.
bool sameName(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

struct Reader {
  FuseReader fuse;
  const void* context;
  // Any nonzero answer becomes 1, so the stored array holds nothing but 0 and 1.
  int operator()(uint32_t n) const { return fuse(context, n) != 0 ? 1 : 0; }
};

// Array fuses, rows of `rowLength`, every row a live term.
void readArray(PalArchitecture& a, int rows, const Reader& fuse) {
  // Needs rowLength, so setColumns or an assignment has to come first. Fuses are numbered row by
  // row from 0: with 32 to a row, row 3 column 5 is fuse 101.
  a.array.resize(static_cast<size_t>(rows * a.rowLength));
  for (size_t n = 0; n < a.array.size(); ++n) a.array[n] = static_cast<uint8_t>(fuse(static_cast<uint32_t>(n)));
  a.rowEnabled.assign(static_cast<size_t>(rows), 1);
}

// Column pins in pairs of fuses; `registered` pins feed back from their register.
void setColumns(PalArchitecture& a, std::initializer_list<int> pins, int firstRegistered, int lastRegistered) {
  for (int p : pins)
    a.columns.push_back({p, p >= firstRegistered && p <= lastRegistered ? Source::Register : Source::Pin});
  // Two fuses for each pin, the even one for its true value and the odd one for the complement: 16
  // pins make rows of 32.
  a.rowLength = static_cast<int>(2 * a.columns.size());
}

// Group g of `size` rows: a register takes them all as terms and the /OE
// pin; otherwise the first row is the output enable.
void groupRows(PalCell& c, int g, bool registered, int size = 8) {
  // With groups of 8, group 2 as a register has terms in rows 16 to 23; otherwise row 16 enables
  // the output and rows 17 to 23 are its terms.
  c.registered = registered;
  if (registered) {
    c.firstTerm = size * g;
    c.terms = size;
    c.enable = Enable::Pin;
  } else {
    c.enable = Enable::Row;
    c.enableRow = size * g;
    c.firstTerm = size * g + 1;
    c.terms = size - 1;
  }
}

// The 20- and 24-pin PALs of eight outputs: group g drives pin top - g.
void palOutputs(PalArchitecture& a, int top, int firstRegistered, int lastRegistered) {
  for (int g = 0; g < 8; ++g) {
    PalCell c;
    c.pin = top - g;
    groupRows(c, g, c.pin >= firstRegistered && c.pin <= lastRegistered);
    a.cells.push_back(c);
  }
}

std::unique_ptr<PalArchitecture> pal(bool wide, int registers, const Reader& fuse) {
  auto a = std::make_unique<PalArchitecture>();
  a->pins = wide ? 24 : 20;
  const int top = wide ? 22 : 19;
  // R4 registers the middle four outputs, R6 six, R8 all eight.
  const int first = registers == 0 ? 99 : top - 7 + (8 - registers) / 2;
  // On 20 pins, four registers give pins 14 to 17 and six give 13 to 18. Without registers the
  // range 99 to 0 is empty, so no pin matches it.
  const int last = registers == 0 ? 0 : top - (8 - registers) / 2;
  // Without registers the top and bottom outputs (19 and 12, or 22 and 15) have no column. With
  // registers all eight outputs feed back, and the clock and enable pins have no column instead.
  // The order of the pins fixes which fuse belongs to which pin.
  if (!wide && registers == 0) setColumns(*a, {2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11}, first, last);
  if (!wide && registers != 0) setColumns(*a, {2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12}, first, last);
  if (wide && registers == 0)
    setColumns(*a, {2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13}, first, last);
  if (wide && registers != 0)
    setColumns(*a, {2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14}, first, last);
  if (registers != 0) {
    a->clockPin = 1;
    a->enablePin = wide ? 13 : 11;
  }
  readArray(*a, 64, fuse);
  palOutputs(*a, top, first, last);
  return a;
}

// The PALs without registers or feedback choice: every output always on
// (PAL20L10: each with its enable row and feedback), its terms in a run of
// rows.
struct SmallOutput {
  // Where enableRows is set, `terms` counts the enable row too, and smallPal takes it off.
  int pin, firstRow, terms;
};
struct SmallPal {
  const char* names[2];  // the H and the L member (active high, low); null if none
  int pins;
  std::initializer_list<int> columns;
  std::initializer_list<SmallOutput> outputs;
  bool enableRows;  // PAL20L10
};

// pal16c1 takes entry 3 by its index, so the PAL16H2 and PAL16L2 pair has to stay in fourth place.
const SmallPal kSmallPals[] = {
    {{"PAL10H8", "PAL10L8"},
     20,
     {2, 1, 3, 4, 5, 6, 7, 8, 9, 11},
     {{19, 0, 2}, {18, 2, 2}, {17, 4, 2}, {16, 6, 2}, {15, 8, 2}, {14, 10, 2}, {13, 12, 2}, {12, 14, 2}},
     false},
    {{"PAL12H6", "PAL12L6"},
     20,
     {2, 1, 3, 19, 4, 5, 6, 7, 8, 12, 9, 11},
     {{18, 0, 4}, {17, 4, 2}, {16, 6, 2}, {15, 8, 2}, {14, 10, 2}, {13, 12, 4}},
     false},
    {{"PAL14H4", "PAL14L4"},
     20,
     {2, 1, 3, 19, 4, 18, 5, 6, 7, 13, 8, 12, 9, 11},
     {{17, 0, 4}, {16, 4, 4}, {15, 8, 4}, {14, 12, 4}},
     false},
    {{"PAL16H2", "PAL16L2"},
     20,
     {2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11},
     {{16, 0, 8}, {15, 8, 8}},
     false},
    {{nullptr, "PAL12L10"},
     24,
     {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13},
     {{23, 0, 2},
      {22, 2, 2},
      {21, 4, 2},
      {20, 6, 2},
      {19, 8, 2},
      {18, 10, 2},
      {17, 12, 2},
      {16, 14, 2},
      {15, 16, 2},
      {14, 18, 2}},
     false},
    {{nullptr, "PAL14L8"},
     24,
     {2, 1, 3, 23, 4, 5, 6, 7, 8, 9, 10, 14, 11, 13},
     {{22, 0, 4}, {21, 4, 2}, {20, 6, 2}, {19, 8, 2}, {18, 10, 2}, {17, 12, 2}, {16, 14, 2}, {15, 16, 4}},
     false},
    {{nullptr, "PAL16L6"},
     24,
     {2, 1, 3, 23, 4, 22, 5, 6, 7, 8, 9, 15, 10, 14, 11, 13},
     {{21, 0, 4}, {20, 4, 4}, {19, 8, 2}, {18, 10, 2}, {17, 12, 4}, {16, 16, 4}},
     false},
    {{nullptr, "PAL18L4"},
     24,
     {2, 1, 3, 23, 4, 22, 5, 21, 6, 7, 8, 16, 9, 15, 10, 14, 11, 13},
     {{20, 0, 6}, {19, 6, 4}, {18, 10, 4}, {17, 14, 6}},
     false},
    {{nullptr, "PAL20L2"},
     24,
     {2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13},
     {{19, 0, 8}, {18, 8, 8}},
     false},
    {{nullptr, "PAL20L10"},
     24,
     {2, 1, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 13},
     {{23, 0, 4},
      {22, 4, 4},
      {21, 8, 4},
      {20, 12, 4},
      {19, 16, 4},
      {18, 20, 4},
      {17, 24, 4},
      {16, 28, 4},
      {15, 32, 4},
      {14, 36, 4}},
     true},
};

std::unique_ptr<PalArchitecture> smallPal(const SmallPal& t, bool activeHigh, const Reader& fuse) {
  auto a = std::make_unique<PalArchitecture>();
  a->pins = t.pins;
  // The empty range 99 to 0 makes each column read its pin and none a register.
  setColumns(*a, t.columns, 99, 0);
  int rows = 0;
  for (const SmallOutput& o : t.outputs) {
    PalCell c;
    c.pin = o.pin;
    c.activeHigh = activeHigh;
    c.firstTerm = o.firstRow + (t.enableRows ? 1 : 0);
    // In the PAL20L10, pin 22 starts at row 4 with 4 rows: row 4 enables it and rows 5 to 7 are
    // its terms.
    c.terms = o.terms - (t.enableRows ? 1 : 0);
    if (t.enableRows) {
      c.enable = Enable::Row;
      c.enableRow = o.firstRow;
    }
    // The array ends with the last row an output uses: 14 + 2 = 16 rows for the PAL10H8, 36 + 4 =
    // 40 for the PAL20L10.
    rows = std::max(rows, o.firstRow + o.terms);
    a->cells.push_back(c);
  }
  readArray(*a, rows, fuse);
  return a;
}

// PAL20X4, X8, X10: ten outputs of four rows each, the top one first; the
// middle four, eight or all ten are registers of two sums XORed, the others
// an enable row and three terms.
std::unique_ptr<PalArchitecture> pal20x(int registers, const Reader& fuse) {
  auto a = std::make_unique<PalArchitecture>();
  a->pins = 24;
  // Four registers sit on pins 17 to 20, eight on 15 to 22, and ten on 14 to 23.
  const int first = 14 + (10 - registers) / 2, last = 23 - (10 - registers) / 2;
  setColumns(*a, {2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14}, first, last);
  a->clockPin = 1;
  a->enablePin = 13;
  readArray(*a, 40, fuse);
  for (int g = 0; g < 10; ++g) {
    PalCell c;
    c.pin = 23 - g;
    groupRows(c, g, c.pin >= first && c.pin <= last, 4);
    // The first two rows form one sum and the last two the other; sumOf combines them.
    if (c.registered) c.xorSplit = 2;
    a->cells.push_back(c);
  }
  return a;
}

// PAL16C1: one sum of sixteen terms, on pin 16 and inverted on pin 15.
std::unique_ptr<PalArchitecture> pal16c1(const Reader& fuse) {
  // The PAL16H2 has the same columns and 16 rows, but split between two outputs. Its first cell
  // starts at row 0, so widening that cell to 16 terms covers the whole array.
  auto a = smallPal(kSmallPals[3], true, fuse);
  a->cells = {a->cells[0], a->cells[0]};
  a->cells[0].terms = 16;
  a->cells[1] = a->cells[0];
  a->cells[1].pin = 15;
  a->cells[1].activeHigh = false;
  return a;
}

// 16V8 and 20V8: the mode bits SYN and AC0, per macrocell XOR and AC1, and
// one term-enable fuse per row.
std::unique_ptr<PalArchitecture> gal(bool wide, const Reader& fuse) {
  auto a = std::make_unique<PalArchitecture>();
  a->pins = wide ? 24 : 20;
  const int top = wide ? 22 : 19;
  const uint32_t arrayFuses = wide ? 2560 : 2048;
  // On 20 pins this puts the polarity fuses at 2048, AC1 at 2120, the row enables at 2128, SYN at
  // 2192 and AC0 at 2193.
  const uint32_t xorAt = arrayFuses, ac1At = arrayFuses + 72, ptdAt = arrayFuses + 80, synAt = ptdAt + 64;
  const bool syn = fuse(synAt) != 0, ac0 = fuse(synAt + 1) != 0;
  // decodePal passes this null on, so its caller gets the same result as for an unknown name.
  if (!syn && !ac0) return nullptr;  // no such mode
  const bool simple = syn && !ac0, complex = syn && ac0, registeredMode = !syn;
  uint8_t regs = 0;
  if (registeredMode) {
    for (int k = 0; k < 8; ++k) regs |= static_cast<uint8_t>(fuse(ac1At + static_cast<uint32_t>(k)) == 0 ? 1u << k : 0);
  }
  if (!wide) {
    // The columns depend on the mode, so it has to be decoded before the array is read. Each
    // starts as a plain pin here; registered ones are switched over once the cells are known.
    if (simple) setColumns(*a, {2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11}, 99, 0);
    if (complex) setColumns(*a, {2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11}, 99, 0);
    if (registeredMode) setColumns(*a, {2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12}, 99, 0);
  } else {
    if (simple) setColumns(*a, {2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13}, 99, 0);
    if (complex) setColumns(*a, {2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13}, 99, 0);
    if (registeredMode) setColumns(*a, {2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14}, 99, 0);
  }
  readArray(*a, 64, fuse);
  // Replaces the ones set by readArray. A row switched off is never true, so an output whose
  // enable row is off stays off.
  for (uint32_t r = 0; r < 64; ++r) a->rowEnabled[r] = static_cast<uint8_t>(fuse(ptdAt + r));
  for (int k = 0; k < 8; ++k) {
    PalCell c;
    c.pin = top - k;
    c.activeHigh = fuse(xorAt + static_cast<uint32_t>(k)) != 0;
    const bool ac1 = fuse(ac1At + static_cast<uint32_t>(k)) != 0;
    if (simple) {
      // A dedicated input, but for the middle two, which have no path back.
      if (ac1 && k != 3 && k != 4) continue;
      c.firstTerm = 8 * k;
      c.terms = 8;
    } else {
      groupRows(c, k, registeredMode && (regs & (1u << k)));
    }
    a->cells.push_back(c);
  }
  if (registeredMode) {
    // AC1 chooses registers one by one, so no single pin range could have been given to
    // setColumns.
    for (auto& col : a->columns) {
      for (const PalCell& c : a->cells) {
        if (c.registered && c.pin == col.pin) col.source = Source::Register;
      }
    }
    a->clockPin = 1;
    a->enablePin = wide ? 13 : 11;
  }
  return a;
}

// 22V10: 44 columns, the asynchronous reset row first, the synchronous preset
// row last, and per output its enable row and 8 to 16 terms; S0 (polarity)
// and S1 (combinatorial) after the array, the top output first.
std::unique_ptr<PalArchitecture> v10(const Reader& fuse) {
  auto a = std::make_unique<PalArchitecture>();
  a->pins = 24;
  // The 120 terms, 10 enable rows, the reset and the preset make 132 rows; at 44 fuses each that
  // is 5808, where the mode fuses begin.
  constexpr int kTerms[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
  constexpr uint32_t kModeFuses = 5808;
  int row = 1;
  uint16_t registered = 0;
  for (int k = 0; k < 10; ++k) {
    PalCell c;
    c.pin = 23 - k;
    c.activeHigh = fuse(kModeFuses + 2 * static_cast<uint32_t>(k)) != 0;
    c.registered = fuse(kModeFuses + 2 * static_cast<uint32_t>(k) + 1) == 0;
    c.enable = Enable::Row;
    // Pin 23 gets enable row 1 and terms 2 to 9, pin 22 enable row 10 and terms 11 to 20. The last
    // output ends at row 130, just before the preset row.
    c.enableRow = row;
    c.firstTerm = row + 1;
    c.terms = kTerms[k];
    // The register's /Q feeds the array; Q is reset to 0 at power-up.
    c.invertedFeedback = c.registered && c.activeHigh;
    // q_ holds the level at the pin, so Q = 0 is low on an active-high output and high on an
    // active-low one.
    c.powerUpHigh = !c.activeHigh;
    row += 1 + kTerms[k];
    if (c.registered) registered |= static_cast<uint16_t>(1u << c.pin % 16);
    a->cells.push_back(c);
  }
  for (int p : {1, 23, 2, 22, 3, 21, 4, 20, 5, 19, 6, 18, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13}) {
    // The range test comes first because the mask uses the pin modulo 16: pin 1 would otherwise
    // share its bit with pin 17.
    const bool reg = p >= 14 && p <= 23 && (registered & (1u << p % 16));
    a->columns.push_back({p, reg ? Source::Register : Source::Pin});
  }
  a->rowLength = 44;
  a->clockPin = 1;
  readArray(*a, 132, fuse);
  a->resetRow = 0;
  a->presetRow = 131;
  return a;
}

}  // namespace

std::span<const char* const> simulatedLogicDevices() { return kSimulated; }

// Names are matched without regard to lower case. The result is null for a name found in none of
// the tables.
std::unique_ptr<PalArchitecture> decodePal(std::string_view name, FuseReader fuse, const void* context) {
  const Reader r{fuse, context};
  static constexpr struct {
    const char* name;
    int family;  // 0 PAL16, 1 PAL20, 2 16V8, 3 20V8, 4 22V10
    int registers;
  } kFamilies[] = {
      {"PAL16L8", 0, 0}, {"1556HL8", 0, 0},  {"PAL16R4", 0, 4}, {"1556HP4", 0, 4},    {"PAL16R6", 0, 6},
      {"1556HP6", 0, 6}, {"PAL16R8", 0, 8},  {"1556HP8", 0, 8}, {"PAL20L8", 1, 0},    {"PAL20R4", 1, 4},
      {"PAL20R6", 1, 6}, {"PAL20R8", 1, 8},  {"ATF16V8", 2, 0}, {"PALCE16V8H", 2, 0}, {"PALCE16V8Q", 2, 0},
      {"ATF20V8", 3, 0}, {"85C22V10", 4, 0},
  };
  if (sameName(name, "PAL16C1")) return pal16c1(r);
  if (sameName(name, "PAL20X4")) return pal20x(4, r);
  if (sameName(name, "PAL20X8")) return pal20x(8, r);
  if (sameName(name, "PAL20X10")) return pal20x(10, r);
  for (const SmallPal& t : kSmallPals) {
    for (int high = 0; high < 2; ++high) {
      // `high` 0 tries the L name at index 1 and `high` 1 the H name at index 0, so the loop
      // variable is also the polarity.
      if (t.names[1 - high] != nullptr && sameName(name, t.names[1 - high])) return smallPal(t, high != 0, r);
    }
  }
  for (const auto& f : kFamilies) {
    if (!sameName(name, f.name)) continue;
    switch (f.family) {
      case 0:
      case 1:
        return pal(f.family == 1, f.registers, r);
      case 2:
      case 3:
        return gal(f.family == 3, r);
      default:
        return v10(r);
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- the chip

PalChip::PalChip(std::unique_ptr<PalArchitecture> arch) : arch_(std::move(arch)) {
  // -1 marks a pin without an output cell.
  cellAt_.fill(-1);
  for (size_t i = 0; i < arch_->cells.size(); ++i)
    cellAt_[static_cast<size_t>(arch_->cells[i].pin)] = static_cast<int8_t>(i);
  powerUp();
}

void PalChip::powerUp() {
  driven_.fill(-1);
  level_.fill(1);
  on_.fill(0);
  q_.fill(1);
  for (const PalCell& c : arch_->cells) q_[static_cast<size_t>(c.pin)] = c.powerUpHigh ? 1 : 0;
  // An unknown clock level: a first vector that already holds the clock at 1 makes no edge.
  lastClock_ = -1;
}

bool PalChip::columnValue(int column) const {
  const auto& col = arch_->columns[static_cast<size_t>(column / 2)];
  const size_t p = static_cast<size_t>(col.pin);
  bool v;
  const int8_t cell = cellAt_[p];
  // A register column reads q_ even while its output is switched off. For other columns an enabled
  // output outranks whatever the vector drives on that pin.
  if (col.source == Source::Register) {
    v = q_[p] != 0;
    if (cell >= 0 && arch_->cells[static_cast<size_t>(cell)].invertedFeedback) v = !v;
  } else if (cell >= 0 && on_[p]) {
    v = (arch_->cells[static_cast<size_t>(cell)].registered ? q_[p] : level_[p]) != 0;
  } else {
    v = driven_[p] != 0;  // an undriven pin floats high
  }
  return (column & 1) ? !v : v;
}

bool PalChip::term(int row) const {
  if (row < 0 || !arch_->rowEnabled[static_cast<size_t>(row)]) return false;
  const uint8_t* fuses = arch_->array.data() + static_cast<size_t>(row) * static_cast<size_t>(arch_->rowLength);
  for (int c = 0; c < arch_->rowLength; ++c) {
    // A 0 fuse connects its column and a 1 leaves it out. A row of ones is therefore always true,
    // and a row with both fuses of a pin at 0 is always false.
    if (fuses[c] == 0 && !columnValue(c)) return false;
  }
  return true;
}

bool PalChip::sumOf(const PalCell& c) const {
  auto any = [&](int from, int to) {
    for (int r = from; r < to; ++r) {
      if (term(r)) return true;
    }
    return false;
  };
  const int end = c.firstTerm + c.terms;
  if (c.xorSplit == 0) return any(c.firstTerm, end);
  // Comparing the two sums for inequality is their XOR. Polarity is left to the callers, which
  // compare the result with activeHigh.
  return any(c.firstTerm, c.firstTerm + c.xorSplit) != any(c.firstTerm + c.xorSplit, end);
}

bool PalChip::enabled(const PalCell& c) const {
  switch (c.enable) {
    case Enable::Always:
      return true;
    case Enable::Row:
      return term(c.enableRow);
    case Enable::Pin:
      // Active low: an undriven enable pin is -1, not 0, and leaves the outputs off.
      return driven_[static_cast<size_t>(arch_->enablePin)] == 0;
    case Enable::Never:
      break;
  }
  return false;
}

// Combinatorial outputs feed the array back through their pins, so the
// levels are worked out again, all at once, until they stay.
void PalChip::settle() {
  // The limit ends the loop for feedback that never comes to rest, such as an output that inverts
  // itself; the last round's levels then stand.
  constexpr int kRounds = 64;
  for (int round = 0; round < kRounds; ++round) {
    // New values go into copies, so each cell sees the previous round whatever its place in the
    // list. With 25 entries, pins 1 to 24 index directly.
    std::array<uint8_t, 25> level = level_, on = on_, q = q_;
    if (arch_->resetRow >= 0 && term(arch_->resetRow)) {
      for (const PalCell& c : arch_->cells) {
        // The reset needs no clock edge and acts after a preset in the same vector, so it wins.
        // The value is the pin level for Q = 0.
        if (c.registered) q[static_cast<size_t>(c.pin)] = c.activeHigh ? 0 : 1;
      }
    }
    for (const PalCell& c : arch_->cells) {
      const size_t p = static_cast<size_t>(c.pin);
      on[p] = enabled(c) ? 1 : 0;
      // A true sum drives an active-high pin to 1 and an active-low pin to 0; a false sum does the
      // reverse.
      if (!c.registered) level[p] = sumOf(c) == c.activeHigh ? 1 : 0;
    }
    if (level == level_ && on == on_ && q == q_) return;
    level_ = level;
    on_ = on;
    q_ = q;
  }
}

void PalChip::apply(const uint8_t* sent, uint8_t* response, int count) {
  std::array<int8_t, 25> driven;
  driven.fill(-1);
  for (int i = 0; i < count && i < arch_->pins; ++i) {
    // Character i belongs to pin i + 1. Anything but 0 or 1 leaves the pin undriven.
    if (sent[i] == '0' || sent[i] == '1') driven[static_cast<size_t>(i + 1)] = static_cast<int8_t>(sent[i] - '0');
  }
  const int clock = arch_->clockPin != 0 ? driven[static_cast<size_t>(arch_->clockPin)] : -1;
  // An edge needs a 0 in the vector just before; a vector that leaves the clock undriven in
  // between loses it.
  if (clock == 1 && lastClock_ == 0) {
    // The registers take what the array gave before the edge.
    const bool preset = arch_->presetRow >= 0 && term(arch_->presetRow);
    // driven_ still holds the previous vector here, so an input changed together with the clock is
    // not taken until a later edge. The copy lets registers that feed each other, as in a shift
    // register, all load their old values.
    std::array<uint8_t, 25> q = q_;
    for (const PalCell& c : arch_->cells) {
      if (!c.registered) continue;
      const bool high = preset ? c.activeHigh : sumOf(c) == c.activeHigh;
      q[static_cast<size_t>(c.pin)] = high ? 1 : 0;
    }
    q_ = q;
  }
  lastClock_ = clock;
  driven_ = driven;
  settle();
  for (int i = 0; i < count; ++i) {
    response[i] = sent[i];
    // Only H and L ask for a measurement; other characters are echoed. An expected H on an output
    // that is low comes back as L, and on one that is switched off as Z.
    if (sent[i] != 'H' && sent[i] != 'L') continue;
    const size_t p = static_cast<size_t>(i + 1);
    // `count` may exceed the pins of the chip, so the index is checked before the lookup.
    const int8_t cell = p < cellAt_.size() ? cellAt_[p] : -1;
    if (cell < 0 || !on_[p]) {
      response[i] = 'Z';
      continue;
    }
    const bool high = (arch_->cells[static_cast<size_t>(cell)].registered ? q_[p] : level_[p]) != 0;
    response[i] = high ? 'H' : 'L';
  }
}

}  // namespace rz
