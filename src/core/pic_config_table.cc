// The PIC configuration table, in search order, and its end entry.
#include <iterator>

#include "core/device_table.h"
#include "core/device_table_bits.h"

namespace rz {
namespace {

// Configuration word addresses (buffer byte addresses).
constexpr uint16_t kBaselineConfig = 0x1FFE;  // 12-bit cores: word 0xFFF
// Goes to the table through entry() directly, because baseline() would give the row
// kBaselineConfig instead.
constexpr uint16_t kPic16c505Config = 0x0FFF;
// Two buffer bytes hold one program word, so word 0x2007 lies at 0x2007 * 2 = 0x400E.
constexpr uint16_t kMidrangeConfig = 0x400E;  // 14-bit cores: word 0x2007
// Twice 0xFE00 is 0x1FC00, more than the 16-bit address can hold, so the table keeps the undoubled
// value.
constexpr uint16_t kPic17Config = 0xFE00;     // doubled at set-up

// ID areas: high byte of the device byte address of the ID locations, right
// after the program memory of the 12-bit parts, at word 0x2000 on 14-bit ones.
constexpr uint8_t kId512Words = 0x04;
// 1024 words of two bytes end at byte 0x0800, and its high byte is 0x08. The low byte is zero for
// each of these areas, so one byte is enough to give the place.
constexpr uint8_t kId1kWords = 0x08;
constexpr uint8_t kId2kWords = 0x10;
// Word 0x2000 is byte 0x4000, whatever the size of the program memory, so midrange() can use it
// for each of its rows.
constexpr uint8_t kIdMidrange = 0x40;

// Configuration layouts of the Configuration editor.
enum Layout : uint8_t {
  // The enum is local to this source, so only the number reaches the users of the table.
  // Renumbering a layout would silently change what its rows select.
  kLayoutMidrange = 0,
  kLayoutPic17 = 1,
  kLayoutPic12c5 = 2,
  kLayoutPic12c67 = 3,
  kLayoutBaseline = 4,
  kLayoutPic14000 = 5,
  kLayoutMidrangeBoden = 6,
  kLayoutPic16f87x = 7,
  kLayoutPic16c505 = 8,
};

// Fills the members by position, so the order here must follow the declaration of PicConfigEntry.
// The two extra bytes end up in one small array, the second being 0 unless a row gives it.
constexpr PicConfigEntry entry(const char* name, uint16_t address, uint8_t eeprom, uint8_t id, Layout layout,
                               uint16_t mask, uint8_t extra0, uint8_t extra1 = 0) {
  return PicConfigEntry{name, address, eeprom, id, layout, mask, {extra0, extra1}};
}
// These rows have no data EEPROM, hence the fixed 0; the ID area varies with the program size and
// must be given.
constexpr PicConfigEntry baseline(const char* name, uint8_t id, Layout layout, uint16_t mask, uint8_t extra) {
  return entry(name, kBaselineConfig, 0, id, layout, mask, extra);
}
// The EEPROM size comes last here but third in entry(), so that rows without one can leave it out.
// The arguments are plain integers, and swapped ones may still compile.
constexpr PicConfigEntry midrange(const char* name, Layout layout, uint16_t mask, uint8_t extra, uint8_t eeprom = 0) {
  return entry(name, kMidrangeConfig, eeprom, kIdMidrange, layout, mask, extra);
}
// The PIC17 rows differ only in name and mask. They are the ones that use the second extra byte.
constexpr PicConfigEntry pic17(const char* name, uint16_t mask) {
  return entry(name, kPic17Config, 0, kId2kWords, kLayoutPic17, mask, 0x50, 0x80);
}

// A mask has a one for each implemented configuration bit: 0x001F means bits 0 to 4. An EEPROM
// size of 4 stands for 4 * 32 = 128 buffer bytes, that is 64 data bytes. The entry without a name
// must stay last, since it serves the parts that no row names.
constexpr PicConfigEntry kPicConfig[] = {
    baseline("PIC12C508", kId512Words, kLayoutPic12c5, 0x003F, 0x30),
    baseline("PIC12C509", kId1kWords, kLayoutPic12c5, 0x003F, 0x30),
    baseline("PIC12C508A", kId512Words, kLayoutPic12c5, 0x003F, 0x30),
    baseline("PIC12C509A", kId1kWords, kLayoutPic12c5, 0x003F, 0x30),
    baseline("PIC12CE518", kId512Words, kLayoutPic12c5, 0x003F, 0x30),
    baseline("PIC12CE519", kId1kWords, kLayoutPic12c5, 0x003F, 0x30),
    midrange("PIC12C671", kLayoutPic12c67, 0x00FF, 0x60),
    midrange("PIC12C672", kLayoutPic12c67, 0x00FF, 0x60),
    midrange("PIC12CE673", kLayoutPic12c67, 0x00FF, 0x60),
    midrange("PIC12CE674", kLayoutPic12c67, 0x00FF, 0x60),
    midrange("PIC14000", kLayoutPic14000, 0x003F, 0x30),
    entry("PIC16C505", kPic16c505Config, 0, kId1kWords, kLayoutPic16c505, 0x00FF, 0x60),
    baseline("PIC16C54", kId512Words, kLayoutBaseline, 0x000F, 0x08),
    baseline("PIC16C54A", kId512Words, kLayoutBaseline, 0x000F, 0x08),
    midrange("PIC16C554", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C556", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C558", kLayoutMidrange, 0x003F, 0x30),
    baseline("PIC16C55", kId512Words, kLayoutBaseline, 0x000F, 0x08),
    baseline("PIC16C56", kId1kWords, kLayoutBaseline, 0x000F, 0x08),
    baseline("PIC16C57", kId2kWords, kLayoutBaseline, 0x000F, 0x08),
    baseline("PIC16C58", kId2kWords, kLayoutBaseline, 0x000F, 0x08),
    midrange("PIC16C61", kLayoutMidrange, 0x001F, 0x10),
    midrange("PIC16C62", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C62A", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C620", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C621", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C622", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C63", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C64", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C64A", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C642", kLayoutMidrangeBoden, 0x00FF, 0x30),
    midrange("PIC16C65", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C65A", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C66", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C662", kLayoutMidrangeBoden, 0x00FF, 0x00),
    midrange("PIC16C67", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C71", kLayoutMidrange, 0x001F, 0x10),
    midrange("PIC16C710", kLayoutMidrangeBoden, 0x005F, 0x30),
    midrange("PIC16C711", kLayoutMidrangeBoden, 0x005F, 0x30),
    midrange("PIC16C715", kLayoutMidrangeBoden, 0x00FF, 0x30),
    midrange("PIC16C72", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C73", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C73A", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C74", kLayoutMidrange, 0x003F, 0x30),
    midrange("PIC16C74A", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C76", kLayoutMidrangeBoden, 0x007F, 0x30),
    midrange("PIC16C77", kLayoutMidrangeBoden, 0x007F, 0x30),
    // Data EEPROM sizes in units of 32 buffer bytes (16 words of one byte each).
    midrange("PIC16C84", kLayoutMidrange, 0x001F, 0x10, 4),
    midrange("PIC16F83", kLayoutMidrange, 0x001F, 0x10, 4),
    midrange("PIC16F84", kLayoutMidrange, 0x001F, 0x10, 4),
    midrange("PIC16F873", kLayoutPic16f87x, 0x0FFF, 0x30, 8),
    midrange("PIC16F874", kLayoutPic16f87x, 0x0FFF, 0x30, 8),
    midrange("PIC16F876", kLayoutPic16f87x, 0x0FFF, 0x30, 16),
    midrange("PIC16F877", kLayoutPic16f87x, 0x0FFF, 0x30, 16),
    midrange("PIC16CE623", kLayoutMidrange, 0x007F, 0x30),
    midrange("PIC16CE624", kLayoutMidrange, 0x007F, 0x30),
    midrange("PIC16CE625", kLayoutMidrange, 0x007F, 0x30),
    pic17("PIC17C42", 0x005F),
    pic17("PIC17C43", 0x805F),
    pic17("PIC17C44", 0x805F),
    pic17("PIC17C752", 0xC05F),
    pic17("PIC17C756", 0xC05F),
    pic17("PIC17C756A", 0xC05F),
    pic17("PIC17C762", 0xC05F),
    pic17("PIC17C766", 0xC05F),
    // End entry, for a PIC missing above: a plain 14-bit part with the
    // implemented bits of the most common midrange group.
    entry(nullptr, kMidrangeConfig, 0, kIdMidrange, kLayoutMidrange, 0x003F, 0x30),
};

// kPicConfigCount leaves out the end entry, so a new row needs that constant raised by one too, or
// the build stops here.
static_assert(std::size(kPicConfig) == devbits::kPicConfigCount + 1, "65 rows and the end entry");

}  // namespace

// The span covers the end entry as well, 66 elements in all, so a loop over it must test for the
// null name before comparing. The table is static and the span stays valid for the whole run.
std::span<const PicConfigEntry> picConfigTable() { return kPicConfig; }

}  // namespace rz
