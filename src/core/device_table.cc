// Look-ups over the device table and the PIC configuration table.
#include "core/device_table.h"

#include "core/ascii_case.h"
#include "core/device_family.h"
#include "core/device_table_bits.h"

#include <cstdio>

namespace rz {
namespace {

constexpr ListEntry kCategories[] = {
    {"ALL", 0},   {"PROM", 0}, {"EPROM", 0}, {"EEPROM", 4}, {"SEEPROM", 0}, {"FLASH", 0},
    {"MICRO", 1}, {"RAM", 0},  {"PLM", 2},   {"PAL", 2},    {"EPLD", 3},    {"FPGA", 2},
};
// Checks the number of labels, not their order: a label's position is the category number that the
// filter compares.
static_assert(std::size(kCategories) == devbits::kCategoryCount);

constexpr ListEntry kManufacturers[] = {
    {"ALL", 0},   {"Russia", 0},   {"Altera", 2},    {"AMD", 2},     {"Atmel", 2},       {"Dallas", 2},  {"Intel", 0},
    {"ITT", 0},   {"Macronix", 5}, {"Microchip", 2}, {"Philips", 0}, {"SGS-Thomson", 1}, {"Siemens", 2}, {"SST", 0},
    {"Texas", 2}, {"Toshiba", 2},  {"Winbond", 0},   {"Xicor", 3},   {"Zilog", 0},
};
// One label more than there are makers, because ALL takes position 0 and pushes each maker up by
// one.
static_assert(std::size(kManufacturers) == devbits::kMakerCount + 1);

bool sameName(const char* a, const char* b) { return equalsIgnoringCase(a, b); }

}  // namespace

std::span<const ListEntry> categoryList() { return kCategories; }
std::span<const ListEntry> manufacturerList() { return kManufacturers; }

bool deviceMatches(int index, int categoryFilter, int manufacturerFilter) {
  const auto table = deviceTable();
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return false;
  const DeviceRecord& d = table[static_cast<std::size_t>(index)];
  // Categories in the rows already count from 1, but makers count from 0: Atmel is 3 in a row and
  // 4 as a filter, hence the + 1.
  return (categoryFilter == 0 || categoryFilter == d.category) &&
         (manufacturerFilter == 0 || manufacturerFilter == d.manufacturer + 1);
}

int countDevices(int categoryFilter, int manufacturerFilter) {
  const int n = static_cast<int>(deviceTable().size());
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (deviceMatches(i, categoryFilter, manufacturerFilter)) ++count;
  }
  return count;
}

std::optional<int> findDeviceByName(const char* text) {
  if (text == nullptr) return std::nullopt;
  const auto table = deviceTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The first row with the name wins, so a duplicate further down would not be found.
    if (sameName(table[i].name, text)) return static_cast<int>(i);
  }
  return std::nullopt;
}

int bytesPerWord(const DeviceRecord& d) {
  const int w = d.dataWidth();
  // Rounds up to whole bytes: 4 and 8 bits give 1, and 12 bits give (11 >> 3) + 1 = 2.
  return w > 0 ? ((w - 1) >> 3) + 1 : 0;
}

uint32_t imageStart(const DeviceRecord& d) { return deviceFamily(d).imageBase; }

uint32_t wordCount(const DeviceRecord& d) {
  const int perWord = bytesPerWord(d);
  const uint32_t start = imageStart(d);
  // Keeps the line below from dividing by zero for width 0 and from wrapping below zero in the
  // unsigned subtraction.
  if (perWord == 0 || d.imageSize < start) return 0;
  return (d.imageSize - start) / static_cast<uint32_t>(perWord);
}

uint8_t blankByte(const DeviceRecord& d) { return d.blankOnes() ? 0xFF : 0x00; }

std::string deviceSizeText(const DeviceRecord& d) {
  if (d.dataWidth() <= 0) return {};
  const uint32_t words = wordCount(d);
  char size[24];
  if (words <= 1024) {
    std::snprintf(size, sizeof size, "%5d*%d", static_cast<int>(words), d.dataWidth());
  } else {
    // The division cuts instead of rounding: a 1K-word PIC with its four ID words has 1028 words
    // and shows as "   1k*14".
    std::snprintf(size, sizeof size, "%4dk*%d", static_cast<int>(words / 1024), d.dataWidth());
  }
  return size;
}

int findPicConfig(const char* name) {
  if (name == nullptr) return -1;
  const auto table = picConfigTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The end entry has a null name and must be skipped before the comparison.
    if (table[i].name != nullptr && sameName(table[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace rz
