// The 20-pin PAL's map as product terms: cells, term words, the compare with
// the chip's array and the fuse listing.
#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "core/device_state.h"
#include "logic/fuse_map.h"
#include "logic/pal_editor.h"
#include "texts/editors_texts.h"

namespace rz {
namespace {

constexpr char kBar = static_cast<char>(0xB3);
// The chip answers the second-fuse words at 0 and the first-fuse words here.
constexpr uint32_t kFirstWords = 128;
// A term row adds up to this: 2 for the edge, 2 for the label, 4 for the number and its bar, 16 *
// 3 for the cells and 3 for the end.
constexpr int kListingWidth = 59;

// Low byte first: bytes 0x34, 0x12 at offset 2 * t give 0x1234.
uint16_t wordAt(const uint8_t* bytes, int t) { return static_cast<uint16_t>(bytes[2 * t] | bytes[2 * t + 1] << 8); }

}  // namespace

PalArray::PalArray(FuseMap& map, const DeviceState& dev, LogicLink& link, LogicHost& host, const EditorsTexts& texts)
    : map_(map), dev_(dev), link_(link), host_(host), tx_(texts) {}

// Looked up from the device name at each call, so a change of device takes effect without any
// cached state to refresh.
int PalArray::variant() const { return palVariantIndex(dev_.dev_name); }

// The first fuse gives bit 0 and the second bit 1, the coding that setCell, cellChar and the term
// words share.
int PalArray::cell(int t, int k) {
  const uint32_t f = firstFuse(t, k);
  return (map_.testFuse(f) ? 1 : 0) | (map_.testFuse(f + 1) ? 2 : 0);
}

void PalArray::setCell(int t, int k, int value) {
  const uint32_t f = firstFuse(t, k);
  map_.setFuse(value & 1, f);
  map_.setFuse(value & 2, f + 1);
}

// Bits follow the display columns, not the fuse numbers: a cell value of 2 in column 3 sets only
// 0x0008 in second. setTerm is the exact reverse.
PalArray::Term PalArray::term(int t) {
  Term w;
  for (int k = 0; k < kColumns; ++k) {
    const int v = cell(t, k);
    if (v & 1) w.first |= static_cast<uint16_t>(1u << k);
    if (v & 2) w.second |= static_cast<uint16_t>(1u << k);
  }
  return w;
}

void PalArray::setTerm(int t, Term w) {
  for (int k = 0; k < kColumns; ++k) setCell(t, k, ((w.first >> k) & 1) | ((w.second >> k) & 1) << 1);
}

std::string PalArray::cells(Term w) {
  std::string s(kColumns, '.');
  for (int k = 0; k < kColumns; ++k)
    s[static_cast<size_t>(k)] = cellChar(((w.first >> k) & 1) | ((w.second >> k) & 1) << 1);
  return s;
}

bool PalArray::outputEnable(int t) const {
  // The names hold two characters a group, so term 16, the first of group 2, is judged by
  // character 4.
  return t % kGroupTerms == 0 && names().outputNames[2 * (t / kGroupTerms)] == 'B';
}

std::string PalArray::label(int t) const {
  // Term 19 is in group 2 with remainder 3, so its label is characters 4 and 5 of the output
  // names; term 20 takes the same place in the pin string.
  const int g = std::clamp(t / kGroupTerms, 0, kTerms / kGroupTerms - 1);
  switch (t % kGroupTerms) {
    case 0:
      return outputEnable(t) ? "OE" : "  ";
    case 3:
      return std::string(names().outputNames + 2 * g, 2);
    case 4:
      return std::string(kPalOutputPins + 2 * g, 2);
    default:
      return "  ";
  }
}

void PalArray::insertTerm(int t) { terms::insert(*this, t); }
void PalArray::deleteTerm(int t) { terms::remove(*this, t); }
void PalArray::exchangeTerms(int a, int b) { terms::exchange(*this, a, b); }

void PalArray::clearTerms() {
  for (int t = 0; t < kTerms; ++t) setTerm(t, Term{});
}

// The check also answers 0 for a device that needs no store, so held() has to confirm that there
// is a map.
bool PalArray::storeReady() { return host_.fuse_memory_check(false) == 0 && map_.held(); }

int32_t PalArray::comparePalArray(int mode) {
  std::array<uint8_t, 2 * kFirstWords> chip{};
  // The first half is read from the address the caller has set; only the second half sets its own.
  if (link_.link_read_block_or_report(chip.data(), kFirstWords) != 0) return -1;
  link_.progress_bar(50);
  if (link_.link_set_address_or_report(kFirstWords) != 0 ||
      link_.link_read_block_or_report(chip.data() + kFirstWords, kFirstWords) != 0)
    return -1;
  link_.progress_bar(100);

  int32_t count = 0;
  for (int t = 0; t < kTerms; ++t) {
    const Term mine = term(t);
    // The halves are swapped here, because Term takes the first-fuse word first while the chip's
    // lower 128 bytes hold the second-fuse words.
    const Term theirs{wordAt(chip.data() + kFirstWords, t), wordAt(chip.data(), t)};
    // The words in the order the chip gave them: second fuses, then first.
    for (const auto& [m, d] : {std::pair{mine.second, theirs.second}, std::pair{mine.first, theirs.first}}) {
      // Mode 2 objects only to bits the chip has and the map lacks. With chip 0x0005 and map
      // 0x0004, bit 0 is a difference; with the two exchanged, mode 2 passes and mode 1 still
      // counts one.
      const bool differs = mode == 2 ? (d & ~m) != 0 : d != m;
      if (!differs) continue;
      // Counts words, not terms: a term differing in both words counts twice and is shown twice.
      ++count;
      char number[24];
      std::snprintf(number, sizeof number, "%02d", t);
      const std::string head = std::string(number) + kBar;
      // Esc returns the count so far, including the difference just shown, so it cannot be
      // mistaken for the -1 of a link failure.
      if (!terms::showDifference(host_, tx_, count, tx_.palBuffer + head + cells(mine),
                                 tx_.palChip + head + cells(theirs)))
        return count;
    }
  }
  return count;
}

int PalArray::printPalMap(ListingSink& out, bool progress) {
  const PalVariant& v = names();
  out.printText("\n");
  out.printRepeat('-', kListingWidth);
  out.printText(std::string("\n| ") + tx_.palPins + " | " + v.pinLine + " |");
  out.printText(std::string("\n|   ") + tx_.palNumber + " | " + v.columnNames + " |\n|");
  out.printRepeat('-', kListingWidth - 2);
  out.printText("|\n");
  for (int t = 0; t < kTerms; ++t) {
    // Asked before each term, so a stop leaves whole rows printed but no closing rule.
    if (out.stopRequested()) return -1;
    if (t > 0 && t % kGroupTerms == 0) {
      out.printText("|");
      out.printRepeat('=', kListingWidth - 2);
      out.printText("|\n");
    }
    char number[24];
    std::snprintf(number, sizeof number, " %02d|", t);
    std::string line = "| " + label(t) + number;
    for (int k = 0; k < kColumns; ++k) {
      line += "  ";
      line += cellChar(cell(t, k));
    }
    out.printText(line + "  |\n");
    // Counts the term just printed: term 31 gives 50 and term 63 gives 100.
    if (progress) out.progressBar((t + 1) * 100 / kTerms);
  }
  out.printRepeat('-', kListingWidth);
  out.printText("\n");
  // Only a listing without progress waits for a key at its end.
  if (!progress) out.awaitKey();
  return 0;
}

}  // namespace rz
