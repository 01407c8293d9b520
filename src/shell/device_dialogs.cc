/*
 * Turns a device command into a menu whose lines end in a special operation, with the lists built
 * from the current device's table row, name traits and family. Erase and protection share one
 * sector list, and its lines get their handlers only after it is built. The configuration editors
 * change the two-byte image in the device state, and programming it is a separate line of the same
 * dialog. The handlers refer to local menus, to member text buffers and to the operations, so a
 * menu has to run before the function that built it returns.
 */
#include "shell/device_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/device_family.h"
#include "core/device_table.h"
#include "core/device_table_bits.h"
#include "core/flash_sectors.h"
#include "ops/operations.h"
#include "shell/app.h"
#include "texts/dialogs_texts.h"
#include "texts/edition.h"

namespace rz {
namespace {

using namespace special;

// Packs a half-open range into one argument: the first item in the low byte, the item after the
// last in the high byte. Sector 3 alone is (3, 4), which gives 0x0403. Each bound keeps only eight
// bits.
uint16_t itemRange(int first, int end) { return static_cast<uint16_t>((first & 0xFF) | (end & 0xFF) << 8); }

// Without a handler the line starts with an empty one; sectorList leaves it so, and onSectorLines
// fills it in for the operation at hand.
MenuItem line(const char* text, uint8_t hot, std::function<void()> handler = {}) {
  MenuItem m;
  m.text = text;
  m.hotIndex = hot;
  m.handler = std::move(handler);
  return m;
}

// From its "All" line at `all` on, each line of a sector list runs `entry`:
// the "All" line over every sector, a sector line over its own.
void onSectorLines(std::vector<MenuItem>& items, size_t all, int count, uint16_t entry, Operations& ops) {
  // `all` is the index of the "All" line, and the `count` sector lines must follow it directly.
  // The handlers copy the entry and the numbers, because they run after this function has
  // returned.
  items[all].handler = [&ops, entry, count] { ops.op_special(entry, itemRange(0, count)); };
  for (int k = 0; k < count; ++k)
    items[all + 1 + static_cast<size_t>(k)].handler = [&ops, entry, k] { ops.op_special(entry, itemRange(k, k + 1)); };
}

// The lists here whose lines carry no right text leave `valueColumn` at 0.
MenuHeader list(uint8_t column, uint8_t row, uint8_t width, uint8_t valueColumn = 0) {
  return MenuHeader{.column = column, .row = row, .width = width, .rightColumn = valueColumn, .items = {}};
}

// ---- Configuration-bit families, by the high byte of the features --------

enum class ValueTexts : uint8_t { Mcs251, OnOff, OePolarity };

// One row describes how a configuration word is listed. Line i stands for bit i, so a bit that is
// not offered still needs its place in `names`. A clear bit i in `shown` hides the line, and a set
// bit i in `inverted` swaps its two value texts.
struct BitFamily {
  uint8_t width, valueColumn;
  uint8_t lines;
  const char* names[12];  // bit 0 first
  uint16_t shown, inverted;
  ValueTexts values;
};

#define MCS251_BITS \
  { "SRC", "PAGE", "RD0", "RD1", "XALE", "WSA0", "WSA1", "EMAP", "WSB0", "WSB1", "WSB", "INTR" }
// The row number is the device's configFamily(), so the order must not change. The first three
// rows differ only in `shown`: 0x193F has bits 0 to 5, 8 and 11 set among the twelve lines, so
// WSA1, EMAP, WSB1 and WSB are hidden, while 0x1F7F hides EMAP alone.
constexpr BitFamily kBitFamilies[] = {
    {14, 6, 12, MCS251_BITS, 0x193F, 0, ValueTexts::Mcs251},
    {14, 6, 12, MCS251_BITS, 0x1F7F, 0, ValueTexts::Mcs251},
    {14, 6, 12, MCS251_BITS, 0x0672, 0, ValueTexts::Mcs251},
    {14, 6, 2, {"RCEN", "SPIEN"}, 0xFFFF, 0, ValueTexts::OnOff},
    {14, 6, 1, {"SPI"}, 0xFFFF, 0, ValueTexts::OnOff},
    {18, 10, 1, {"OE/RESET"}, 0xFFFF, 0, ValueTexts::OePolarity},
    {14, 6, 2, {"FSTRT", "SPIEN"}, 0xFFFF, 0, ValueTexts::OnOff},
    {20, 14, 4, {"FSTRT", "SPIEN", "", "WATCHDOG POR"}, 0x0008, 0, ValueTexts::OnOff},
    {20, 14, 3, {"BP0", "BP1", "WPEN"}, 0xFFFF, 0xFFFF, ValueTexts::OnOff},
    {13, 8, 4, {"SUT0", "SUT1", "SPIEN", "EESAVE"}, 0xFFFF, 0x0004, ValueTexts::OnOff},
    {15, 10, 6, {"CKSEL0", "CKSEL1", "CKSEL2", "BODEN", "BODLEVEL", "SPIEN"}, 0xFFFF, 0x0020, ValueTexts::OnOff},
};
#undef MCS251_BITS

// The value text of line `bit` of a family: the clear text when the bit is
// clear (the set text for an inverted bit).
const char* familyValue(const BitFamily& f, const DialogTexts& t, int bit, uint16_t word) {
  // For the row with `inverted` 0x0004, a word with bit 2 set becomes clear after the exclusive
  // or, so SPIEN reads `on`. Bit 3 is not inverted there, and set it reads `off`.
  const bool set = ((word ^ f.inverted) >> bit & 1) != 0;
  switch (f.values) {
    case ValueTexts::Mcs251:
      if (bit == 0) return set ? t.source : t.binary;
      if (bit == 1) return set ? t.noPage : t.page;
      return set ? t.off : t.on;
    case ValueTexts::OePolarity:
      return set ? t.highOe : t.lowOe;
    case ValueTexts::OnOff:
      break;
  }
  return set ? t.off : t.on;
}

// ---- PIC configuration layouts, by the PIC configuration table -----------

struct PicLine {
  const char* name;
  uint16_t mask;
};

struct PicLayout {
  uint8_t width;
  uint8_t lines;
  PicLine line[10];  // line 0 is the oscillator field
  uint16_t inverted;
  uint16_t fieldMask;
  uint8_t oscillators;
  const char* oscillator[8];  // by field value; nullptr: no such value
};

#define PIC_MIDRANGE_LINES                                                                                         \
  {                                                                                                                \
    {"FOSC", 0x3}, {"WDTE", 0x4}, {"PWRTE", 0x8}, {"CP0", 0x10}, {"CP1", 0x20}, {"BODEN", 0x40}, { "MPEEN", 0x80 } \
  }
#define PIC_FOUR_OSCILLATORS \
  { "LP", "XT", "HS", "RC" }
#define PIC_INTERNAL_OSCILLATORS \
  { "LP", "XT", "HS", nullptr, "IntRC/GP4", "IntRC/CLKOUT", "ExtRC/GP4", "ExtRC/CLKOUT" }
// Indexed by the configLayout of the PIC configuration table, so rows must keep their places.
constexpr PicLayout kPicLayouts[] = {
    {14, 7, PIC_MIDRANGE_LINES, 0x30, 0x3, 4, PIC_FOUR_OSCILLATORS},
    {14,
     7,
     {{"FOSC", 0x3},
      {"WDTPS0", 0x4},
      {"WDTPS1", 0x8},
      {"PM0", 0x10},
      {"PM1", 0x40},
      {"PM2", 0x8000},
      {"BODEN", 0x4000}},
     0x8050,
     0x3,
     4,
     {"LF", "RC", "XT", "EC"}},
    {14, 4, {{"FOSC", 0x3}, {"WDTE", 0x4}, {"CP", 0x8}, {"MCLRE", 0x10}}, 0x8, 0x3, 4, {"LP", "XT", "IntRC", "ExtRC"}},
    {22,
     6,
     {{"FOSC", 0x3}, {"WDTE", 0x8}, {"PWRTE", 0x10}, {"CP0", 0x20}, {"CP1", 0x40}, {"MCLRE", 0x80}},
     0x70,
     0x7,
     8,
     PIC_INTERNAL_OSCILLATORS},
    {14, 3, {{"FOSC", 0x3}, {"WDTE", 0x4}, {"CP", 0x8}}, 0x8, 0x3, 4, PIC_FOUR_OSCILLATORS},
    {14, 7, PIC_MIDRANGE_LINES, 0x38, 0x1, 2, {"HS", "RC"}},
    {14, 7, PIC_MIDRANGE_LINES, 0x38, 0x3, 4, PIC_FOUR_OSCILLATORS},
    {14,
     10,
     {{"FOSC", 0x3},
      {"WDTE", 0x4},
      {"PWRTE", 0x8},
      {"CP0", 0x10},
      {"CP1", 0x20},
      {"BODEN", 0x40},
      {"LVP", 0x80},
      {"CPD", 0x100},
      {"WRT", 0x200},
      {"DEBUG", 0x800}},
     0x938,
     0x3,
     4,
     PIC_FOUR_OSCILLATORS},
    {22, 4, {{"FOSC", 0x3}, {"WDTE", 0x8}, {"CP", 0x10}, {"MCLRE", 0x20}}, 0x10, 0x7, 8, PIC_INTERNAL_OSCILLATORS},
};
#undef PIC_MIDRANGE_LINES
#undef PIC_FOUR_OSCILLATORS
#undef PIC_INTERNAL_OSCILLATORS
constexpr uint8_t kPicValueColumn = 8;

const char* oscillatorName(const PicLayout& p, unsigned value) {
  // The count is tested before the array is read. Both a value past the count and a gap in the
  // names come out as an empty text, which stepOscillator takes to mean "skip".
  const char* name = value < p.oscillators ? p.oscillator[value] : nullptr;
  return name != nullptr ? name : "";
}

// The oscillator field one named value down, wrapping within the field.
uint16_t stepOscillator(const PicLayout& p, uint16_t word) {
  unsigned value = word & p.fieldMask;
  // At most one full circle, so the loop ends even if no value has a name. With the eight-value
  // field, 4 steps to 3, which has no name, and on to 2; from 0 the subtraction wraps and the mask
  // makes it 7.
  for (unsigned n = 0; n <= p.fieldMask; ++n) {
    value = (value - 1) & p.fieldMask;
    if (*oscillatorName(p, value) != 0) break;
  }
  // Only the field is replaced; the other configuration bits stay as they were.
  return static_cast<uint16_t>((word & ~p.fieldMask) | value);
}

const char* picValue(const PicLayout& p, const DialogTexts& t, int index, uint16_t word) {
  if (index == 0) return oscillatorName(p, word & p.fieldMask);
  const uint16_t mask = p.line[index].mask;
  const bool set = (word & mask) == mask;
  // With `inverted` 0x30, a set CP0 bit (0x10) gives true against true and reads `off`, while a
  // set WDTE bit (0x4) gives true against false and reads `on`.
  return set != ((p.inverted & mask) != 0) ? t.on : t.off;
}

}  // namespace

// ---- The four commands -----------------------------------------------------

void App::lockBitsCommand() { dialogs_.lockBits(); }
void App::eraseCommand() { dialogs_.erase(); }
void App::protectionCommand() { dialogs_.protection(); }
void App::configurationCommand() { dialogs_.configuration(); }

// This runs while the App is still being constructed, so its Tui, device state and edition must
// already be initialised, and the edition's dialog texts must not be null.
DeviceDialogs::DeviceDialogs(App& app)
    : app_(app),
      tui_(app.tui()),
      dev_(app.dev),
      tx_(*app.edition().dialogs),
      eraseRangeStatus_(std::begin(tx_.eraseRangeStatus), std::end(tx_.eraseRangeStatus)),
      bitListStatus_(std::begin(tx_.bitListStatus), std::end(tx_.bitListStatus)) {}

// Looked up afresh at each call, so it follows a change of device. The index is not checked here
// and must be a valid table row.
const DeviceRecord& DeviceDialogs::row() const { return deviceTable()[static_cast<size_t>(app_.currentDeviceIndex)]; }

uint16_t DeviceDialogs::configWord() const {
  return static_cast<uint16_t>(dev_.config_image[0] | dev_.config_image[1] << 8);
}

// Low byte first, matching configWord. This changes the image only; nothing is sent to the
// programmer.
void DeviceDialogs::setConfigWord(uint16_t word) {
  dev_.config_image[0] = static_cast<uint8_t>(word);
  dev_.config_image[1] = static_cast<uint8_t>(word >> 8);
}

void DeviceDialogs::lockBits() {
  Operations& ops = app_.ops();
  // The 87C196's own lock bits: the CCB's from the image, the PCCB's and the
  // UPROM bits by value.
  if (dev_.family().securityKey) {
    struct Write {
      uint16_t entry, argument;
    };
    // The order must match the texts in mcs196Items, since the same index picks both. The first
    // four writes are the CCB and PCCB ones, so a limit of 4 leaves out the three UPROM lines.
    constexpr Write kWrites[7] = {{kCcbLockBits, 0},     {kPccbLockBits, 0xBF}, {kPccbLockBits, 0x7F},
                                  {kPccbLockBits, 0x3F}, {kUpromBits, 0x04},    {kUpromBits, 0x08},
                                  {kUpromBits, 0x0C}};
    const int offered = hasNameTrait(dev_.dev_name, NameTrait::Mcs196Kb) ? 4 : 7;
    MenuHeader menu = list(44, 8, 21);
    for (int i = 0; i < offered; ++i) {
      const Write w = kWrites[i];
      menu.items.push_back(
          line(tx_.mcs196Items[i].text, tx_.mcs196Items[i].hot, [&ops, w] { ops.op_special(w.entry, w.argument); }));
    }
    tui_.runMenu(menu);
    return;
  }
  // A single lock bit needs no choice and is programmed at once, without a menu. With several,
  // line i sends the mask 1 << i, so the third line sends 4. With none the list stays empty and
  // the command does nothing.
  const int bits = row().lockBitCount();
  if (bits == 1) {
    ops.op_special(kSecretBits, kAll);
    return;
  }
  MenuHeader menu = list(44, 8, 17);
  for (int i = 0; i < bits && i < 3; ++i) {
    menu.items.push_back(line(tx_.lockBitItems[i].text, tx_.lockBitItems[i].hot,
                              [&ops, i] { ops.op_special(kSecretBits, static_cast<uint16_t>(1u << i)); }));
  }
  if (!menu.items.empty()) tui_.runMenu(menu);
}

// ---- Erase and protection --------------------------------------------------

int DeviceDialogs::sectorList(std::vector<MenuItem>& items) {
  const FlashSectors sectors = flashSectors(dev_.dev_name, dev_.dev_size);
  const bool numbered = hasNameTrait(dev_.dev_name, NameTrait::Am29Sectors);
  // The limit keeps the loop inside `lines_`, which has one entry for the "All" line and
  // kMaxSectorLines for the sectors.
  const int count = std::min(sectors.count, kMaxSectorLines);
  // The end address shown is inclusive: a start of 0x4000 and a size of 0x2000 give 0x5FFF and 8
  // KiB. The format text has to take two unsigned longs and a long, in that order.
  auto range = [this](SectorLine& l, uint32_t start, uint32_t size) {
    std::snprintf(l.range, sizeof l.range, tx_.sectorRange, static_cast<unsigned long>(start),
                  static_cast<unsigned long>(start + size - 1), static_cast<long>(size / 1024));
  };
  SectorLine& all = lines_[0];
  range(all, 0, dev_.dev_size);
  items.push_back(line(numbered ? tx_.allSectors : tx_.allBlocks, kNoHotLetter));
  // The texts lie in a member array, so they outlast this call and are there while the caller runs
  // its menu. The next call overwrites them.
  items.back().rightText = all.range;
  for (int k = 0; k < count; ++k) {
    SectorLine& l = lines_[static_cast<size_t>(k + 1)];
    const FlashSector& s = sectors.sector[static_cast<size_t>(k)];
    range(l, s.start, s.size);
    if (numbered) {
      std::snprintf(l.label, sizeof l.label, tx_.sectorLine, k);
    } else if (k < 3) {
      std::snprintf(l.label, sizeof l.label, "%s", tx_.blockNames[k]);
    } else {
      // The first three blocks have names of their own, so the numbering of the main blocks starts
      // again at 0 with the fourth.
      std::snprintf(l.label, sizeof l.label, tx_.mainBlock, k - 3);
    }
    items.push_back(line(l.label, kNoHotLetter));
    items.back().rightText = l.range;
  }
  // The "All" line is not counted, so the result can be 0 although a line was appended.
  return count;
}

void DeviceDialogs::erase() {
  Operations& ops = app_.ops();
  if (row().eraseMode() != devbits::kEraseSectors) {
    ops.op_special(kErase, kAll);
    return;
  }
  // This test must come before the sector list, as such a device is erased by a from/to range
  // instead of by picked sectors.
  if (hasNameTrait(dev_.dev_name, NameTrait::EraseRange)) {
    runEraseRange();
    return;
  }
  const bool numbered = hasNameTrait(dev_.dev_name, NameTrait::Am29Sectors);
  MenuHeader menu = numbered ? list(37, 10, 35, 16) : list(37, 10, 42, 23);
  const int count = sectorList(menu.items);
  // A part whose name picks no layout is erased as a whole.
  if (count == 0) {
    ops.op_special(kErase, kAll);
    return;
  }
  onSectorLines(menu.items, 0, count, kSpecialRange | kErase, ops);
  tui_.runMenu(menu);
}

void DeviceDialogs::runEraseRange() {
  const uint32_t size = dev_.dev_size;
  // With a size of 0, the last address below would wrap to 0xFFFFFFFF.
  if (size == 0) return;
  rangeFrom_ = 0;
  rangeTo_ = size - 1;
  MenuHeader menu = list(37, 10, 20, 12);
  for (int i = 0; i < 2; ++i) {
    showRangeValue(i);
    menu.items.push_back(line(tx_.eraseRangeItems[i].text, tx_.eraseRangeItems[i].hot, [this, i] { rangeKey(i); }));
    menu.items.back().rightText = rangeText_[i];
  }
  tui_.pushStatusLine(&eraseRangeStatus_, &eraseRangeStatus_);
  // rangeKey reads the key from this same field, so it is switched on just for the run of this
  // menu and cleared again afterwards. The status line is likewise pushed and popped as a pair.
  tui_.pickMode = 1;
  tui_.runMenu(menu);
  tui_.pickMode = 0;
  tui_.popStatusLine();
}

// A key on value 0 ("from") or 1 ("to") of the erase range; the two always
// span whole 64 KiB blocks, "to" never below "from".
void DeviceDialogs::rangeKey(int value) {
  constexpr int64_t kBlock = 0x10000;
  // Signed 64-bit values let "from" less one block go below zero and fail the test, where an
  // unsigned value would wrap round.
  const int64_t size = dev_.dev_size;
  int64_t from = rangeFrom_, to = rangeTo_;
  switch (tui_.pickMode) {
    case key::PgUp:
      if (value == 0 && from - kBlock >= 0) from -= kBlock;
      if (value == 1 && to - kBlock >= from) to -= kBlock;
      break;
    case key::PgDn:
      // Stepping stops while "from" is still within the last chosen block: with "to" at 0x1FFFF,
      // "from" may go from 0 to 0x10000 but not on to 0x20000.
      if (value == 0 && from + kBlock <= to) from += kBlock;
      if (value == 1 && to + kBlock < size) to += kBlock;
      break;
    case key::Home:
      if (value == 0) from = 0;
      // Shrinks the range to the block that "from" starts, cut off at the end of a smaller device.
      // End on "from" does the reverse and moves it to the block that "to" ends.
      if (value == 1) to = std::min(from + kBlock - 1, size - 1);
      break;
    case key::End:
      if (value == 1) to = size - 1;
      if (value == 0) from = std::max<int64_t>(to - (kBlock - 1), 0);
      break;
    case key::Enter:
      // "to" is the last address included, so adding 1 gives the exclusive block number: 0x10000
      // to 0x2FFFF is blocks 1 up to 3, sent as 0x0301.
      app_.ops().op_special(kSpecialRange | kErase,
                            itemRange(static_cast<int>(from / kBlock), static_cast<int>((to + 1) / kBlock)));
      return;
    default:
      return;
  }
  rangeFrom_ = static_cast<uint32_t>(from);
  rangeTo_ = static_cast<uint32_t>(to);
  // A key changes only the value it was pressed on, so the other text is still right.
  showRangeValue(value);
}

void DeviceDialogs::showRangeValue(int value) {
  std::snprintf(rangeText_[value], sizeof rangeText_[value], "%06lX",
                static_cast<unsigned long>(value == 0 ? rangeFrom_ : rangeTo_));
}

void DeviceDialogs::protection() {
  Operations& ops = app_.ops();
  MenuHeader menu = list(40, 11, 37, 18);
  // This line takes index 0, which is why the "All" line of the sector list is at index 1 when the
  // handlers are attached below.
  menu.items.push_back(line(tx_.unprotectAll, kNoHotLetter, [&ops] { ops.op_special(kUnprotect, kAll); }));
  const int count = sectorList(menu.items);
  onSectorLines(menu.items, 1, count, kSpecialRange | kSetProtection, ops);
  tui_.runMenu(menu);
}

// ---- Configuration -----------------------------------------------------------

void DeviceDialogs::configuration() {
  const DeviceRecord& r = row();
  // The kinds are tried in this order and the first that fits wins. A device that fits none gets
  // no dialog at all.
  if (dev_.family().z86Options && r.hasConfigOptions()) {
    // The option bits in the list's order, each offered when the device has it.
    constexpr uint16_t kOptionFeature[5] = {devbits::kZ86EpromProtect, devbits::kZ86RamProtect,
                                            devbits::kZ86RcOscillator, devbits::kZ86Rom4k, devbits::kZ86LowNoise};
    Operations& ops = app_.ops();
    MenuHeader menu = list(40, 12, 22);
    for (int i = 0; i < 5; ++i) {
      menu.items.push_back(line(tx_.z86Items[i].text, tx_.z86Items[i].hot,
                                [&ops, i] { ops.op_special(kOptionBit, static_cast<uint16_t>(1u << i)); }));
      // A missing option is disabled rather than left out, so the lines keep their places for
      // every such device.
      if (!r.hasOption(kOptionFeature[i])) menu.items.back().itemFlags = kItemDisabled;
    }
    tui_.runMenu(menu);
  } else if (hasNameTrait(dev_.dev_name, NameTrait::DeviceCode)) {
    configDialog(kAll, kConfigBytes, tx_.deviceCodeItems, [this](MenuHeader& d) { editDeviceCode(d); });
  } else if (r.configPairs() != 0) {
    configDialog(kAll, kConfigBytes, tx_.configItems, [this](MenuHeader& d) { editFamilyBits(d); });
  } else if (dev_.config_entry >= 0) {
    const PicConfigEntry& pic = picConfigTable()[static_cast<size_t>(dev_.config_entry)];
    configDialog(pic.configLayout, kConfigFuses, tx_.configItems, [this](MenuHeader& d) { editPicBits(d); });
  }
}

void DeviceDialogs::configDialog(uint16_t argument, uint16_t entry, const ItemText (&items)[3],
                                 const std::function<void(MenuHeader&)>& edit) {
  Operations& ops = app_.ops();
  MenuHeader dialog = list(44, 12, 23);
  dialog.items.push_back(line(items[0].text, items[0].hot, [&ops] { ops.op_read_configuration(); }));
  // `edit` and `dialog` are captured by reference, which holds because runMenu below finishes
  // before either goes out of scope.
  dialog.items.push_back(line(items[1].text, items[1].hot, [&edit, &dialog] { edit(dialog); }));
  dialog.items.push_back(
      line(items[2].text, items[2].hot, [&ops, entry, argument] { ops.op_special(entry, argument); }));
  tui_.runMenu(dialog);
}

void DeviceDialogs::bitList(MenuHeader& bits, MenuHeader& owner) {
  tui_.pushStatusLine(&bitListStatus_, &bitListStatus_);
  tui_.runMenu(bits);
  tui_.popStatusLine();
  owner.menuFlags |= kCloseAfterChoice;
}

void DeviceDialogs::editDeviceCode(MenuHeader& dialog) {
  // The editor works on a 16-bit value, but only its low byte is stored back; the second byte of
  // the image is left alone.
  uint16_t code = dev_.config_image[0];
  const int radix = (app_.settings.display_mode & 1) != 0 ? 1 : 0;
  tui_.editConfigBytes(54, 15, &code, radix, 1, 7);
  dev_.config_image[0] = static_cast<uint8_t>(code);
  dialog.menuFlags |= kCloseAfterChoice;
}

void DeviceDialogs::editFamilyBits(MenuHeader& dialog) {
  const unsigned family = row().configFamily();
  // A family without a row here opens no bit list, and the dialog stays open because its close
  // flag is not set.
  if (family >= std::size(kBitFamilies)) return;
  const BitFamily& f = kBitFamilies[family];
  MenuHeader bits = list(0, 0, f.width, f.valueColumn);
  for (int i = 0; i < f.lines; ++i) {
    // The word is read again at each choice, so flips of several lines add up. `f` refers to the
    // constant table and `bits` lives until bitList has returned.
    bits.items.push_back(line(f.names[i], kNoHotLetter, [this, &f, &bits, i] {
      setConfigWord(static_cast<uint16_t>(configWord() ^ (1u << i)));
      bits.items[static_cast<size_t>(i)].rightText = familyValue(f, tx_, i, configWord());
    }));
    bits.items.back().rightText = familyValue(f, tx_, i, configWord());
    // Hidden lines are still appended, so that the index of a line remains its bit number.
    if ((f.shown >> i & 1) == 0) bits.items.back().itemFlags = kItemHidden;
  }
  bitList(bits, dialog);
}

void DeviceDialogs::editPicBits(MenuHeader& dialog) {
  // The entry must not be negative; configuration() checks that before it offers this editor.
  const PicConfigEntry& pic = picConfigTable()[static_cast<size_t>(dev_.config_entry)];
  if (pic.configLayout >= std::size(kPicLayouts)) return;
  const PicLayout& p = kPicLayouts[pic.configLayout];
  MenuHeader bits = list(0, 0, p.width, kPicValueColumn);
  for (int i = 0; i < p.lines; ++i) {
    bits.items.push_back(line(p.line[i].name, kNoHotLetter, [this, &p, &bits, i] {
      const uint16_t word = configWord();
      // The oscillator line steps through its named values, and any other line flips its one bit.
      // In the first layout, a field value of 3 (RC) steps to 2 (HS).
      setConfigWord(i == 0 ? stepOscillator(p, word) : static_cast<uint16_t>(word ^ p.line[i].mask));
      bits.items[static_cast<size_t>(i)].rightText = picValue(p, tx_, i, configWord());
    }));
    bits.items.back().rightText = picValue(p, tx_, i, configWord());
    // Only lines with a bit in the device's own mask are shown. In the first layout a mask of 0x1F
    // would hide CP1, BODEN and MPEEN.
    if ((p.line[i].mask & pic.configMask) == 0) bits.items.back().itemFlags = kItemHidden;
  }
  bitList(bits, dialog);
}

}  // namespace rz
