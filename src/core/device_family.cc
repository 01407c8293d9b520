/*
 * Builds, at compile time, one table of behaviour per device kind, and answers questions about it.
 * The table starts from a common memory-device entry, changes the fields in which a kind differs,
 * and builds the logic kinds on top of the same base. deviceFamily hands out references into the
 * table, and chooseEditor works on such an entry. hasNameTrait is separate: it looks at the
 * device's name alone, through a list of text fragments.
 */
#include "core/device_family.h"

#include <array>
#include <string_view>

#include "core/ascii_case.h"
#include "core/device_table_bits.h"

namespace rz {
namespace {

// Names every field, so a kind that needs something else states it as one assignment in kFamilies.
// A field added to the struct needs its ordinary value here, or it takes its zero value.
constexpr DeviceFamily memory(DeviceKind kind) {
  return DeviceFamily{.kind = kind,
                      .transfer = Transfer::MemoryImage,
                      .ownEditor = EditorKind::Rom,
                      .ident = IdentLayout::Codes,
                      .fuses = FuseFamily::None,
                      .printing = Printing::Image,
                      .parameterLoadAttempts = 3,
                      .imageBase = 0,
                      .startsWithHex = false,
                      .picAreas = false,
                      .securityKey = false,
                      .z86Options = false,
                      .sectorProtection = false,
                      .writesEveryBlock = false,
                      .powerOff = false,
                      .rewritable = false,
                      .pofImage = false};
}

// Starts from the memory entry, so the logic kinds also get three parameter-load attempts and
// image base 0; the fuse table stays None until kFamilies sets it.
constexpr DeviceFamily logic(DeviceKind kind, Transfer transfer, EditorKind editor, Printing printing) {
  DeviceFamily f = memory(kind);
  f.transfer = transfer;
  f.ownEditor = editor;
  f.ident = IdentLayout::FuseMap;
  f.printing = printing;
  return f;
}

constexpr std::array<DeviceFamily, 16> kFamilies = [] {
  std::array<DeviceFamily, 16> t{};
  // Relies on the memory kinds being numbered 0 to 10 without a gap, ending at kRam; the five
  // kinds after it are assigned whole below.
  for (int k = 0; k <= kRam; ++k) t[static_cast<size_t>(k)] = memory(static_cast<DeviceKind>(k));
  t[kEeprom].rewritable = true;
  t[kFlash].sectorProtection = true;
  t[kMcu8751].ident = IdentLayout::Mcu8751;
  t[kMcu87C196].ident = IdentLayout::Mcs196;
  t[kMcu87C196].imageBase = devbits::kMcs196Gap;
  t[kMcu87C196].securityKey = true;
  t[kMcuZ86].z86Options = true;
  t[kConfigEprom].pofImage = true;
  t[kPic].startsWithHex = true;
  t[kPic].picAreas = true;
  t[kRam].parameterLoadAttempts = 20;
  t[kRam].writesEveryBlock = true;
  t[kRam].powerOff = true;
  t[kRam].rewritable = true;
  // PLM words are shown like a plain image by their own editor; the ident
  // record is the plain maker and device code.
  t[kPlm] = logic(kPlm, Transfer::PlmWords, EditorKind::Plm, Printing::Image);
  t[kPlm].ident = IdentLayout::Codes;
  t[kPal20] = logic(kPal20, Transfer::FuseMap, EditorKind::Pal, Printing::ArrayPalOnly);
  t[kPal20].fuses = FuseFamily::Pal16;
  t[kPal24] = logic(kPal24, Transfer::FuseMap, EditorKind::Rom, Printing::None);
  t[kPal24].fuses = FuseFamily::Pal20;
  t[kPld] = logic(kPld, Transfer::FuseMap, EditorKind::Pld, Printing::None);
  t[kPld].fuses = FuseFamily::Pld;
  t[kPld].ident = IdentLayout::Pld;
  t[kOtherFuseMap] = logic(kOtherFuseMap, Transfer::FuseMap, EditorKind::Rom, Printing::Image);
  return t;
}();

struct Fragment {
  NameTrait trait;
  const char* text;
  bool anywhere;  // else at the start of the name
};
// A trait may own several rows, and one match is enough: Sectors28f002 is found in "28F002BX/T"
// through "002" and in "28F200BX/T" through "8f200".
constexpr Fragment kFragments[] = {
    {NameTrait::Atmel, "at", false},           {NameTrait::Palce, "palce", false},
    {NameTrait::Ep600, "ep6", false},          {NameTrait::Ep900, "ep9", false},
    {NameTrait::Epm7064, "epm7064", false},    {NameTrait::EraseRange, "28f008", true},
    {NameTrait::EraseRange, "28f016", true},   {NameTrait::Am29Sectors, "m29f", true},
    {NameTrait::TopBoot, "t", true},           {NameTrait::Mcs196Kb, "87c196kb", true},
    {NameTrait::DeviceCode, "573rf3", true},   {NameTrait::DeviceCode, "1801rr1", true},
    {NameTrait::Sectors8k, "c64b", true},      {NameTrait::Sectors16x8, "010", true},
    {NameTrait::Sectors64x8, "040", true},     {NameTrait::Sectors29f100, "9f100", true},
    {NameTrait::Sectors29f200, "9f200", true}, {NameTrait::Sectors29f400, "9f400", true},
    {NameTrait::Sectors28f001, "001", true},   {NameTrait::Sectors28f002, "002", true},
    {NameTrait::Sectors28f002, "8f200", true}, {NameTrait::Sectors28f004, "004", true},
    {NameTrait::Sectors28f004, "8f400", true}, {NameTrait::Sectors28f800, "8f800", true},
};

}  // namespace

const DeviceFamily& deviceFamily(DeviceKind kind) {
  const auto k = static_cast<size_t>(kind);
  // Kinds above 15 get the last entry instead of reading past the table. The reference stays valid
  // because the table is static; DeviceState keeps a pointer to it.
  return kFamilies[k < kFamilies.size() ? k : static_cast<size_t>(kOtherFuseMap)];
}

EditorKind chooseEditor(const DeviceFamily& family, bool jedecOnly, uint16_t nativeEditors) {
  if (family.memoryImage()) return EditorKind::Rom;
  // A JEDEC-only device wins over the option. The PLM kind is decided here too, since it is not a
  // memory image.
  if (!jedecOnly && nativeEditors != 0) return family.ownEditor;
  return EditorKind::Jedec;
}

bool hasNameTrait(const char* name, NameTrait trait) {
  const std::string_view s(name != nullptr ? name : "");
  for (const Fragment& f : kFragments) {
    if (f.trait != trait) continue;
    if (f.anywhere ? containsIgnoringCase(s, f.text) : startsWithIgnoringCase(s, f.text)) return true;
  }
  return false;
}

}  // namespace rz
