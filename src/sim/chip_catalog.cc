#include <algorithm>
#include <cstring>
#include <vector>

#include "core/device_family.h"
#include "core/device_table.h"
#include "core/device_table_bits.h"
#include "logic/family_tables.h"
#include "sim/chip_model.h"

namespace rz {
namespace {

// Manufacturer byte of the identification, by DeviceRecord::manufacturer.
constexpr uint8_t kMakerCode[18] = {
    0x75,  // Russia
    0x6E,  // Altera
    0x01,  // AMD
    0x1E,  // Atmel (the code its microcontroller signatures carry)
    0x3E,  // Dallas
    0x89,  // Intel
    0x2F,  // ITT
    0xC2,  // Macronix
    0x29,  // Microchip
    0x15,  // Philips
    0x20,  // SGS-Thomson
    0xC1,  // Siemens
    0xBF,  // SST
    0x97,  // Texas
    0x98,  // Toshiba
    0xDA,  // Winbond
    0x37,  // Xicor
    0x5D,  // Zilog
};

struct KnownCodes {
  const char* name;
  uint8_t codes[3];
};
// Device codes of parts whose codes people look for; others get codes made
// from their names, stable from run to run.
constexpr KnownCodes kKnown[] = {
    {"AT89C51", {0x51, 0xFF, 0x00}},   {"AT89C52", {0x52, 0xFF, 0x00}},   {"AT89C55", {0x55, 0xFF, 0x00}},
    {"AT89C1051", {0x11, 0xFF, 0x00}}, {"AT89C2051", {0x21, 0xFF, 0x00}}, {"AT89C4051", {0x41, 0xFF, 0x00}},
    {"AT89S8252", {0x72, 0x00, 0x00}}, {"AT89S53", {0x53, 0x00, 0x00}},   {"27C256", {0x8C, 0x00, 0x00}},
    {"27C512", {0x0D, 0x00, 0x00}},    {"Am29F040", {0xA4, 0x00, 0x00}},  {"28F008SA", {0xA2, 0x00, 0x00}},
};

uint8_t nameHash(const char* name, int salt) {
  uint32_t h = 2166136261u + static_cast<uint32_t>(salt);
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  return static_cast<uint8_t>(h >> 8);
}

void putText(std::array<uint8_t, 20>& sig, const char* text, size_t max) {
  for (size_t i = 0; i < max && text[i]; ++i) sig[i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

ChipModel chipModelFor(const DeviceRecord& d, const PicConfigEntry* pic) {
  ChipModel m;
  m.name = d.name;
  m.key = d.parameterKey;
  m.kind = d.kind;
  m.size = d.imageSize;
  m.blank = d.blankOnes() ? 0xFF : 0x00;
  int w = d.dataWidth();
  if (w > 0 && w < 8) {
    m.evenMask = m.oddMask = static_cast<uint8_t>((1u << w) - 1);
  } else if (w > 8) {
    m.oddMask = static_cast<uint8_t>((1u << (w - 8)) - 1);
  }
  const DeviceFamily& family = deviceFamily(d);
  m.rule = family.rewritable ? CellRule::Rewritable : CellRule::OneWay;
  m.erasable = d.eraseMode() != 0;
  m.sectorErase = d.eraseMode() == devbits::kEraseSectors;
  m.itemPerCommand = d.perItem();
  m.sectorMap = flashSectors(d.name, d.imageSize);
  m.optionBits = family.z86Options && d.hasConfigOptions();
  m.fuseMap = family.fuseMap();
  m.securityKey = family.securityKey;
  m.powerOff = family.powerOff;
  m.lockBitCount = d.lockBitCount();
  if (d.keyBlockCode() != 0) m.keyBytes = 16 << d.keyBlockCode();
  if (family.securityKey) m.keyBytes = 16;
  m.configBytes = 2 * d.configPairs();
  if (family.plm()) {
    m.size = std::max<uint32_t>(m.size, 1025);  // words, OR bytes, level byte at 1024
    m.plmWords = true;
  }

  uint8_t maker = d.manufacturer < 18 ? kMakerCode[d.manufacturer] : 0;
  uint8_t codes[3] = {nameHash(d.name, 1), nameHash(d.name, 2), nameHash(d.name, 3)};
  for (const auto& k : kKnown) {
    if (std::strcmp(k.name, d.name) == 0) std::copy(k.codes, k.codes + 3, codes);
  }
  auto& s = m.signature;
  s.fill(0xFF);
  const bool ep600 = hasNameTrait(d.name, NameTrait::Ep600), ep900 = hasNameTrait(d.name, NameTrait::Ep900);
  const bool epm = hasNameTrait(d.name, NameTrait::Epm7064);
  if (family.ident == IdentLayout::Mcs196) {
    // Signature word 8796H, programming Vcc and Vpp codes.
    s[0] = 0x96, s[1] = 0x87, s[2] = 0x0C, s[3] = 0x05;
  } else if (family.ident == IdentLayout::Pld && (ep600 || ep900 || epm)) {
    // PLD signature: an 8-character text, its zero, RevID and the programming
    // designators (erase time, pulse and voltage codes for the EPM7064).
    s.fill(0);
    putText(s, epm ? "EPM7064 " : (ep900 ? "EP910 87" : "EP610 95"), 8);
    s[9] = 0x02;
    s[10] = epm ? 0x05 : (ep900 ? 0xF7 : 0xF3);
    s[11] = epm ? 0x0A : (ep900 ? 0xEF : 0xCF);
    s[12] = 0x03;
  } else if (family.ident == IdentLayout::Pld &&
             (hasNameTrait(d.name, NameTrait::Atmel) || hasNameTrait(d.name, NameTrait::Palce))) {
    // Manufacturer ID row, then the user row.
    putText(s, hasNameTrait(d.name, NameTrait::Atmel) ? "ATMEL   " : "AMD     ", 8);
    std::copy_n(reinterpret_cast<const uint8_t*>("REZOZSIM"), 8, s.begin() + 8);
  } else {
    s[0] = maker;
    int n = std::max(2, d.identBytes());
    for (int i = 1; i < n && i < 4; ++i) s[i] = codes[i - 1];
    if (family.ident == IdentLayout::Mcu8751) {
      int h = d.identBytes() >= 4 ? 8 : 7;
      m.lockByteIndex = h;
      m.configByteIndex = h - 4;
      s[h] = 0x00;
    }
  }

  if (family.ident == IdentLayout::Pld) {
    // The ident list of the PLD type answers the device code, then the
    // manufacturer code; pair-interleaved types give each as low and high
    // byte, and the 5AC324 has bits 6 and 7 of its first byte crossed.
    const int type = familyIndex(pldNames(), d.name);
    const PldRecord& t = pldTable()[static_cast<size_t>(type)];
    const bool pairs = t.pairInterleave != 0;
    int k = 0;
    for (const IdentRecord* r = t.ident; r != nullptr && r->address != 0; ++r, ++k) {
      uint8_t v = (pairs ? k / 2 : k) == 0 ? codes[0] : maker;
      if (pairs && k % 2 == 1) v = 0;
      if (type == kPld5ac324 && k == 0) v = static_cast<uint8_t>((v & 0x3F) | (v & 0x40) << 1 | (v & 0x80) >> 1);
      m.arrayIdent.emplace_back(r->address, v);
    }
  }

  if (family.picAreas) {
    m.arrayTop = d.imageSize & ~0xFu;
    uint8_t idByte = pic ? pic->idArea : 0x40;
    uint8_t eeprom = pic ? pic->eepromSize : 0;
    m.idAddress = static_cast<uint16_t>(idByte << 8);
    m.eepromBytes = static_cast<uint16_t>(std::min(32 * eeprom, 512));
    m.fuseImage = pic != nullptr && pic->configLayout == 1;
  } else {
    m.arrayTop = m.size;
  }
  return m;
}

ChipResolver resolverOver(std::span<const ChipModel> chips) {
  std::vector<ChipModel> list(chips.begin(), chips.end());
  return [list = std::move(list)](std::string_view key) -> std::optional<ChipModel> {
    for (const auto& c : list) {
      if (c.key == key) return c;
    }
    return std::nullopt;
  };
}

}  // namespace rz
