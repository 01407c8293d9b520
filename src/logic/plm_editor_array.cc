// The PLM map in the work area: cells, terms, the PLM word transfers and the
// printed table.
#include <algorithm>
#include <array>
#include <cstdio>

#include "logic/fuse_map.h"
#include "logic/plm_editor.h"
#include "texts/editors_texts.h"

namespace rz {
namespace {

// Keeps the cells of a PLM in the fuse map's state plane and moves them between that plane, the
// chip and a printed table. Single cells go through range-checked accessors; term() and setTerm()
// pack them into the words the chip uses and unpack them again, and the transfers and the listing
// build on those two. programPlm() and transferPlm() count on the programmer standing at address 0
// when they start and set the address themselves for the later areas. A failed link call ends a
// transfer with -1.
constexpr char kBar = static_cast<char>(0xB3);
constexpr int kWordBlockTerms = 16;
// One word area, true or complement: 48 terms of two bytes, 96 bytes.
constexpr int kWordBytes = 2 * PlmArray::kTerms;
// Progress of a program: a unit per byte sent.
constexpr int kProgramUnits = 6 * 2 * kWordBlockTerms + PlmArray::kTerms + 1;
constexpr int kListingWidth = 56;

// The low byte comes first, matching the order in which programPlm() sends a word: bytes 0x34,
// 0x12 give 0x1234.
uint16_t wordAt(const uint8_t* bytes, int t) { return static_cast<uint16_t>(bytes[2 * t] | bytes[2 * t + 1] << 8); }

// `text` in a field of `width`, one blank more on the left when it cannot sit
// in the middle.
std::string centred(std::string_view text, int width) {
  // Longer text is cut to the field, so a long translated heading cannot push the listing's
  // columns apart.
  const int n = std::min<int>(static_cast<int>(text.size()), width);
  // Ten characters in a field of 17 leave 7 blanks: 4 go to the left and 3 to the right.
  const int left = (width - n + 1) / 2;
  return std::string(static_cast<size_t>(left), ' ') + std::string(text.substr(0, static_cast<size_t>(n))) +
         std::string(static_cast<size_t>(width - n - left), ' ');
}

}  // namespace

PlmArray::PlmArray(FuseMap& map, LogicLink& link, LogicHost& host, const EditorsTexts& texts)
    : map_(map), link_(link), host_(host), tx_(texts) {}

// When either condition fails, map() returns null, and the cell accessors then read 0 and write
// nothing.
bool PlmArray::ready() const { return map_.isPlm() && map_.statePlane() != nullptr; }

uint8_t* PlmArray::map() const { return ready() ? map_.statePlane() : nullptr; }

// ---------------------------------------------------------------- cells

namespace {
bool termInRange(int t) { return t >= 0 && t < PlmArray::kTerms; }
bool inputInRange(int i) { return i >= 0 && i < PlmArray::kInputs; }
bool outputInRange(int k) { return k >= 0 && k < PlmArray::kOutputs; }
}  // namespace

int PlmArray::andCell(int t, int i) const {
  const uint8_t* m = map();
  return m != nullptr && termInRange(t) && inputInRange(i) ? m[16 * t + i] & 3 : 0;
}

void PlmArray::setAndCell(int t, int i, int value) {
  // The mask keeps the byte within the four cell values, so a value of 5 is stored as 1.
  if (uint8_t* m = map(); m != nullptr && termInRange(t) && inputInRange(i))
    m[16 * t + i] = static_cast<uint8_t>(value & 3);
}

int PlmArray::orCell(int t, int k) const {
  const uint8_t* m = map();
  // Term 47, output 7 lies at 784 + 376 + 7 = 1167, the last byte of the map.
  return m != nullptr && termInRange(t) && outputInRange(k) ? m[kOrBytes + 8 * t + k] & 1 : 0;
}

void PlmArray::setOrCell(int t, int k, int value) {
  if (uint8_t* m = map(); m != nullptr && termInRange(t) && outputInRange(k))
    m[kOrBytes + 8 * t + k] = static_cast<uint8_t>(value & 1);
}

int PlmArray::level(int k) const {
  const uint8_t* m = map();
  return m != nullptr && outputInRange(k) ? m[kLevelBytes + k] & 1 : 0;
}

void PlmArray::setLevel(int k, int value) {
  if (uint8_t* m = map(); m != nullptr && outputInRange(k)) m[kLevelBytes + k] = static_cast<uint8_t>(value & 1);
}

PlmArray::Term PlmArray::term(int t) const {
  Term w;
  for (int i = 0; i < kInputs; ++i) {
    const int v = andCell(t, i);
    // The words run opposite to the input numbers: a cell value of 2 at input 0 sets trueWord to
    // 0x8000, at input 15 to 0x0001.
    const auto bit = static_cast<uint16_t>(1u << (15 - i));
    if (v & 2) w.trueWord |= bit;
    if (v & 1) w.complementWord |= bit;
  }
  for (int k = 0; k < kOutputs; ++k)
    if (orCell(t, k)) w.orByte |= static_cast<uint8_t>(1u << (7 - k));
  return w;
}

// The inverse of term(): every cell of the term is overwritten, so nothing of its former contents
// remains. A term number out of range changes nothing, because the cell setters check it.
void PlmArray::setTerm(int t, Term w) {
  for (int i = 0; i < kInputs; ++i)
    setAndCell(t, i, ((w.trueWord >> (15 - i)) & 1) << 1 | ((w.complementWord >> (15 - i)) & 1));
  for (int k = 0; k < kOutputs; ++k) setOrCell(t, k, (w.orByte >> (7 - k)) & 1);
}

uint8_t PlmArray::levelByte() const {
  uint8_t b = 0;
  for (int k = 0; k < kOutputs; ++k)
    if (level(k)) b |= static_cast<uint8_t>(1u << (7 - k));
  return b;
}

void PlmArray::setLevelByte(uint8_t b) {
  for (int k = 0; k < kOutputs; ++k) setLevel(k, (b >> (7 - k)) & 1);
}

// Position p shows input 15 - p, which is bit p of the words; position j
// shows output 7 - j, bit j of the OR byte and of the level byte.
std::string PlmArray::andCells(Term w) {
  std::string s(kInputs, '.');
  for (int p = 0; p < kInputs; ++p)
    s[static_cast<size_t>(p)] = andChar(((w.trueWord >> p) & 1) << 1 | ((w.complementWord >> p) & 1));
  return s;
}

std::string PlmArray::orCells(Term w) {
  std::string s(kOutputs, 'A');
  for (int j = 0; j < kOutputs; ++j) s[static_cast<size_t>(j)] = orChar((w.orByte >> j) & 1);
  return s;
}

std::string PlmArray::levels(uint8_t b) {
  std::string s(kOutputs, 'H');
  for (int j = 0; j < kOutputs; ++j) s[static_cast<size_t>(j)] = levelChar((b >> j) & 1);
  return s;
}

void PlmArray::insertTerm(int t) { terms::insert(*this, t); }
void PlmArray::deleteTerm(int t) { terms::remove(*this, t); }
void PlmArray::exchangeTerms(int a, int b) { terms::exchange(*this, a, b); }

void PlmArray::clearAll() {
  for (int t = 0; t < kTerms; ++t) setTerm(t, Term{});
  setLevelByte(0);
}

// ---------------------------------------------------------------- transfers

int16_t PlmArray::programPlm() {
  // Counts the bytes sent. Six blocks of 32, the 48 OR bytes and the level byte make 241, equal to
  // kProgramUnits, so the bar ends at exactly 100.
  int done = 0;
  auto send = [&](const uint8_t* data, int n) {
    if (link_.link_write_block_or_report(data, n) != 0) return false;
    done += n;
    link_.progress_bar(done * 100 / kProgramUnits);
    return true;
  };
  for (const bool complement : {false, true}) {
    // The true words end at address 95 and the complement words start at 256, so the address has
    // to be moved between the passes. The first pass uses the address 0 set by the caller.
    if (complement && link_.link_set_address_or_report(kComplementWords) != 0) return -1;
    std::array<uint8_t, kWordBytes> words{};
    for (int t = 0; t < kTerms; ++t) {
      const Term w = term(t);
      const uint16_t v = complement ? w.complementWord : w.trueWord;
      words[static_cast<size_t>(2 * t)] = static_cast<uint8_t>(v);
      words[static_cast<size_t>(2 * t + 1)] = static_cast<uint8_t>(v >> 8);
    }
    for (int b = 0; b < kTerms / kWordBlockTerms; ++b)
      if (!send(words.data() + 2 * kWordBlockTerms * b, 2 * kWordBlockTerms)) return -1;
  }
  std::array<uint8_t, kTerms> orBytes{};
  for (int t = 0; t < kTerms; ++t) orBytes[static_cast<size_t>(t)] = term(t).orByte;
  if (link_.link_set_address_or_report(kOrWords) != 0 || !send(orBytes.data(), kTerms)) return -1;
  const uint8_t levelValue = levelByte();
  if (link_.link_set_address_or_report(kLevelWord) != 0 || !send(&levelValue, 1)) return -1;
  return 0;
}

bool PlmArray::compareValue(int mode, unsigned mine, unsigned theirs, int32_t& count, const std::string& buffer,
                            const std::string& chip) {
  // Mode 2 objects only to bits that are set in the chip and clear in the map. With 0x0003 in the
  // map, a chip word of 0x0001 passes and 0x0004 is a difference; mode 1 reports both.
  const bool differs = mode == 2 ? (theirs & ~mine) != 0 : theirs != mine;
  if (!differs) return true;
  // The count goes up before the box is shown, so the difference at which Esc is pressed is
  // included in the result.
  return terms::showDifference(host_, tx_, ++count, buffer, chip);
}

int32_t PlmArray::transferPlm(int mode) {
  std::array<uint8_t, kWordBytes> trueWords{}, complementWords{};
  std::array<uint8_t, kTerms> orBytes{};
  // No address is set here: the true words are read from wherever the programmer stands, which
  // must be address 0.
  if (link_.link_read_block_or_report(trueWords.data(), kWordBytes) != 0) return -1;
  link_.progress_bar(40);
  if (link_.link_set_address_or_report(kComplementWords) != 0 ||
      link_.link_read_block_or_report(complementWords.data(), kWordBytes) != 0)
    return -1;
  link_.progress_bar(80);
  if (link_.link_set_address_or_report(kOrWords) != 0 || link_.link_read_block_or_report(orBytes.data(), kTerms) != 0)
    return -1;
  link_.progress_bar(99);

  int32_t count = 0;
  for (int t = 0; t < kTerms; ++t) {
    // All three areas of the terms have been read by now, so no link call falls between the
    // difference boxes of the terms.
    const Term chip{wordAt(trueWords.data(), t), wordAt(complementWords.data(), t), orBytes[static_cast<size_t>(t)]};
    if (mode == 0) {
      setTerm(t, chip);
      continue;
    }
    const Term mine = term(t);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    auto line = [&](const char* head, Term w) {
      return std::string(head) + number + kBar + andCells(w) + kBar + orCells(w);
    };
    const std::string buffer = line(tx_.palBuffer, mine), device = line(tx_.plmChip, chip);
    // The three parts of a term are compared separately, so one term can raise up to three boxes,
    // each with the same two complete lines. Esc in one of them skips the remaining terms and the
    // level byte as well.
    if (!compareValue(mode, mine.trueWord, chip.trueWord, count, buffer, device) ||
        !compareValue(mode, mine.complementWord, chip.complementWord, count, buffer, device) ||
        !compareValue(mode, mine.orByte, chip.orByte, count, buffer, device))
      return count;
  }

  uint8_t chipLevels = 0;
  if (link_.link_set_address_or_report(kLevelWord) != 0 || link_.link_read_block_or_report(&chipLevels, 1) != 0)
    return -1;
  link_.progress_bar(100);
  if (mode == 0) {
    setLevelByte(chipLevels);
    return 0;
  }
  const uint8_t mine = levelByte();
  // The result is not needed: this is the last value, so Esc has nothing left to end.
  compareValue(mode, mine, chipLevels, count, std::string(tx_.palBuffer) + ' ' + levels(mine),
               std::string(tx_.plmChip) + ' ' + levels(chipLevels));
  return count;
}

// Turns a position in an Image, where the areas follow each other without gaps, into a programmer
// address. Index 100 is byte 4 of the complement words and gives 256 + 4 = 260, the low byte of
// term 2; index 240 is the level byte at 1024.
uint32_t PlmArray::imageAddress(int index) {
  if (index < kWordBytes) return kTrueWords + static_cast<uint32_t>(index);
  if (index < 2 * kWordBytes) return kComplementWords + static_cast<uint32_t>(index - kWordBytes);
  if (index < 2 * kWordBytes + kTerms) return kOrWords + static_cast<uint32_t>(index - 2 * kWordBytes);
  return kLevelWord;
}

// Lays the map out byte for byte as readImage() fills its buffer, so that the two can be compared
// directly and a difference has an index imageAddress() can translate.
PlmArray::Image PlmArray::image() const {
  Image m{};
  for (int t = 0; t < kTerms; ++t) {
    const Term w = term(t);
    const auto at = static_cast<size_t>(2 * t);
    m[at] = static_cast<uint8_t>(w.trueWord);
    m[at + 1] = static_cast<uint8_t>(w.trueWord >> 8);
    m[kWordBytes + at] = static_cast<uint8_t>(w.complementWord);
    m[kWordBytes + at + 1] = static_cast<uint8_t>(w.complementWord >> 8);
    m[static_cast<size_t>(2 * kWordBytes + t)] = w.orByte;
  }
  m[kImageBytes - 1] = levelByte();
  return m;
}

void PlmArray::setImage(const Image& m) {
  for (int t = 0; t < kTerms; ++t)
    setTerm(t, Term{wordAt(m.data(), t), wordAt(m.data() + kWordBytes, t), m[static_cast<size_t>(2 * kWordBytes + t)]});
  setLevelByte(m[kImageBytes - 1]);
}

bool PlmArray::readImage(Image& m) {
  struct Area {
    uint32_t address;
    int offset, length, percent;
  };
  static constexpr Area kAreas[] = {{kTrueWords, 0, kWordBytes, 40},
                                    {kComplementWords, kWordBytes, kWordBytes, 80},
                                    {kOrWords, 2 * kWordBytes, kTerms, 99},
                                    {kLevelWord, kImageBytes - 1, 1, 100}};
  // Every area sets its own address, the first included, so the read can be repeated without the
  // caller returning the programmer to 0. After a failure the image may be only partly filled.
  for (const Area& a : kAreas) {
    if (link_.link_set_address_or_report(a.address) != 0 ||
        link_.link_read_block_or_report(m.data() + a.offset, a.length) != 0)
      return false;
    link_.progress_bar(a.percent);
  }
  return true;
}

// Holds the map as it was on entry against fresh reads, each of which is also held against the
// read before it. With `attempts` 2 the chip is read at most three times. The map changes only
// when two successive fresh reads agree or the attempts run out, and `at` is written only when 1
// is returned.
int16_t PlmArray::verifyPlmRead(int attempts, uint32_t& at) {
  if (!ready()) return -1;
  const Image mine = image();
  // The first byte that differs between two images; -1 when none does.
  auto differ = [](const Image& x, const Image& y) {
    const auto d = std::mismatch(x.begin(), x.end(), y.begin());
    return d.first == x.end() ? -1 : static_cast<int>(d.first - x.begin());
  };
  Image last{}, again{};
  if (!readImage(last)) return -1;
  // Negative means settled. With `attempts` 0 this comparison alone decides, and `at` then names
  // the first byte that differs from the map.
  int d = differ(mine, last);
  for (int k = 0; d >= 0 && k < attempts; ++k) {
    if (!readImage(again)) return -1;
    if (differ(mine, again) < 0) {
      d = -1;  // the first read stands
    } else if ((d = differ(last, again)) < 0) {
      // Two reads in a row agree with each other but not with the map, so the map's contents are
      // replaced.
      setImage(again);
    } else {
      // Only the newest read is kept; d now marks the first byte in which the last two reads
      // differ.
      last = again;
    }
  }
  if (d < 0) return 0;
  setImage(last);
  at = imageAddress(d);
  return 1;
}

// ---------------------------------------------------------------- listing

int PlmArray::printPlm(ListingSink& out, bool progress) {
  const std::string blanks(17, ' ');
  // An outer rule is 56 dashes; an inner one is 54 between two bars, so both are as wide as the
  // rows.
  auto rule = [&](bool inner) {
    if (inner) out.printText("|");
    out.printRepeat('-', inner ? kListingWidth - 2 : kListingWidth);
    out.printText(inner ? "|\n" : "\n");
  };
  rule(false);
  // Every row adds up to 56 columns, here 1 + 36 + 1 + 17 + 1. A change to one field width must be
  // made in the other rows too.
  out.printText("|" + centred(tx_.plmProductTerm, 36) + "|" + centred(tx_.plmActiveLevel, 17) + "|\n");
  std::string levelLine = "|" + std::string(36, ' ') + "| ";
  for (const char c : levels(levelByte())) {
    levelLine += c;
    levelLine += ' ';
  }
  out.printText(levelLine + "|\n");
  rule(true);
  out.printText("|  |" + centred(tx_.plmInputVariable, 32) + " |" + blanks + "|\n");
  // The six ones are the tens digits of inputs 15 to 10; the next row puts the units digits below
  // them.
  out.printText("|" + centred(tx_.palNumber, 2) + "| 1 1 1 1 1 1" + std::string(21, ' ') + "|" +
                centred(tx_.plmOutputFunction, 17) + "|\n");
  std::string numbers = "|  | ";
  for (int i = kInputs - 1; i >= 0; --i) numbers += std::to_string(i % 10) + " ";
  numbers += "|";
  for (int k = kOutputs - 1; k >= 0; --k) numbers += " " + std::to_string(k);
  out.printText(numbers + " |\n");
  rule(true);
  for (int t = 0; t < kTerms; ++t) {
    // A key leaves the table without its closing rule and without waiting for another key.
    if (out.stopRequested()) return -1;
    const Term w = term(t);
    char number[16];
    std::snprintf(number, sizeof number, "|%02d|", t);
    std::string line = number;
    for (const char c : andCells(w)) {
      line += ' ';
      line += c;
    }
    line += " | ";
    for (const char c : orCells(w)) {
      line += c;
      line += ' ';
    }
    out.printText(line + "|\n");
    // Rises from 2 after the first term to 100 after the last.
    if (progress) out.progressBar((t + 1) * 100 / kTerms);
  }
  rule(false);
  if (!progress) out.awaitKey();
  return 0;
}

}  // namespace rz
