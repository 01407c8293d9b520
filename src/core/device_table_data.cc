// The rows of the device table. Each family of devices is built by one helper
// below, so the values a family shares (kind, category, erase state, lock bits,
// identification) are written once and the rows only carry what differs:
// name, size, file extension, programming algorithm and maker.
#include <iterator>

#include "core/device_table.h"
#include "core/device_table_bits.h"

namespace rz {
namespace {

using namespace devbits;

// Scales byte counts and word counts alike, so its meaning depends on the helper it is passed to:
// 64 * K is 65536 bytes for eprom8, but 65536 words, or 131072 bytes, for eprom16. The uint32_t
// type makes the products 32-bit unsigned; the largest image in the table is 2097152 bytes.
constexpr uint32_t K = 1024;

// Every row goes through here; the helpers only choose the fields.
constexpr DeviceRecord row(const char* name, uint32_t size, const char* ext, uint8_t widthCode, uint8_t attributes,
                           uint16_t features, const char* key, Maker maker, DeviceKind kind, Category category) {
  // The values are matched to DeviceRecord by position, so a change in the order of its fields
  // must be repeated here. Size is always in bytes at this level: the 573RF3 row calls row
  // directly with 8 * K and width 16, which wordCount turns into 4096 words. Maker and Category
  // are separate enum types, so swapping them does not compile, but widthCode and attributes are
  // both plain bytes and can be swapped unnoticed.
  return DeviceRecord{name,       size,
                      ext,        widthCode,
                      attributes, features,
                      key,        static_cast<uint8_t>(maker),
                      kind,       static_cast<uint8_t>(category)};
}

// --- Bipolar PROMs: one byte per word; fuses read as zeros unless blown, apart
// from the Intel-type 556RT5/6/7 whose unprogrammed cells read as ones.
constexpr DeviceRecord prom(const char* name, uint32_t words, uint8_t width, const char* ext, const char* key,
                            uint8_t blank = 0) {
  // The word count serves as the byte count because bytesPerWord gives 1 for widths of 4 and 8
  // bits; 556RT4 is 256 bytes and shows as "  256*4". The blank argument becomes the whole
  // attributes byte: the default 0 makes blankByte return 0x00, and kBlankOnes makes it 0xFF.
  // Features are 0, so these rows have no lock bits and no erase mode.
  return row(name, words, ext, width, blank, 0, key, kRussia, kBipolarProm, kCatProm);
}

// --- UV and OTP EPROMs: erased cells read as ones. Parts with an electronic
// signature return two identification bytes (maker and device code).
constexpr DeviceRecord eprom8(const char* name, uint32_t bytes, const char* ext, const char* key, Maker maker,
                              uint8_t ident = kSignature) {
  // The identification count shares the attributes byte with the flags: 0x80 | 2 gives 0x82 for a
  // part with a signature, and a row that passes 0 gets 0x80. The count has three bits, so a value
  // above 7 would spill into the configuration-pair bits. The zero features word means no erase
  // mode, which sets these rows apart from the eeprom ones.
  return row(name, bytes, ext, 8, kBlankOnes | ident, 0, key, maker, kEprom, kCatEprom);
}
// Takes the size in words, unlike eprom8, so the row states the organisation of the part and the
// helper works out the bytes. Passing a byte count here would double the image.
constexpr DeviceRecord eprom16(const char* name, uint32_t words, const char* ext, const char* key, Maker maker,
                               uint8_t ident = kSignature) {
  // Each 16-bit word fills two buffer bytes: Am27C1024 passes 64 * K words and gets an image of
  // 131072 bytes. wordCount divides by bytesPerWord again, so the device list shows " 64k*16".
  return row(name, 2 * words, ext, 16, kBlankOnes | ident, 0, key, maker, kEprom, kCatEprom);
}

// --- Parallel EEPROMs and the page-write flash of the EEPROM kind: erased as a
// whole; ones when erased.
constexpr DeviceRecord eeprom(const char* name, uint32_t bytes, const char* ext, const char* key, Maker maker,
                              uint8_t ident = 0, Category category = kCatEeprom) {
  // Kind and category are independent here. The kind is fixed to kEeprom and selects the behaviour
  // in kFamilies, including rewritable, while the category is what the device-list filter
  // compares. AT29C256 therefore behaves as an EEPROM but is listed under FLASH, and DS1230 is
  // listed under RAM. The erase mode kEraseWhole comes with the helper and cannot be left out by a
  // row.
  return row(name, bytes, ext, 8, kBlankOnes | ident, kEraseWhole, key, maker, kEeprom, category);
}
// The default identification count is 0, where eprom16 defaults to kSignature, so a word-wide part
// with a signature has to say so. AT28C1024 takes both defaults; AT29C1024 passes kSignature and
// kCatFlash. As the category is the last parameter, a row that changes it must also give the
// count.
constexpr DeviceRecord eeprom16(const char* name, uint32_t words, const char* ext, const char* key, Maker maker,
                                uint8_t ident = 0, Category category = kCatEeprom) {
  // Doubles the words once, as in eprom16: 64 * K words become 131072 bytes. Attributes and
  // features match those of the byte-wide helper, so the two differ in width and image size alone.
  return row(name, 2 * words, ext, 16, kBlankOnes | ident, kEraseWhole, key, maker, kEeprom, category);
}

// --- Serial EEPROMs: byte-wide I2C/SPI parts and word-wide Microwire parts.
constexpr DeviceRecord serial8(const char* name, uint32_t bytes, const char* ext, const char* key, Maker maker) {
  // The same record as eeprom builds for a part without identification bytes, apart from the
  // category. There is no parameter for the count, so identBytes() is 0 for the rows built here,
  // and a serial part that needs more, such as AT17C65 with its configuration pair, calls row
  // directly.
  return row(name, bytes, ext, 8, kBlankOnes, kEraseWhole, key, maker, kEeprom, kCatSeeprom);
}
// The choice between serial8 and serial16 states how the part is addressed, not how much it holds.
// AT93C46 passes 64 words and AT93C46A passes 128 bytes to serial8; both images are 128 bytes, but
// the list shows "   64*16" for one and "  128*8" for the other.
constexpr DeviceRecord serial16(const char* name, uint32_t words, const char* ext, const char* key, Maker maker) {
  // The image size is in bytes, so the smallest parts, with 16 words, get 32 bytes. Leaving out
  // the factor of 2 would make wordCount report half the words.
  return row(name, 2 * words, ext, 16, kBlankOnes, kEraseWhole, key, maker, kEeprom, kCatSeeprom);
}

// --- FLASH. Bulk-erase parts are erased as a whole; sector parts choose their
// sectors in a list. Intel boot-block and block-erase parts take one command
// per block, the AMD boot-sector parts one per sector (kPerItem); AMD uniform
// sector parts take a mask. kProtect offers sector protection.
constexpr uint16_t kBulkFlash = kEraseWhole;
// Evaluates to 0x40 | 0x200 = 0x240. perItem() is false, so a range operation on these sectors
// sends one bit mask, and sectorProtect() is true.
constexpr uint16_t kUniformSectors = kEraseSectors | kProtect;
// Evaluates to 0x340: the uniform-sector value plus kPerItem. The bits 0x100 and 0x200 have other
// meanings for other kinds, such as Z86 options or part of a configuration family, so the kind has
// to be known before perItem() or sectorProtect() is asked.
constexpr uint16_t kBootSectors = kEraseSectors | kPerItem | kProtect;
// Evaluates to 0x140, the boot-sector value without kProtect, so sectorProtect() is false for
// these rows. The family entry of kFlash allows sector protection for the kind as a whole; this
// bit is what tells the devices apart.
constexpr uint16_t kIntelBlocks = kEraseSectors | kPerItem;

// The features argument has no default, so a row has to choose how the part is erased. The
// signature is not a choice: two identification bytes are built in. AT28C64B is of the same kind
// but has no identification bytes and another category, which is why its row calls row directly.
constexpr DeviceRecord flash8(const char* name, uint32_t bytes, const char* ext, const char* key, Maker maker,
                              uint16_t features) {
  // The record says that a part has sectors but not where they lie. The layout is tied to
  // fragments of the name through NameTrait: Am29F040 contains "040", which stands for
  // Sectors64x8. Renaming a flash row can therefore change its behaviour, and a new name should be
  // checked against kFragments.
  return row(name, bytes, ext, 8, kBlankOnes | kSignature, features, key, maker, kFlash, kCatFlash);
}
// Takes words, like the other 16-bit helpers: Am29F100T passes 64 * K and gets 131072 bytes. The
// digits in the name do not give the size to pass.
constexpr DeviceRecord flash16(const char* name, uint32_t words, const char* ext, const char* key, Maker maker,
                               uint16_t features) {
  // Whether the boot sectors are at the top or the bottom is not stored in the record. The two
  // rows of such a pair differ in name, and hasNameTrait finds TopBoot by a letter "t": Am29F200T
  // has one and Am29F200B has none. The final T or B must therefore stay in the name.
  return row(name, 2 * words, ext, 16, kBlankOnes | kSignature, features, key, maker, kFlash, kCatFlash);
}

// --- 8748-type microcontrollers: erased EPROM reads as zeros, no lock bits.
constexpr DeviceRecord mcs48(const char* name, uint32_t bytes, const char* ext, const char* key, Maker maker = kIntel) {
  // With attributes 0, blankByte returns 0x00 and identBytes() is 0; the zero features word gives
  // no lock bits, key blocks or erase mode. The maker defaults to Intel, and the two Russian parts
  // pass their own. The "(RO)" in some names is text only: those rows get the same fields as the
  // others built here.
  return row(name, bytes, ext, 8, 0, 0, key, maker, kMcu8748, kCatMicro);
}

// --- 8751-type microcontrollers.
constexpr DeviceRecord mcs51(const char* name, uint32_t bytes, const char* ext, uint8_t ident, uint16_t features,
                             const char* key, Maker maker) {
  // The caller supplies the identification count and a ready-made features word, since both vary
  // within the family: 8751H has count 0 and one lock bit, 8751BH has 2 and two, 87C51 has 3 and
  // three. The high byte of features stays 0 with the constants used here, and no configuration
  // pair is set. Parts with a pair go through configured instead, which yields the same kind.
  return row(name, bytes, ext, 8, kBlankOnes | ident, features, key, maker, kMcu8751, kCatMicro);
}
// Intel 8751H: one security bit, no signature.
constexpr uint16_t k8751hFeatures = lockBits(1);
// Intel 8751BH/8752BH: two lock bits, a 32-byte encryption array.
constexpr uint16_t k8751bhFeatures = lockBits(2) | keyBlocks(1);
// CHMOS 87C5x and 87C51Fx/Rx/GB: three lock bits, a 64-byte encryption array.
constexpr uint16_t k87c51Features = lockBits(3) | keyBlocks(2);
// Atmel flash 8051s: chip erase; the x051 parts have two lock bits, the rest three.
constexpr uint16_t kAt89x051Features = lockBits(2) | kEraseWhole;
// Evaluates to 0x13: three lock bits and kEraseWhole. The key-block code in bits 2-3 stays 0, so
// these parts have no encryption array, unlike the 87C51 value 0x0B, which has key-block code 2
// and no erase mode.
constexpr uint16_t kAt89Features = lockBits(3) | kEraseWhole;

// Devices with configuration bytes: one pair, the bit family in the high byte.
constexpr DeviceRecord configured(const char* name, uint32_t bytes, const char* ext, uint8_t ident, uint16_t features,
                                  int family, const char* key, Maker maker) {
  // Packs one configuration pair and the count into the attributes: with count 3 this is 0x80 |
  // 0x08 | 3 = 0x8B. The family number goes into the high byte of features, so family 6 with the
  // AVR value 0x12 gives 0x612, and configFamily() shifts it back to 6. Family 3 sets the same
  // bits as kPerItem and kProtect, so those two accessors say nothing about devices built here.
  // The kind is kMcu8751 for AVR and 251 parts as well, which gives them that kind's
  // identification box.
  return row(name, bytes, ext, 8, kBlankOnes | configPairs(1) | ident,
             static_cast<uint16_t>(features | configFamily(family)), key, maker, kMcu8751, kCatMicro);
}
// AVR parts: program flash followed by the data EEPROM in one image.
constexpr uint32_t avr(uint32_t flashBytes, uint32_t eepromBytes) { return flashBytes + eepromBytes; }
// Evaluates to 0x12: two lock bits and kEraseWhole, with the high byte left free for the family
// number. The record keeps just the sum of flash and EEPROM: AT90S8515 has 8192 + 512 = 8704
// bytes, and the boundary between the two cannot be read back from the row.
constexpr uint16_t kAvrFeatures = lockBits(2) | kEraseWhole;
// The same value as kAt89Features, 0x13, but meant for configured, which adds the family: 4 gives
// 0x413. A change to one of the two constants does not reach the other. AT89S8252 also carries a
// data EEPROM in its image, 8192 + 2048 = 10240 bytes.
constexpr uint16_t kAt89sFeatures = lockBits(3) | kEraseWhole;
// MCS 151/251: three lock bits and a 128-byte encryption array.
constexpr uint16_t kMcs251Features = lockBits(3) | keyBlocks(3);

// --- 87C196: the on-chip memory sits 8192 bytes into the image, 16-bit words.
constexpr DeviceRecord mcs196(const char* name, uint32_t otpBytes, const char* key) {
  // The gap is part of the image size, and kFamilies uses the same constant as imageBase, so
  // wordCount can subtract it again. For 87C196KC the image is 8192 + 16384 = 24576 bytes, and
  // (24576 - 8192) / 2 gives 8192 words, shown as "   8k*16". If the two places used different
  // values, the sizes in the device list would be wrong. The extension, the maker, three
  // identification bytes and three lock bits are common to the family.
  return row(name, kMcs196Gap + otpBytes, "196", 16, kBlankOnes | 3, lockBits(3), key, kIntel, kMcu87C196, kCatMicro);
}

// --- Z86 microcontrollers: their EPROM options are the feature bits.
constexpr DeviceRecord z86(const char* name, uint32_t bytes, const char* ext, uint16_t options, const char* key) {
  // The options fill the features word directly. The lowest of them is 0x100, so the low byte
  // stays 0 and these rows have no lock bits, key blocks or erase mode. Z86E22 combines 0x1000 and
  // 0x100 into 0x1100; hasConfigOptions() masks that with 0xF00, finds 0x100 and returns true. A
  // part with kZ86EpromProtect as its one option would return false.
  return row(name, bytes, ext, 8, kBlankOnes, options, key, kZilog, kMcuZ86, kCatMicro);
}

// --- PIC: program words as 16-bit buffer words, then the ID locations.
constexpr uint32_t picImage(uint32_t words, uint32_t idBytes) { return 2 * words + idBytes; }
// Four ID words of two buffer bytes each. They count towards the image size, so PIC16C84 has 2 *
// 1024 + 8 = 2056 bytes.
constexpr uint32_t kPicIdBytes = 8;  // four ID words of the 12- and 14-bit cores
// The row passes program words without the ID locations, which picImage adds. A 12-bit word still
// takes two buffer bytes, since bytesPerWord rounds up, and setDataWidth(12) leaves 0x0F as the
// mask for the upper byte.
constexpr DeviceRecord pic12bit(const char* name, uint32_t words, const char* key) {
  // PIC12C508 gets 2 * 512 + 8 = 1032 bytes. wordCount includes the ID words, so the device list
  // shows "  516*12" and not 512. The configuration word has no field in the record and is not
  // counted in the size; the PIC configuration table is searched by device name instead, so a name
  // here has to agree with its entry there.
  return row(name, picImage(words, kPicIdBytes), "hex", 12, kBlankOnes, 0, key, kMicrochip, kPic, kCatMicro);
}
// Features default to 0, which suits the parts without an erase; the EEPROM and flash parts pass
// kEraseWhole. pic12bit and pic17 have no such parameter, so an erasable part of those widths
// would need one added.
constexpr DeviceRecord pic14bit(const char* name, uint32_t words, const char* key, uint16_t features = 0) {
  // Differs from the 12-bit helper in the width and the features. PIC16F877 gets 2 * 8192 + 8 =
  // 16392 bytes, or 8196 words, which deviceSizeText cuts to "   8k*14". With 14 bits the mask for
  // the upper byte is 0x3F.
  return row(name, picImage(words, kPicIdBytes), "hex", 14, kBlankOnes, features, key, kMicrochip, kPic, kCatMicro);
}
// PIC17 parts have no ID locations.
constexpr DeviceRecord pic17(const char* name, uint32_t words, const char* key) {
  // The second argument is 0 because no ID words follow the program. The image is then exactly the
  // program memory: PIC17C44 has 2 * 8192 = 16384 bytes and 8192 words. Passing kPicIdBytes here
  // would add four words that do not exist.
  return row(name, picImage(words, 0), "hex", 16, kBlankOnes, 0, key, kMicrochip, kPic, kCatMicro);
}

// --- Logic devices. The image size is one fuse plane, as the device's
// fuse-address function lays it out.
constexpr uint32_t kPal16Plane = 256;
// Used by pal24pin: the constant follows the PAL20 series name, while the helper and the kind
// kPal24 follow the pin count. In the same way kPal16Plane belongs to the 20-pin parts. These are
// sizes of the buffer that holds the fuses, not counts of fuses.
constexpr uint32_t kPal20Plane = 1024;
// The attributes decide which editor opens. With kJedecOnly, chooseEditor returns the JEDEC editor
// whatever the option says; with kArrayPal the flag is clear, so the kind's own PAL editor is used
// when nativeEditors is not 0. Rows here pass one of the two flags.
constexpr DeviceRecord pal20pin(const char* name, uint8_t attributes, const char* key, Maker maker) {
  // Width 0 marks a device without data words: bytesPerWord and wordCount return 0 and
  // deviceSizeText returns an empty string. kBlankOnes is not set, so the blank byte is 0x00. Each
  // part has one lock bit, and there are no identification bytes.
  return row(name, kPal16Plane, "jed", 0, attributes, lockBits(1), key, maker, kPal20, kCatPal);
}
// Takes a name and nothing else, because the rows share every other value. The 24-pin parts differ
// in their array, and that difference is not in the record, so the name is the one thing that
// distinguishes two of these rows.
constexpr DeviceRecord pal24pin(const char* name) {
  // kJedecOnly is fixed, so chooseEditor gives the JEDEC editor for these rows and does not reach
  // the ROM editor that kFamilies lists as the kind's own. The parameter key "pal20" is shared by
  // the whole group.
  return row(name, kPal20Plane, "jed", 0, kJedecOnly, lockBits(1), "pal20", kTexas, kPal24, kCatPal);
}
// The width argument carries no data width here: rows pass 0 or kReadsSignature. The flag is bit
// 7, outside the five width bits, so dataWidth() stays 0 and the size text stays empty while
// readsSignature() becomes true. The category defaults to EPLD; the 16V8 and 20V8 types pass
// kCatPal to be listed with the PALs, without a change of kind.
constexpr DeviceRecord pld(const char* name, uint32_t plane, const char* ext, uint8_t width, uint8_t attributes,
                           uint16_t features, const char* key, Maker maker, Category category = kCatEpld) {
  // The kind is always kPld, which selects the Pld fuse table and the PLD identification layout.
  // The name then matters again: the Palce and Atmel traits look for "palce" and "at" at its
  // start, so the names of those rows must keep their beginnings.
  return row(name, plane, ext, width, attributes, features, key, maker, kPld, category);
}
// Planes of the segment-mapped PLD types: the segment tables spread a type's
// fuses over byte lines and columns, so the plane is twice the fuse bytes,
// rounded up to a power of two (EP610: 6482 fuses, 2048 bytes).
constexpr uint32_t segmentPlane(uint32_t fuses) {
  // Starts at 1 and doubles until it holds the fuse bytes, so a byte count that is already a power
  // of two is kept and anything else goes up to the next one. (fuses + 7) / 8 rounds a last
  // partial byte up.
  uint32_t plane = 1;
  while (plane < (fuses + 7) / 8) plane *= 2;
  // The factor of 2 is applied after the rounding, which keeps the result a power of two. For 2194
  // fuses: 2201 / 8 gives 275 bytes, the loop stops at 512, and the plane is 1024.
  return 2 * plane;
}
// Gives 365 bytes, rounded to 512, so a plane of 1024. The Intel and the Altera row both use this
// constant, and a correction for one type changes the other as well.
constexpr uint32_t kFuses85c220 = 2916;   // also EP300
// Used by three rows, 85C060, EP600 and EP610, which therefore have the same plane of 2048 bytes
// although their parameter keys and signature flags differ.
constexpr uint32_t kFuses85c060 = 6482;   // also EP600, EP610
// Gives 2176 bytes. That is just over 2048, so the loop goes on to 4096 and the plane becomes
// 8192, nearly four times the fuse bytes.
constexpr uint32_t kFuses85c090 = 17402;  // also EP910
// Gives 401 bytes and a plane of 1024, the same as 85C220: types with different fuse counts can
// share a plane size, so the size does not identify the type.
constexpr uint32_t kFuses85c224 = 3204;
// Gives 731 bytes, rounded to 1024, so a plane of 2048.
constexpr uint32_t kFuses85c22v10 = 5848;
// Gives 1715 bytes, rounded to 2048, so a plane of 4096.
constexpr uint32_t kFuses5ac312 = 13713;
// The largest count in this list: 5937 bytes, rounded to 8192, so a plane of 16384. Its row is
// JEDEC-only and passes features 0, so it has no lock bit, unlike most PLD rows.
constexpr uint32_t kFuses5ac324 = 47493;
// Gives 5312 bytes and, like 5AC324, a plane of 16384. Both rows that use it are JEDEC-only and
// have no identification bytes.
constexpr uint32_t kFuses5c180 = 42490;  // also EP1800
// Shared by the AMD and Atmel versions of the 16V8, each with a plane of 1024 bytes. The rows are
// told apart by parameter key and by the start of the name.
constexpr uint32_t kFuses16v8 = 2194;    // ATF16V8, PALCE16V8
// Gives 339 bytes, which also rounds to 512, so the plane is 1024 as for the 16V8.
constexpr uint32_t kFusesAtf20v8 = 2706;
// Ties the formula to a worked case at compile time: 6482 fuses are 811 bytes, rounded to 1024 and
// doubled to 2048. A change to the rounding or to the factor that breaks this case stops the
// build.
static_assert(segmentPlane(kFuses85c060) == 2048);
// 85C508 and 85C960: 256 fuses on 32 byte offsets of their small-PLD mapping.
constexpr uint32_t kPlaneSmall = 32;
// EPM7064: the highest offset of its address function, the encoded 3-fuse
// groups included, is 9279.
constexpr uint32_t kPlaneEpm7064 = 9280;

// Electrically erasable PLDs: blank fuses read as ones, one security bit.
constexpr uint16_t kEePldFeatures = lockBits(1) | kEraseWhole;

// A row's position is the index that findDeviceByName returns and deviceMatches takes, so
// inserting a row shifts the indices after it. The grouping by maker is for the reader: filters
// compare the fields of each row. Siemens has a place in the maker list but no row, so filtering
// by it counts 0 devices. Names must be unique without regard to case, because the search stops at
// the first match. Before adding a name, check it against kFragments, and for a PIC against the
// PIC configuration table.
constexpr DeviceRecord kDevices[] = {
    // ===================================================== Russia
    // PROM
    prom("155RE3", 32, 8, "re3", "155re3"),
    prom("556RT4", 256, 4, "rt4", "556rt4"),
    prom("556RT4A", 256, 4, "rt4", "556rt4"),
    prom("556RT5", 512, 8, "rt5", "556rt5", kBlankOnes),
    prom("556RT6", 2 * K, 8, "rt6", "556rt6", kBlankOnes),
    prom("556RT7", 2 * K, 8, "rt7", "556rt7", kBlankOnes),
    prom("556RT7A", 2 * K, 8, "rt7", "556rt7", kBlankOnes),
    prom("556RT9A", 1 * K, 8, "rt9", "556rt9"),
    prom("556RT9B", 1 * K, 8, "rt9", "556rt9"),
    prom("556RT10A", 4 * K, 8, "r10", "556rt10"),
    prom("556RT10B", 4 * K, 8, "r10", "556rt10"),
    prom("556RT11", 256, 4, "r11", "556rt11"),
    prom("556RT12", 1 * K, 4, "r12", "556rt12"),
    prom("556RT13", 1 * K, 4, "r13", "556rt13"),
    prom("556RT14", 2 * K, 4, "r14", "556rt14"),
    prom("556RT15", 2 * K, 4, "r15", "556rt15"),
    prom("556RT16", 8 * K, 8, "r16", "556rt16"),
    prom("556RT161", 8 * K, 8, "161", "556rt16"),
    prom("556RT17", 512, 8, "r17", "556rt17"),
    prom("556RT18", 2 * K, 8, "r18", "556rt18"),
    prom("556RT20", 1 * K, 8, "r20", "556rt20"),
    prom("541RT1", 256, 4, "rt1", "541rt1"),
    prom("541RT2", 2 * K, 8, "rt2", "541rt2"),
    prom("1608RT1", 8 * K, 8, "rt1", "1608rt1"),
    prom("1623RT1", 8 * K, 8, "rt1", "1623rt1"),
    prom("1623RT2", 16 * K, 8, "rt2", "1623rt2"),
    // EPROM: no electronic signature; 573RF3 carries a device-code byte.
    eprom8("573RF2", 2 * K, "rf2", "2716", kRussia, 0),
    row("573RF3", 8 * K, "rf3", 16, kBlankOnes | configPairs(1), 0, "573rf3", kRussia, kEprom, kCatEprom),
    eprom8("573RF5", 2 * K, "rf5", "2716", kRussia, 0),
    eprom8("573RF4", 8 * K, "rf4", "2764", kRussia, 0),
    eprom8("573RF6", 8 * K, "rf6", "2764", kRussia, 0),
    eprom8("573RF7", 32 * K, "rf7", "27256", kRussia, 0),
    eprom8("573RF8", 32 * K, "rf8", "27256", kRussia, 0),
    // EEPROM: 1801RR1 is word-wide and has a device-code byte.
    row("1801RR1", 4 * K, "rr1", 16, kBlankOnes | configPairs(1), kEraseWhole, "1801rr1", kRussia, kEeprom, kCatEeprom),
    eeprom("558RR2", 2 * K, "rr2", "558rr2", kRussia),
    eeprom("573RR2", 2 * K, "rr2", "573rr2", kRussia),
    eeprom("558RR3", 8 * K, "rr3", "558rr3", kRussia),
    eeprom("558RR4", 32 * K, "rr4", "558rr4", kRussia),
    eeprom("573RR3", 8 * K, "rr3", "573rr3", kRussia),
    eeprom("1609RR2", 8 * K, "rr2", "1609rr2", kRussia),
    // MICRO
    mcs48("1816WE48", 1 * K, "w48", "8748", kRussia),
    mcs48("573RF10", 2 * K, "r10", "573rf10", kRussia),
    mcs51("1816WE51", 4 * K, "w51", 0, k8751hFeatures, "8751h", kRussia),
    // RAM
    row("537RU10", 2 * K, "u10", 8, kBlankOnes, 0, "537ru10", kRussia, kRam, kCatRam),
    row("537RU17", 8 * K, "u17", 8, kBlankOnes, 0, "537ru17", kRussia, kRam, kCatRam),
    // PLM
    row("556RT1", 1 * K, "jed", 0, 0, 0, "556rt1", kRussia, kPlm, kCatPlm),
    row("556RT2", 1 * K, "jed", 0, 0, 0, "556rt1", kRussia, kPlm, kCatPlm),
    // PAL: the 1556 counterparts of PAL16L8/R4/R6/R8.
    pal20pin("1556HL8", kArrayPal, "1556", kRussia),
    pal20pin("1556HP4", kArrayPal, "1556", kRussia),
    pal20pin("1556HP6", kArrayPal, "1556", kRussia),
    pal20pin("1556HP8", kArrayPal, "1556", kRussia),

    // ===================================================== Altera
    // Configuration EPROMs (EPLD category).
    row("EPC1064", 8 * K, "pof", 8, kBlankOnes | 1, 0, "epc1064", kAltera, kConfigEprom, kCatEpld),
    row("EPC1213", kEpc1213Bytes, "pof", 8, kBlankOnes | 1, 0, "epc1213", kAltera, kConfigEprom, kCatEpld),
    pld("EP300", segmentPlane(kFuses85c220), "jed", 0, 1, lockBits(1), "ep300", kAltera),
    pld("EP600", segmentPlane(kFuses85c060), "jed", kReadsSignature, 1, lockBits(1), "ep600", kAltera),
    pld("EP610", segmentPlane(kFuses85c060), "jed", kReadsSignature, 1, lockBits(1), "ep610-15", kAltera),
    pld("EP910", segmentPlane(kFuses85c090), "jed", kReadsSignature, 1, lockBits(1), "ep910", kAltera),
    pld("EP1800", segmentPlane(kFuses5c180), "jed", 0, kJedecOnly, lockBits(1), "ep1800", kAltera),
    pld("EPM7064LC44", kPlaneEpm7064, "pof", kReadsSignature, kBlankOnes | kJedecOnly | 3, kEePldFeatures, "epm7064a",
        kAltera),
    pld("EPM7064LC68", kPlaneEpm7064, "pof", kReadsSignature, kBlankOnes | kJedecOnly | 3, kEePldFeatures, "epm7064a",
        kAltera),
    pld("EPM7064LC84", kPlaneEpm7064, "pof", kReadsSignature, kBlankOnes | kJedecOnly | 3, kEePldFeatures, "epm7064a",
        kAltera),

    // ===================================================== AMD
    // EPROM
    eprom8("Am27C64", 8 * K, "064", "2764", kAmd),
    eprom8("Am27C128", 16 * K, "128", "27128", kAmd),
    eprom8("Am27C256", 32 * K, "256", "27256", kAmd),
    eprom8("Am27C512", 64 * K, "512", "27512", kAmd),
    eprom8("Am27C010", 128 * K, "010", "27010", kAmd),
    eprom8("Am27C020", 256 * K, "020", "27020", kAmd),
    eprom8("Am27C040", 512 * K, "040", "27040", kAmd),
    eprom8("Am27C080", 1024 * K, "080", "27080", kAmd),
    eprom16("Am27C1024", 64 * K, "024", "271024", kAmd),
    eprom16("Am27C2048", 128 * K, "048", "272048", kAmd),
    eprom16("Am27C4096", 256 * K, "096", "274096", kAmd),
    eprom16("Am27C400", 256 * K, "400", "27c400", kAmd),
    eprom8("Am27LV010", 128 * K, "010", "27lv010", kAmd),
    eprom8("Am27LV020", 256 * K, "020", "27lv020", kAmd),
    eprom8("Am27LV010B", 128 * K, "010", "27lv010", kAmd),
    eprom8("Am27LV020B", 256 * K, "020", "27lv020", kAmd),
    // FLASH
    flash8("Am28F256A", 32 * K, "256", "28f256a", kAmd, kBulkFlash),
    flash8("Am28F512A", 64 * K, "512", "28f512a", kAmd, kBulkFlash),
    flash8("Am28F010A", 128 * K, "010", "28f010a", kAmd, kBulkFlash),
    flash8("Am28F020A", 256 * K, "020", "28f020a", kAmd, kBulkFlash),
    flash8("Am29F010", 128 * K, "010", "29f010", kAmd, kUniformSectors),
    flash8("Am29F040", 512 * K, "040", "29f040", kAmd, kUniformSectors),
    flash16("Am29F100T", 64 * K, "100", "29f100t", kAmd, kBootSectors),
    flash16("Am29F100B", 64 * K, "100", "29f100b", kAmd, kBootSectors),
    flash16("Am29F200T", 128 * K, "200", "29f200t", kAmd, kBootSectors),
    flash16("Am29F200B", 128 * K, "200", "29f200b", kAmd, kBootSectors),
    flash16("Am29F400T", 256 * K, "400", "29f400t", kAmd, kBootSectors),
    flash16("Am29F400B", 256 * K, "400", "29f400b", kAmd, kBootSectors),
    flash16("Am29F400AT", 256 * K, "400", "29f400t", kAmd, kBootSectors),
    flash16("Am29F400AB", 256 * K, "400", "29f400b", kAmd, kBootSectors),
    flash16("Am28F1024", 64 * K, "024", "28f1024", kAmd, kBulkFlash),
    // PAL (PLD kind): no macrocell data, so JEDEC only.
    pld("PALCE16V8H", segmentPlane(kFuses16v8), "jed", 0, kBlankOnes | kJedecOnly | 1, kEePldFeatures, "palce16v8",
        kAmd, kCatPal),
    pld("PALCE16V8Q", segmentPlane(kFuses16v8), "jed", 0, kBlankOnes | kJedecOnly | 1, kEePldFeatures, "palce16v8",
        kAmd, kCatPal),

    // ===================================================== Atmel
    // EPROM
    eprom8("AT27C256R", 32 * K, "256", "27256", kAtmel),
    eprom8("AT27C512R", 64 * K, "512", "27512", kAtmel),
    eprom16("AT27C516", 32 * K, "516", "27c516", kAtmel),
    eprom8("AT27C010", 128 * K, "010", "27010", kAtmel),
    eprom8("AT27C010L", 128 * K, "010", "27010", kAtmel),
    eprom8("AT27C020", 256 * K, "020", "27020", kAtmel),
    eprom8("AT27C040", 512 * K, "040", "27040", kAtmel),
    eprom8("AT27C080", 1024 * K, "080", "27080", kAtmel),
    eprom16("AT27C1024", 64 * K, "024", "271024", kAtmel),
    eprom16("AT27C2048", 128 * K, "048", "272048", kAtmel),
    eprom16("AT27C4096", 256 * K, "096", "274096", kAtmel),
    eprom16("AT27C8192", 512 * K, "192", "278192", kAtmel),
    eprom8("AT27LV256A", 32 * K, "256", "27lv256", kAtmel),
    eprom8("AT27LV512A", 64 * K, "512", "27lv512", kAtmel),
    eprom8("AT27LV010A", 128 * K, "010", "27lv010", kAtmel),
    eprom8("AT27LV020A", 256 * K, "020", "27lv020", kAtmel),
    eprom8("AT27LV040A", 512 * K, "040", "27lv040", kAtmel),
    eprom8("AT27BV256", 32 * K, "256", "27bv256", kAtmel),
    eprom8("AT27BV512", 64 * K, "512", "27bv512", kAtmel),
    eprom8("AT27BV010", 128 * K, "010", "27bv010", kAtmel),
    eprom8("AT27BV020", 256 * K, "020", "27bv020", kAtmel),
    eprom8("AT27BV040", 512 * K, "040", "27bv040", kAtmel),
    eprom16("AT27BV1024", 64 * K, "024", "27bv1024", kAtmel),
    eprom16("AT27BV4096", 256 * K, "096", "27bv4096", kAtmel),
    // EEPROM. AT28C64B is of the FLASH kind: one 8 KiB sector in the sector
    // list and software data protection.
    eeprom("AT28C64", 8 * K, "064", "28c64", kAtmel),
    row("AT28C64B", 8 * K, "64b", 8, kBlankOnes, kEraseSectors | kProtect, "28c64b", kAtmel, kFlash, kCatEeprom),
    eeprom("AT28C256", 32 * K, "256", "28c256", kAtmel),
    eeprom16("AT28C1024", 64 * K, "024", "28c1024", kAtmel),
    // SEEPROM. AT17C serial configuration memories keep their reset polarity in
    // a configuration byte.
    row("AT17C65", 8 * K, "17c", 8, kBlankOnes | configPairs(1), configFamily(5), "17c65", kAtmel, kMcu8751,
        kCatSeeprom),
    row("AT17C128", 16 * K, "17c", 8, kBlankOnes | configPairs(1), configFamily(5), "17c128", kAtmel, kMcu8751,
        kCatSeeprom),
    row("AT17C256", 32 * K, "17c", 8, kBlankOnes | configPairs(1), configFamily(5), "17c256", kAtmel, kMcu8751,
        kCatSeeprom),
    serial8("AT24C01", 128, "001", "24c01", kAtmel),
    serial8("AT24C01A", 128, "001", "24c01a", kAtmel),
    serial8("AT24C04", 512, "004", "24c04", kAtmel),
    serial8("AT24C08", 1 * K, "008", "24c08", kAtmel),
    serial8("AT24C16", 2 * K, "016", "24c16", kAtmel),
    serial8("AT24C32", 4 * K, "032", "24c32", kAtmel),
    serial8("AT24C64", 8 * K, "064", "24c64", kAtmel),
    serial8("AT24C256", 32 * K, "256", "24c256", kAtmel),
    serial8("AT24C512", 64 * K, "512", "24c512", kAtmel),
    serial8("AT25010", 128, "010", "25010", kAtmel),
    serial8("AT25020", 256, "020", "25020", kAtmel),
    serial8("AT25040", 512, "040", "25040", kAtmel),
    serial8("AT25080", 1 * K, "080", "25080", kAtmel),
    serial8("AT25160", 2 * K, "160", "25160", kAtmel),
    serial8("AT25320", 4 * K, "320", "25320", kAtmel),
    serial8("AT25640", 8 * K, "640", "25640", kAtmel),
    serial8("AT25128", 16 * K, "128", "25128", kAtmel),
    serial8("AT25256", 32 * K, "256", "25256", kAtmel),
    serial16("AT93C06", 16, "c06", "93c06", kAtmel),
    serial16("AT93C46", 64, "c46", "93c46", kAtmel),
    serial8("AT93C46A", 128, "46a", "93c46a", kAtmel),
    serial16("AT93C56", 128, "c56", "93c56", kAtmel),
    serial16("AT93C57", 128, "c57", "93c57", kAtmel),
    serial16("AT93C66", 256, "c66", "93c66", kAtmel),
    // FLASH: AT29C page-write parts are of the EEPROM kind.
    eeprom("AT29C256", 32 * K, "256", "29c256", kAtmel, kSignature, kCatFlash),
    eeprom("AT29C512", 64 * K, "512", "29c512", kAtmel, kSignature, kCatFlash),
    eeprom("AT29C010", 128 * K, "010", "29c010", kAtmel, kSignature, kCatFlash),
    eeprom("AT29C020", 256 * K, "020", "29c020", kAtmel, kSignature, kCatFlash),
    eeprom("AT29C040A", 512 * K, "040", "29c040a", kAtmel, kSignature, kCatFlash),
    eeprom16("AT29C1024", 64 * K, "024", "29c1024", kAtmel, kSignature, kCatFlash),
    flash8("AT49F010", 128 * K, "010", "49f010", kAtmel, kBulkFlash),
    flash8("AT49F020", 256 * K, "020", "49f020", kAtmel, kBulkFlash),
    flash8("AT49F040", 512 * K, "040", "49f040", kAtmel, kBulkFlash),
    // MICRO
    mcs51("AT89C1051", 1 * K, "105", 3, kAt89x051Features, "89c1051", kAtmel),
    mcs51("AT89C2051", 2 * K, "205", 3, kAt89x051Features, "89c2051", kAtmel),
    mcs51("AT89C4051", 4 * K, "405", 3, kAt89x051Features, "89c4051", kAtmel),
    mcs51("AT89C51", 4 * K, "051", 3, kAt89Features, "89c51", kAtmel),
    mcs51("AT89LV51", 4 * K, "051", 3, kAt89Features, "89c51", kAtmel),
    mcs51("AT89C52", 8 * K, "052", 3, kAt89Features, "89c52", kAtmel),
    mcs51("AT89LV52", 8 * K, "052", 3, kAt89Features, "89c52", kAtmel),
    configured("AT89S53", 12 * K, "053", 2, kAt89sFeatures, 4, "89s53", kAtmel),
    configured("AT89LS53", 12 * K, "053", 2, kAt89sFeatures, 4, "89s53", kAtmel),
    mcs51("AT89C55", 20 * K, "055", 3, kAt89Features, "89c55", kAtmel),
    mcs51("AT89C55WD", 20 * K, "055", 3, kAt89Features, "89c55wd", kAtmel),
    configured("AT89S8252", avr(8 * K, 2 * K), "252", 2, kAt89sFeatures, 4, "89s8252", kAtmel),
    configured("AT89LS8252", avr(8 * K, 2 * K), "252", 2, kAt89sFeatures, 4, "89s8252", kAtmel),
    configured("AT90S2323", avr(2 * K, 128), "hex", 3, kAvrFeatures, 3, "90s2323", kAtmel),
    configured("AT90S1200", avr(1 * K, 64), "hex", 3, kAvrFeatures, 3, "90s1200", kAtmel),
    configured("AT90S2313", avr(2 * K, 128), "hex", 3, kAvrFeatures, 6, "90s2313", kAtmel),
    configured("AT90S2333", avr(2 * K, 128), "hex", 3, kAvrFeatures, 10, "90s2333", kAtmel),
    configured("AT90LS2333", avr(2 * K, 128), "hex", 3, kAvrFeatures, 10, "90s2333", kAtmel),
    configured("AT90S4433", avr(4 * K, 256), "hex", 3, kAvrFeatures, 10, "90s4433", kAtmel),
    configured("AT90LS4433", avr(4 * K, 256), "hex", 3, kAvrFeatures, 10, "90s4433", kAtmel),
    configured("AT90S4414", avr(4 * K, 256), "hex", 3, kAvrFeatures, 6, "90s4414", kAtmel),
    configured("AT90S8515", avr(8 * K, 512), "hex", 3, kAvrFeatures, 6, "90s8515", kAtmel),
    configured("ATmega603", avr(64 * K, 2 * K), "hex", 3, kAvrFeatures, 9, "atmega603p", kAtmel),
    configured("ATmega603L", avr(64 * K, 2 * K), "hex", 3, kAvrFeatures, 9, "atmega603p", kAtmel),
    configured("ATmega603 (S)", avr(64 * K, 2 * K), "hex", 3, kAvrFeatures, 9, "atmega603s", kAtmel),
    configured("ATmega603L(S)", avr(64 * K, 2 * K), "hex", 3, kAvrFeatures, 9, "atmega603s", kAtmel),
    configured("ATmega103", avr(128 * K, 4 * K), "hex", 3, kAvrFeatures, 9, "atmega103p", kAtmel),
    configured("ATmega103L", avr(128 * K, 4 * K), "hex", 3, kAvrFeatures, 9, "atmega103p", kAtmel),
    configured("ATmega103 (S)", avr(128 * K, 4 * K), "hex", 3, kAvrFeatures, 9, "atmega103s", kAtmel),
    configured("ATmega103L(S)", avr(128 * K, 4 * K), "hex", 3, kAvrFeatures, 9, "atmega103s", kAtmel),
    // PAL (PLD kind), JEDEC only.
    pld("ATF16V8", segmentPlane(kFuses16v8), "jed", 0, kBlankOnes | kJedecOnly | 1, kEePldFeatures, "atf16v8", kAtmel,
        kCatPal),
    pld("ATF20V8", segmentPlane(kFusesAtf20v8), "jed", 0, kBlankOnes | kJedecOnly | 1, kEePldFeatures, "atf20v8",
        kAtmel, kCatPal),

    // ===================================================== Dallas
    row("62256", 32 * K, "256", 8, kBlankOnes, 0, "62256", kDallas, kRam, kCatRam),
    // Non-volatile SRAM: of the EEPROM kind, so blank blocks are skipped when
    // programming after an erase.
    eeprom("DS1230", 32 * K, "256", "ds1230", kDallas, 0, kCatRam),

    // ===================================================== Intel
    // EPROM: the NMOS 2716/2732 have no electronic signature.
    eprom8("2716", 2 * K, "716", "2716", kIntel, 0),
    eprom8("2732", 4 * K, "732", "2732", kIntel, 0),
    eprom8("2764", 8 * K, "764", "2764", kIntel),
    eprom8("27128", 16 * K, "128", "27128", kIntel),
    eprom8("27256", 32 * K, "256", "27256", kIntel),
    eprom8("27512", 64 * K, "512", "27512", kIntel),
    eprom8("27C64", 8 * K, "064", "2764", kIntel),
    eprom8("27C128", 16 * K, "128", "27128", kIntel),
    eprom8("27C256", 32 * K, "256", "27256", kIntel),
    eprom8("27C512", 64 * K, "512", "27512", kIntel),
    eprom8("27C010", 128 * K, "010", "27010", kIntel),
    eprom8("27C020", 256 * K, "020", "27020", kIntel),
    eprom8("27C040", 512 * K, "040", "27040", kIntel),
    eprom8("27C080", 1024 * K, "080", "27080", kIntel),
    eprom8("27C100", 128 * K, "100", "27010", kIntel),
    eprom16("27C1024", 64 * K, "024", "271024", kIntel),
    eprom16("27C2048", 128 * K, "048", "272048", kIntel),
    eprom16("27C4096", 256 * K, "096", "274096", kIntel),
    // FLASH
    flash8("28F256", 32 * K, "256", "28f256", kIntel, kBulkFlash),
    flash8("28F512", 64 * K, "512", "28f512", kIntel, kBulkFlash),
    flash8("28F010", 128 * K, "010", "28f010", kIntel, kBulkFlash),
    flash8("28F020", 256 * K, "020", "28f020", kIntel, kBulkFlash),
    flash8("28F008SA", 1024 * K, "f08", "28f008sa", kIntel, kIntelBlocks),
    flash8("28F016SA", 2048 * K, "f16", "28f016sa", kIntel, kIntelBlocks),
    flash8("28F001BX/T", 128 * K, "001", "28f001bx", kIntel, kIntelBlocks),
    flash8("28F001BX/B", 128 * K, "001", "28f001bx", kIntel, kIntelBlocks),
    flash8("28F002BX/T", 256 * K, "002", "28f002bx", kIntel, kIntelBlocks),
    flash8("28F002BX/B", 256 * K, "002", "28f002bx", kIntel, kIntelBlocks),
    flash16("28F200BX/T", 128 * K, "200", "28f200bx", kIntel, kIntelBlocks),
    flash16("28F200BX/B", 128 * K, "200", "28f200bx", kIntel, kIntelBlocks),
    flash8("28F004BX/T", 512 * K, "004", "28f004bx", kIntel, kIntelBlocks),
    flash8("28F004BX/B", 512 * K, "004", "28f004bx", kIntel, kIntelBlocks),
    flash16("28F400BX/T", 256 * K, "400", "28f400bx", kIntel, kIntelBlocks),
    flash16("28F400BX/B", 256 * K, "400", "28f400bx", kIntel, kIntelBlocks),
    flash16("28F800BX/T", 512 * K, "800", "28f800bx", kIntel, kIntelBlocks),
    flash16("28F800BX/B", 512 * K, "800", "28f800bx", kIntel, kIntelBlocks),
    // MICRO: MCS-48 ("(RO)" parts are mask-ROM parts that can only be read).
    mcs48("8741", 1 * K, "741", "8741"),
    mcs48("8748", 1 * K, "748", "8748"),
    mcs48("8741A", 1 * K, "741", "8741a"),
    mcs48("8742", 2 * K, "742", "8742"),
    mcs48("8748H", 1 * K, "748", "8748h"),
    mcs48("8749H", 2 * K, "749", "8749h"),
    mcs48("8048  (RO)", 1 * K, "048", "8048"),
    mcs48("8048H (RO)", 1 * K, "048", "8048h"),
    mcs48("8049  (RO)", 2 * K, "049", "8049"),
    mcs48("8050  (RO)", 4 * K, "050", "8050"),
    mcs48("8755", 2 * K, "755", "8755"),
    // MCS-51
    mcs51("8744H", 4 * K, "744", 0, k8751hFeatures, "8744h", kIntel),
    mcs51("8751H", 4 * K, "751", 0, k8751hFeatures, "8751h", kIntel),
    mcs51("8751BH", 4 * K, "751", kSignature, k8751bhFeatures, "8751bh", kIntel),
    mcs51("8752BH", 8 * K, "752", kSignature, k8751bhFeatures, "8752bh", kIntel),
    mcs51("87C51", 4 * K, "c51", 3, k87c51Features, "87c51", kIntel),
    mcs51("87C52", 8 * K, "c52", 3, k87c51Features, "87c52", kIntel),
    mcs51("87C54", 16 * K, "c54", 3, k87c51Features, "87c54", kIntel),
    mcs51("87C58", 32 * K, "c58", 3, k87c51Features, "87c58", kIntel),
    mcs51("87C51FA", 8 * K, "51a", 3, k87c51Features, "87c52", kIntel),
    mcs51("87C51FB", 16 * K, "51b", 3, k87c51Features, "87c54", kIntel),
    mcs51("87C51FC", 32 * K, "51c", 3, k87c51Features, "87c58", kIntel),
    mcs51("87C51RA", 8 * K, "5ra", 3, k87c51Features, "87c52", kIntel),
    mcs51("87C51RB", 16 * K, "5rb", 3, k87c51Features, "87c54", kIntel),
    mcs51("87C51RC", 32 * K, "5rc", 3, k87c51Features, "87c58", kIntel),
    mcs51("87C51GB", 8 * K, "5gb", 3, k87c51Features, "87c51gb", kIntel),
    // MCS 151/251: four identification bytes, one configuration pair.
    configured("87C151SA", 8 * K, "15a", 4, kMcs251Features, 2, "87c151sa", kIntel),
    configured("87C151SB", 16 * K, "15b", 4, kMcs251Features, 2, "87c151sb", kIntel),
    configured("87C251SA", 8 * K, "51s", 4, kMcs251Features, 1, "87c251sa", kIntel),
    configured("87C251SB A", 16 * K, "51b", 4, kMcs251Features, 0, "87c251sb", kIntel),
    configured("87C251SB C", 16 * K, "51b", 4, kMcs251Features, 1, "87c251sb", kIntel),
    configured("87C251SP", 8 * K, "51p", 4, kMcs251Features, 1, "87c251sp", kIntel),
    configured("87C251SQ", 16 * K, "51q", 4, kMcs251Features, 1, "87c251sq", kIntel),
    // MCS-96
    mcs196("87C196KB", 8 * K, "87c196kb"),
    mcs196("87C196KC", 16 * K, "87c196kc"),
    mcs196("87C196KD", 32 * K, "87c196kd"),
    mcs196("87C196JQ", 12 * K, "87c196jq"),
    mcs196("87C196JR", 16 * K, "87c196jr"),
    mcs196("87C196KQ", 12 * K, "87c196kq"),
    mcs196("87C196KR", 16 * K, "87c196kr"),
    mcs196("87C196KT", 32 * K, "87c196kt"),
    mcs196("87C196MC", 16 * K, "87c196mc"),
    mcs196("87C196MD", 16 * K, "87c196md"),
    mcs196("87C196NQ", 12 * K, "87c196nq"),
    mcs196("87C196NT", 32 * K, "87c196nt"),
    // EPLD. Types with macrocell data open in the PLD editor; the rest are
    // JEDEC only. Identification bytes follow each type's ident list.
    pld("85C220", segmentPlane(kFuses85c220), "jed", 0, 1, lockBits(1), "85c220", kIntel),
    pld("85C224", segmentPlane(kFuses85c224), "jed", 0, 1, lockBits(1), "85c224", kIntel),
    pld("85C060", segmentPlane(kFuses85c060), "jed", 0, 1, lockBits(1), "85c060", kIntel),
    pld("85C090", segmentPlane(kFuses85c090), "jed", 0, 2, lockBits(1), "85c090", kIntel),
    pld("85C22V10", segmentPlane(kFuses85c22v10), "jed", 0, 2, lockBits(1), "85c22v10", kIntel),
    pld("5AC312", segmentPlane(kFuses5ac312), "jed", 0, 1, lockBits(1), "5ac312", kIntel),
    pld("5C180", segmentPlane(kFuses5c180), "jed", 0, kJedecOnly, lockBits(1), "5c180", kIntel),
    pld("5AC324", segmentPlane(kFuses5ac324), "jed", 0, kJedecOnly | 2, 0, "5ac324", kIntel),
    pld("85C508", kPlaneSmall, "jed", 0, kJedecOnly | 1, 0, "85c508", kIntel),
    pld("85C960", kPlaneSmall, "jed", 0, kJedecOnly | 1, 0, "85c960", kIntel),

    // ===================================================== ITT
    serial16("NVM3060", 256, "nvm", "nvm3060", kItt),

    // ===================================================== Macronix
    flash8("MX28F1000PL", 128 * K, "100", "mx28f1000", kMacronix, kBulkFlash),
    flash8("MX28F1000PPC", 128 * K, "100", "mx28f1000", kMacronix, kBulkFlash),
    flash8("MX28F2000PPC", 256 * K, "200", "mx28f2000", kMacronix, kBulkFlash),

    // ===================================================== Microchip
    // EEPROM
    eeprom("28C16A", 2 * K, "c16", "28c16a", kMicrochip),
    eeprom("28C17A", 2 * K, "c17", "28c16a", kMicrochip),
    eeprom("2864", 8 * K, "864", "2864", kMicrochip),
    eeprom("28C64", 8 * K, "c64", "28c64", kMicrochip),
    eeprom("28C256", 32 * K, "256", "28c256", kMicrochip),
    eeprom("28C010", 128 * K, "010", "28c010", kMicrochip),
    eeprom("28C020", 256 * K, "020", "28c020", kMicrochip),
    eeprom("28C040", 512 * K, "040", "28c040", kMicrochip),
    // SEEPROM
    serial8("24C01A", 128, "001", "24c01a", kMicrochip),
    serial8("24LC01B", 128, "001", "24c01a", kMicrochip),
    serial8("24AA01", 128, "001", "24c01a", kMicrochip),
    serial8("24C02A", 256, "002", "24c02a", kMicrochip),
    serial8("24LC02B", 256, "002", "24c02a", kMicrochip),
    serial8("24AA02", 256, "002", "24c02a", kMicrochip),
    serial8("24C04A", 512, "004", "24c04a", kMicrochip),
    serial8("24LC04B", 512, "004", "24c04a", kMicrochip),
    serial8("24AA04", 512, "004", "24c04a", kMicrochip),
    serial8("24C08B", 1 * K, "008", "24c08b", kMicrochip),
    serial8("24LC08B", 1 * K, "008", "24c08b", kMicrochip),
    serial8("24AA08", 1 * K, "008", "24c08b", kMicrochip),
    serial8("24C16B", 2 * K, "016", "24c16b", kMicrochip),
    serial8("24LC16B", 2 * K, "016", "24c16b", kMicrochip),
    serial8("24AA16", 2 * K, "016", "24c16b", kMicrochip),
    serial8("24C32", 4 * K, "032", "24c32", kMicrochip),
    serial8("24LC32", 4 * K, "032", "24c32", kMicrochip),
    serial8("24C65", 8 * K, "065", "24c65", kMicrochip),
    serial8("24LC65", 8 * K, "065", "24c65", kMicrochip),
    serial8("24AA65", 8 * K, "065", "24c65", kMicrochip),
    serial8("85C72", 128, "c72", "85c72", kMicrochip),
    serial8("85C82", 256, "c82", "85c82", kMicrochip),
    serial8("85C92", 512, "c92", "85c92", kMicrochip),
    serial16("93C06", 16, "c06", "93c06", kMicrochip),
    serial16("93C46", 64, "c46", "93c46", kMicrochip),
    serial16("93C56", 128, "c56", "93c56", kMicrochip),
    serial16("93LCS56", 128, "c56", "93lcs56", kMicrochip),
    serial16("93C66", 256, "c66", "93c66", kMicrochip),
    serial16("93LCS66", 256, "c66", "93lcs66", kMicrochip),
    // MICRO: PIC. The windowed/OTP parts have no Erase; the EEPROM and flash
    // parts are erased as a whole.
    pic12bit("PIC12C508", 512, "pic12c5xx"),
    pic12bit("PIC12C509", 1 * K, "pic12c5xx"),
    pic14bit("PIC12C671", 1 * K, "pic12c67x"),
    pic14bit("PIC12C672", 2 * K, "pic12c67x"),
    pic14bit("PIC12CE673", 1 * K, "pic12c67x"),
    pic14bit("PIC12CE674", 2 * K, "pic12c67x"),
    pic14bit("PIC14000", 4 * K, "pic14000"),
    pic12bit("PIC16C505", 1 * K, "pic16c505"),
    pic12bit("PIC16C54", 512, "pic16c5x"),
    pic14bit("PIC16C554", 512, "pic16cxx"),
    pic14bit("PIC16C556", 1 * K, "pic16cxx"),
    pic14bit("PIC16C558", 2 * K, "pic16cxx"),
    pic12bit("PIC16C55", 512, "pic16c5x"),
    pic12bit("PIC16C56", 1 * K, "pic16c5x"),
    pic12bit("PIC16C57", 2 * K, "pic16c5x"),
    pic12bit("PIC16C58", 2 * K, "pic16c5x"),
    pic14bit("PIC16C61", 1 * K, "pic16cxx"),
    pic14bit("PIC16C62", 2 * K, "pic16cxx"),
    pic14bit("PIC16C62A", 2 * K, "pic16cxx"),
    pic14bit("PIC16C620", 512, "pic16cxx"),
    pic14bit("PIC16C621", 1 * K, "pic16cxx"),
    pic14bit("PIC16C622", 2 * K, "pic16cxx"),
    pic14bit("PIC16C63", 4 * K, "pic16cxx"),
    pic14bit("PIC16C64", 2 * K, "pic16cxx"),
    pic14bit("PIC16C64A", 2 * K, "pic16cxx"),
    pic14bit("PIC16C642", 4 * K, "pic16cxx"),
    pic14bit("PIC16C65", 4 * K, "pic16cxx"),
    pic14bit("PIC16C65A", 4 * K, "pic16cxx"),
    pic14bit("PIC16C662", 4 * K, "pic16cxx"),
    pic14bit("PIC16C71", 1 * K, "pic16cxx"),
    pic14bit("PIC16C710", 512, "pic16cxx"),
    pic14bit("PIC16C711", 1 * K, "pic16cxx"),
    pic14bit("PIC16C715", 2 * K, "pic16cxx"),
    pic14bit("PIC16C72", 2 * K, "pic16cxx"),
    pic14bit("PIC16C73", 4 * K, "pic16cxx"),
    pic14bit("PIC16C73A", 4 * K, "pic16cxx"),
    pic14bit("PIC16C74", 4 * K, "pic16cxx"),
    pic14bit("PIC16C74A", 4 * K, "pic16cxx"),
    pic14bit("PIC16C76", 8 * K, "pic16cxx"),
    pic14bit("PIC16C77", 8 * K, "pic16cxx"),
    pic14bit("PIC16C84", 1 * K, "pic84", kEraseWhole),
    pic14bit("PIC16F83", 512, "picf84", kEraseWhole),
    pic14bit("PIC16F84", 1 * K, "picf84", kEraseWhole),
    pic14bit("PIC16F873", 4 * K, "picf87x", kEraseWhole),
    pic14bit("PIC16F874", 4 * K, "picf87x", kEraseWhole),
    pic14bit("PIC16F876", 8 * K, "picf87x", kEraseWhole),
    pic14bit("PIC16F877", 8 * K, "picf87x", kEraseWhole),
    pic17("PIC17C42", 2 * K, "pic17c4x"),
    pic17("PIC17C43", 4 * K, "pic17c4x"),
    pic17("PIC17C44", 8 * K, "pic17c4x"),
    pic17("PIC17C752", 8 * K, "pic17c7xx"),
    pic17("PIC17C756", 16 * K, "pic17c7xx"),
    pic17("PIC17C756A", 16 * K, "pic17c7xx"),
    pic17("PIC17C762", 8 * K, "pic17c7xx"),
    pic17("PIC17C766", 16 * K, "pic17c7xx"),

    // ===================================================== Philips
    mcs51("87C550", 4 * K, "550", 3, k87c51Features, "87c550", kPhilips),

    // ===================================================== SGS-Thomson
    // EPROM
    eprom8("M2716", 2 * K, "716", "2716", kSgs, 0),
    eprom8("M2732A", 4 * K, "732", "2732", kSgs, 0),
    eprom8("M2764A", 8 * K, "764", "2764", kSgs),
    eprom8("M27128A", 16 * K, "128", "27128", kSgs),
    eprom8("M27256", 32 * K, "256", "27256", kSgs),
    eprom8("M27512", 64 * K, "512", "27512", kSgs),
    eprom8("M27C64A", 8 * K, "064", "2764", kSgs),
    eprom8("M27C256B", 32 * K, "256", "27256", kSgs),
    eprom8("M27C512", 64 * K, "512", "27512", kSgs),
    eprom8("M27C101", 128 * K, "101", "27010", kSgs),
    eprom8("M27C1001", 128 * K, "001", "27010", kSgs),
    eprom8("M27C2001", 256 * K, "001", "27020", kSgs),
    eprom8("M27C4001", 512 * K, "001", "27040", kSgs),
    eprom8("M27C405", 512 * K, "405", "27c405", kSgs),
    eprom8("M27C801", 1024 * K, "801", "27080", kSgs),
    eprom16("M27C516", 32 * K, "516", "27c516", kSgs),
    eprom16("M27C1024", 64 * K, "024", "271024", kSgs),
    eprom16("M27C202", 128 * K, "202", "272048", kSgs),
    eprom16("M27C4002", 256 * K, "002", "274096", kSgs),
    eprom16("M27C800", 512 * K, "800", "27c800", kSgs),
    eprom16("M27C160", 1024 * K, "160", "27c160", kSgs),
    eprom8("M27V512", 64 * K, "512", "27v512", kSgs),
    eprom8("M27V101", 128 * K, "101", "27v101", kSgs),
    eprom8("M27V201", 256 * K, "201", "27v201", kSgs),
    eprom8("M27V401", 512 * K, "401", "27v401", kSgs),
    eprom8("M27V405", 512 * K, "405", "27v405", kSgs),
    eprom16("M27V402", 256 * K, "402", "27v402", kSgs),
    eprom16("M27V800", 512 * K, "800", "27v800", kSgs),
    eprom8("M27W512", 64 * K, "512", "27w512", kSgs),
    eprom8("M27W101", 128 * K, "101", "27w101", kSgs),
    eprom8("M27W201", 256 * K, "201", "27w201", kSgs),
    eprom8("M27W401", 512 * K, "401", "27w401", kSgs),
    eprom16("M27W402", 256 * K, "402", "27w402", kSgs),
    eprom8("M87C257", 32 * K, "257", "87c257", kSgs),
    // SEEPROM
    serial16("M93CS46", 64, "c46", "93cs46", kSgs),

    // ===================================================== SST
    eeprom("PH29EE010", 128 * K, "010", "29ee010", kSst, kSignature),
    eeprom("PH29EE020", 256 * K, "020", "29ee020", kSst, kSignature),

    // ===================================================== Texas
    // 20-pin PALs: the four array PALs, then the JEDEC-only ones.
    pal20pin("PAL16L8", kArrayPal, "pal16", kTexas),
    pal20pin("PAL16R4", kArrayPal, "pal16", kTexas),
    pal20pin("PAL16R6", kArrayPal, "pal16", kTexas),
    pal20pin("PAL16R8", kArrayPal, "pal16", kTexas),
    pal20pin("PAL10H8", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL12H6", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL14H4", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL16H2", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL16C1", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL10L8", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL12L6", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL14L4", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL16L2", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL16X4", kJedecOnly, "pal16", kTexas),
    pal20pin("PAL16A4", kJedecOnly, "pal16", kTexas),
    // 24-pin PALs
    pal24pin("PAL12L10"),
    pal24pin("PAL14L8"),
    pal24pin("PAL16L6"),
    pal24pin("PAL18L4"),
    pal24pin("PAL20L2"),
    pal24pin("PAL20L8"),
    pal24pin("PAL20L10"),
    pal24pin("PAL20C1"),
    pal24pin("PAL20X4"),
    pal24pin("PAL20X8"),
    pal24pin("PAL20X10"),
    pal24pin("PAL20R4"),
    pal24pin("PAL20R6"),
    pal24pin("PAL20R8"),

    // ===================================================== Toshiba
    serial16("TC89101P", 64, "101", "tc89101", kToshiba),
    serial16("TC89102P", 128, "102", "tc89102", kToshiba),

    // ===================================================== Winbond
    // Electrically erasable EPROMs carry a signature like EPROMs do.
    eeprom("W27E257", 32 * K, "257", "w27e257", kWinbond, kSignature),
    eeprom("W27E512", 64 * K, "512", "w27e512", kWinbond, kSignature),
    eeprom("W27C512", 64 * K, "512", "w27c512", kWinbond, kSignature),
    eeprom("W27C010", 128 * K, "010", "w27c010", kWinbond, kSignature),
    eeprom("W29EE011", 128 * K, "011", "w29ee011", kWinbond, kSignature),

    // ===================================================== Xicor
    serial16("X24C44", 16, "c44", "x24c44", kXicor),
    serial8("X25C02", 256, "c02", "x25c02", kXicor),

    // ===================================================== Zilog
    // Options: EPROM protect, RAM protect, RC oscillator, 4k ROM, low noise.
    z86("Z86E03", 512, "z03", kZ86EpromProtect | kZ86RcOscillator | kZ86LowNoise, "z86e03"),
    z86("Z86E04", 1 * K, "z04", kZ86EpromProtect | kZ86RcOscillator | kZ86LowNoise, "z86e04"),
    z86("Z86E06", 1 * K, "z06", kZ86EpromProtect | kZ86RcOscillator | kZ86LowNoise, "z86e06"),
    z86("Z86E07", 2 * K, "z07", kZ86EpromProtect | kZ86RcOscillator | kZ86LowNoise, "z86e07"),
    z86("Z86E08", 2 * K, "z08", kZ86EpromProtect | kZ86RcOscillator | kZ86LowNoise, "z86e08"),
    z86("Z86E21", 8 * K, "z21", kZ86EpromProtect | kZ86RamProtect | kZ86Rom4k, "z86e21"),
    z86("Z86E22", 16 * K, "z22", kZ86EpromProtect | kZ86RamProtect, "z86e22"),
    z86("Z86E23", 8 * K, "z23", kZ86EpromProtect | kZ86RamProtect, "z86e23"),
    z86("Z86E30", 4 * K, "z30", kZ86EpromProtect | kZ86RamProtect | kZ86RcOscillator, "z86e30"),
    z86("Z86E31", 2 * K, "z31", kZ86EpromProtect | kZ86RamProtect | kZ86RcOscillator, "z86e31"),
    z86("Z86E40", 4 * K, "z40", kZ86EpromProtect | kZ86RamProtect | kZ86RcOscillator, "z86e40"),
};

// Adding or removing a row stops the build until kDeviceCount is changed with it. The check covers
// the number of rows alone; a wrong size, a duplicate name or a row in the wrong group passes.
static_assert(std::size(kDevices) == kDeviceCount, "the device table holds 466 rows");

}  // namespace

// Returns a view of the static array without copying it. The rows exist for the whole run of the
// program, so a reference to one, or to its name, stays valid after the span is gone. The
// look-ups, filters and counts in this namespace reach the rows through this function, since
// kDevices itself is private to this source.
std::span<const DeviceRecord> deviceTable() { return kDevices; }

}  // namespace rz
