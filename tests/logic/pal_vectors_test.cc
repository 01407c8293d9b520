// Test vectors against the simulator's PAL and GAL logic, with jedutil
// (package mame-tools) as the independent reference: for random fuse maps
// the equations it prints give the levels each vector expects; those vectors
// pass on the programmed chip, and one expected output flipped fails there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>

#include "logic_sim_fixture.h"

namespace rz {
namespace {

using testing::LogicOnSim;

// Runs a shell command and returns what it writes to standard output. Error output is thrown away
// and the exit status is not kept, so a failed start, a missing program and a silent one all give
// an empty string, which callers have to test for. The unique_ptr closes the pipe on each way out.
std::string capture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
  return out;
}

// ---- jedutil's equations ----------------------------------------------------

struct Literal {
  // For 'E' and '1' the pin number is 0; the /OE pin is looked up in the Family when the literal
  // is evaluated.
  char kind;  // 'i' pin as driven, 'o' pin level, 'r' register feedback, 'E' the /OE pin, '1' vcc
  int pin;
  bool low;
};
using Term = std::vector<Literal>;
using Sum = std::vector<Term>;

// One output pin's equations. The sums may refer to other outputs, so they can be evaluated only
// against a whole Reference.
struct Output {
  int pin = 0;
  bool registered = false;
  bool activeHigh = false;  // as the Outputs list says
  bool negated = false;     // "/o12 = ..." gives the pin the complement of the sum
  Sum sum;
  Sum xorSum;  // PAL20X: "a + b :+: c + d"
  bool hasEnable = false;
  Sum enable;
};

// Outputs are keyed by pin number. Preset and reset are single product terms shared by the
// registers; the has flags tell a term that was printed from one that was not.
struct Equations {
  std::map<int, Output> outputs;
  Term preset, reset;
  bool hasPreset = false, hasReset = false;
};

// Turns one factor into a Literal: "/i2" becomes kind 'i', pin 2, low, and "rf12" becomes kind
// 'r', pin 12. An unknown word throws, so that a change in the printed format ends the test
// instead of giving wrong levels.
Literal literalOf(const std::string& text) {
  std::string t = text;
  bool low = false;
  if (!t.empty() && t[0] == '/') {
    low = true;
    t.erase(0, 1);
  }
  if (t == "vcc") return {'1', 0, low};
  // gnd is stored as the complement of vcc, so "gnd" is low and "/gnd" is not.
  if (t == "gnd") return {'1', 0, !low};
  if (t == "OE") return {'E', 0, low};
  std::smatch m;
  if (!std::regex_match(t, m, std::regex("(rf|i|o)(\\d+)"))) throw std::runtime_error("literal " + text);
  return {m[1] == "rf" ? 'r' : m[1].str()[0], std::stoi(m[2]), low};
}

// Splits at '+' into terms and at '&' into literals: "i2 & /i3 + o18" gives two terms, of two
// literals and one. Blank text gives an empty sum, which evaluates to false.
Sum sumOf(const std::string& text) {
  Sum sum;
  std::stringstream terms(text);
  std::string term;
  while (std::getline(terms, term, '+')) {
    Term t;
    std::stringstream lits(term);
    std::string lit;
    while (std::getline(lits, lit, '&')) {
      // For a piece of blanks alone the search gives npos and the erase empties it; the next line
      // then computes npos + 1 = 0, which is harmless on an empty string.
      lit.erase(0, lit.find_first_not_of(" \t\n"));
      lit.erase(lit.find_last_not_of(" \t\n") + 1);
      if (!lit.empty()) t.push_back(literalOf(lit));
    }
    // A term without literals would evaluate to true and force the whole sum true, so it is left
    // out.
    if (!t.empty()) sum.push_back(t);
  }
  return sum;
}

// Cuts the printed text into the output list, the equations and, where present, the preset and
// reset terms, and fills one Equations from them. Text without the first two headings, such as the
// empty result of a failed command, throws.
Equations parse(const std::string& text) {
  Equations e;
  const size_t outAt = text.find("Outputs:"), eqAt = text.find("Equations:");
  if (outAt == std::string::npos || eqAt == std::string::npos) throw std::runtime_error("no equations");
  std::stringstream outs(text.substr(outAt, eqAt - outAt));
  std::string line;
  const std::regex outLine("(\\d+) \\((\\w+),.*Active (low|high)\\)");
  while (std::getline(outs, line)) {
    std::smatch m;
    // Headings and other lines that do not describe an output are passed over.
    if (!std::regex_search(line, m, outLine)) continue;
    Output& o = e.outputs[std::stoi(m[1])];
    o.pin = std::stoi(m[1]);
    o.registered = m[2] == "Registered";
    o.activeHigh = m[3] == "high";
  }
  size_t end = text.find("Synchronous Preset:");
  // The 10 is the length of "Equations:". The section stops at the preset heading, or else at the
  // end of the text.
  std::stringstream eqs(text.substr(eqAt + 10, (end == std::string::npos ? text.size() : end) - eqAt - 10));
  // Statements, each with its continuation lines.
  std::vector<std::string> statements;
  while (std::getline(eqs, line)) {
    if (line.empty()) continue;
    // A long sum runs over several lines, the later ones indented; they are joined so that the
    // pattern below sees one statement.
    if (line[0] == ' ' && !statements.empty()) {
      statements.back() += " " + line;
    } else {
      statements.push_back(line);
    }
  }
  // The groups are the slash, rf or o, the pin, the optional .oe, the assignment sign and the
  // right side. The pattern has to match the whole statement, and anything else throws.
  const std::regex head("(/?)(rf|o)(\\d+)(\\.oe)? (:?=)(.*)");
  for (const std::string& s : statements) {
    std::smatch m;
    if (!std::regex_match(s, m, head)) throw std::runtime_error("statement " + s);
    Output& o = e.outputs[std::stoi(m[3])];
    if (m[4].matched) {
      o.hasEnable = true;
      o.enable = sumOf(m[6]);
    } else {
      // The slash group takes part in the match even when it is empty, so matched alone does not
      // show a slash; its length does.
      o.negated = m[1].matched && m[1].length() == 1;
      const std::string rhs = m[6];
      // The exclusive-or sign contains a '+', so the sides have to be parted before sumOf splits
      // at that character. Without the sign x is npos and the first substr takes the whole right
      // side.
      const size_t x = rhs.find(":+:");
      o.sum = sumOf(rhs.substr(0, x));
      if (x != std::string::npos) o.xorSum = sumOf(rhs.substr(x + 3));
    }
  }
  if (end != std::string::npos) {
    const size_t resetAt = text.find("Asynchronous Reset:");
    // Reads a section that holds one product term, keeping the first term of the sum. When to is
    // npos the length runs past the end, and substr stops there.
    auto single = [&](size_t from, size_t to) {
      Sum s = sumOf(text.substr(from, to - from));
      return s.empty() ? Term{} : s[0];
    };
    e.hasPreset = true;
    // 19 is the length of the preset heading and also of the reset heading.
    e.preset = single(end + 19, resetAt);
    e.hasReset = resetAt != std::string::npos;
    if (e.hasReset) e.reset = single(resetAt + 19, text.size());
  }
  return e;
}

// ---- the reference chip, from the equations ------------------------------------

struct Family {
  // One row of the test table: a device of ours, the name jedutil knows it by, and the layout
  // needed to build random maps and vectors for it.
  const char* device;   // ours
  const char* jedutil;  // its name there
  // The first jedutilFuses fuses go into the file for jedutil, of which the first arrayFuses are
  // term rows; the others are mode bits.
  uint32_t jedutilFuses;
  uint32_t arrayFuses;
  int rowLength;
  int pins;
  int clockPin;   // 0: none
  int enablePin;  // the registers' /OE pin, 0: none
  bool v10;       // 22V10: active-high registers feed /Q back, AR and SP terms
  // Sets the fuses behind the array, and for some devices changes array rows too. Left empty,
  // those fuses are filled at random.
  std::function<void(std::vector<uint8_t>&, std::mt19937&)> modes;
};

// Works out pin levels from the parsed equations, so that expected outputs do not come from the
// simulator under test. Family is held by pointer, which lets a Reference be copied and assigned;
// the Family has to outlive it.
struct Reference {
  const Family* family;
  Equations eq;
  std::array<int, 25> drive{};  // -1 undriven
  // Indexed by pin number, with entry 0 unused. level is the value of a combinational output, on
  // tells whether an output is enabled, and q holds a register as the level it gives at its pin.
  std::array<int, 25> level{}, on{}, q{};

  explicit Reference(const Family& f, Equations e) : family(&f), eq(std::move(e)) { powerUp(); }
  const Family& f() const { return *family; }

  void powerUp() {
    level.fill(1);
    on.fill(0);
    q.fill(1);
    // A cleared register shows high at an active-low pin, and low at an active-high pin of a
    // 22V10.
    for (auto& [pin, o] : eq.outputs) q[pin] = f().v10 && o.activeHigh ? 0 : 1;
  }
  // An enabled output decides its own pin. Otherwise the pin has the level put on it from outside,
  // or reads high when nothing drives it.
  int pinLevel(int p) const {
    auto it = eq.outputs.find(p);
    if (it != eq.outputs.end() && on[p]) return it->second.registered ? q[p] : level[p];
    return drive[p] < 0 ? 1 : drive[p];
  }
  bool value(const Literal& l) const {
    bool v = true;
    switch (l.kind) {
      case 'i':
        v = drive[l.pin] < 0 ? true : drive[l.pin] != 0;
        break;
      case 'o':
        v = pinLevel(l.pin) != 0;
        break;
      case 'r':
        // q is a pin level, so for active-high outputs of a 22V10 it is inverted to give the /Q
        // that feeds the array.
        v = (q[l.pin] != 0) != (f().v10 && eq.outputs.at(l.pin).activeHigh);
        break;
      case 'E':
        v = drive[f().enablePin] == 0;
        break;  // outputs on while /OE is low
      default:
        break;
    }
    return l.low ? !v : v;
  }
  // A product of literals. An empty term is true, which is why callers check preset and reset for
  // emptiness first.
  bool term(const Term& t) const {
    for (const Literal& l : t) {
      if (!value(l)) return false;
    }
    return true;
  }
  bool sum(const Sum& s) const {
    for (const Term& t : s) {
      if (term(t)) return true;
    }
    return false;
  }
  // The two sums are combined by exclusive or, an empty xorSum leaving the first unchanged, and
  // then inverted if the equation was written with a slash: a true sum with negated set gives 0.
  int pinOf(const Output& o) const { return (sum(o.sum) != sum(o.xorSum)) != o.negated ? 1 : 0; }
  // False when the levels do not settle.
  bool settle() {
    // Each round computes new levels, enables and registers from the old ones alone and then
    // replaces them together, so the order of the pins has no influence. A round that changes
    // nothing is the settled state; feedback that still moves after 64 rounds is given up.
    for (int round = 0; round < 64; ++round) {
      auto nl = level, no = on, nq = q;
      // The asynchronous reset acts here, without a clock. An empty term would count as true and
      // hold the registers in reset.
      if (eq.hasReset && !eq.reset.empty() && term(eq.reset)) {
        for (auto& [pin, o] : eq.outputs) {
          if (o.registered) nq[pin] = o.activeHigh ? 0 : 1;
        }
      }
      for (auto& [pin, o] : eq.outputs) {
        // An output without an enable equation is on at all times.
        no[pin] = !o.hasEnable || sum(o.enable);
        if (!o.registered) nl[pin] = pinOf(o);
      }
      if (nl == level && no == on && nq == q) return true;
      level = nl, on = no, q = nq;
    }
    return false;
  }
  // One rising edge. The next values are gathered in nq from the old state and stored together, as
  // registers that feed each other load at the same moment. The inputs have to be settled
  // beforehand.
  void clock() {
    const bool preset = eq.hasPreset && !eq.preset.empty() && term(eq.preset);
    auto nq = q;
    for (auto& [pin, o] : eq.outputs) {
      // The preset sets the register itself, which shows as 1 at an active-high pin and 0 at an
      // active-low one.
      if (o.registered) nq[pin] = preset ? (o.activeHigh ? 1 : 0) : pinOf(o);
    }
    q = nq;
  }
};

// The characters of one vector: `drives` for every pin (0/1), the clock
// pin 'C' or not, enabled outputs tested. Works the chip through the sends
// the program makes; false when the outcome depends on where it started.
bool runVector(Reference& ref, const std::array<int, 25>& drives, bool clocked, std::string& chars) {
  // Kept so that each attempt and each trial start begins from the same state, whatever an earlier
  // attempt did.
  const Reference before = ref;
  // A tested pin is not driven, but which outputs are on can depend on the driven pins. So the set
  // is guessed as empty, worked out from the result, and tried again until it agrees with itself,
  // in four attempts at most.
  std::array<int, 25> tested{};  // pins given as H/L
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Brings a chip through one vector: settle with the clock low and, when clocked, one edge,
    // then settle with the clock high and again with it low.
    auto endState = [&](Reference& r, bool& ok) {
      auto setDrives = [&](int clockLevel) {
        for (int p = 1; p <= ref.f().pins; ++p) r.drive[p] = tested[p] ? -1 : drives[p];
        if (ref.f().clockPin) r.drive[ref.f().clockPin] = clockLevel;
      };
      setDrives(0);
      ok = r.settle();
      if (clocked) {
        r.clock();
        setDrives(1);
        ok = ok && r.settle();
        setDrives(0);
        ok = ok && r.settle();
      }
    };
    // From the state the chip is in, and from four others: all must agree.
    Reference a = before;
    bool ok;
    endState(a, ok);
    if (!ok) return false;
    // Bit 0 of start fills the levels and bit 1 the enables, giving the four combinations. The
    // registers keep the state left by the earlier vectors, since that is what the vector builds
    // on.
    for (int start : {0, 1, 2, 3}) {
      Reference b = before;
      b.level.fill(start & 1);
      b.on.fill(start >> 1);
      bool okB;
      endState(b, okB);
      if (!okB) return false;
      for (auto& [pin, o] : a.eq.outputs) {
        // A different result means a loop that remembers its starting point, for which no one
        // expected level can be given.
        if (b.pinLevel(pin) != a.pinLevel(pin) || b.on[pin] != a.on[pin] || b.q[pin] != a.q[pin]) return false;
      }
    }
    std::array<int, 25> want{};
    for (auto& [pin, o] : a.eq.outputs) want[pin] = a.on[pin];
    if (want == tested) {
      // The caller's chip moves on at this point alone, so a rejected vector leaves it unchanged.
      ref = a;
      chars.assign(static_cast<size_t>(ref.f().pins), '0');
      for (int p = 1; p <= ref.f().pins; ++p) {
        char& c = chars[static_cast<size_t>(p - 1)];
        // The last pin and the one at half the count are the supply pins, 10 and 20 on a 20-pin
        // part; N leaves them untested.
        if (p == ref.f().pins || p == ref.f().pins / 2) {
          c = 'N';
        } else if (tested[p]) {
          c = a.pinLevel(p) ? 'H' : 'L';
        } else {
          c = static_cast<char>('0' + drives[p]);
        }
      }
      // A clocked vector needs a family with a clock pin, as a clockPin of 0 would index before
      // the string.
      if (clocked) chars[static_cast<size_t>(ref.f().clockPin - 1)] = 'C';
      return true;
    }
    tested = want;
  }
  return false;
}

// Writes a JEDEC file with rows of 32 fuses and numbered vectors. fuses has to hold at least count
// entries; further ones are left out, which lets one map serve both jedutil and our device, whose
// counts can differ.
std::string jedec(const std::vector<uint8_t>& fuses, size_t count, int pins, const std::vector<std::string>& vectors) {
  std::string s = "\x02*QF" + std::to_string(count) + "*QP" + std::to_string(pins) + "*";
  if (!vectors.empty()) s += "QV" + std::to_string(vectors.size()) + "*";
  s += "F0*\n";
  for (size_t n = 0; n < count; n += 32) {
    s += "L" + std::to_string(n) + " ";
    for (size_t k = n; k < n + 32 && k < count; ++k) s += static_cast<char>('0' + fuses[k]);
    s += "*\n";
  }
  for (size_t v = 0; v < vectors.size(); ++v) s += "V" + std::to_string(v + 1) + " " + vectors[v] + "*\n";
  // The end character is its own literal because a hex escape would take in the zeros after it. A
  // checksum of 0000 is the JEDEC form for one that was not computed.
  return s +
         "\x03"
         "0000";
}

// GAL mode bits: SYN and AC0 at the end, AC1 before the term enables.
auto galMode(uint32_t total, int syn, int ac0, bool allAc1) {
  // Positions count back from the end. With 2194 fuses the two mode bits are at 2192 and 2193, the
  // term enables from 2128, AC1 from 2120 and XOR from 2048. Seven in eight term enables are set,
  // so that few terms drop out.
  return [=](std::vector<uint8_t>& f, std::mt19937& rng) {
    f[total - 2] = static_cast<uint8_t>(syn);
    f[total - 1] = static_cast<uint8_t>(ac0);
    const uint32_t ptd = total - 66, ac1 = ptd - 8;
    for (uint32_t k = 0; k < 8; ++k) f[ac1 - 72 + k] = static_cast<uint8_t>(rng() & 1);  // XOR
    for (uint32_t k = 0; k < 8; ++k) f[ac1 + k] = allAc1 ? 1 : static_cast<uint8_t>(rng() % 4 == 0);
    for (uint32_t k = 0; k < 64; ++k) f[ptd + k] = static_cast<uint8_t>(rng() % 8 != 0);
  };
}

// 22V10: S0 and S1 of each output; the preset term often one input, so that
// it fires now and then, half the outputs always enabled.
void v10Modes(std::vector<uint8_t>& f, std::mt19937& rng) {
  for (size_t n = 5808; n < f.size(); ++n) f[n] = static_cast<uint8_t>(rng() & 1);
  // Row 131 is the last of the array, fuses 5764 to 5807. It is opened fully, and then one fuse is
  // connected.
  for (uint32_t c = 0; c < 44; ++c) f[131 * 44 + c] = 1;
  f[131 * 44 + rng() % 44] = 0;
  const std::array<uint32_t, 10> enables{1, 10, 21, 34, 49, 66, 83, 98, 111, 122};
  for (uint32_t row : enables) {
    if (rng() % 2 == 0) {
      // A row with all fuses open uses no input and is true at all times, so the output stays on.
      for (uint32_t c = 0; c < 44; ++c) f[row * 44 + c] = 1;
    }
  }
  // Fewer live terms, so that a sum is as often false as true.
  for (uint32_t row = 2; row < 131; ++row) {
    // Zeros connect both the true and the complement line of an input, so the term can never be
    // true. Enable rows are spared, or their outputs would be off for good.
    if (std::find(enables.begin(), enables.end(), row) == enables.end() && rng() % 2 == 0) {
      for (uint32_t c = 0; c < 44; ++c) f[row * 44 + c] = 0;
    }
  }
}

// Rows with the same device differ in their mode bits. The position in the table feeds the random
// seed, so inserting a row changes the maps of the rows after it.
const Family kFamilies[] = {
    {"PAL16L8", "PAL16L8", 2048, 2048, 32, 20, 0, 0, false, {}},
    {"PAL16R4", "PAL16R4", 2048, 2048, 32, 20, 1, 11, false, {}},
    {"PAL16R6", "PAL16R6", 2048, 2048, 32, 20, 1, 11, false, {}},
    {"PAL16R8", "PAL16R8", 2048, 2048, 32, 20, 1, 11, false, {}},
    {"1556HP4", "PAL16R4", 2048, 2048, 32, 20, 1, 11, false, {}},
    {"PAL20L8", "PAL20L8", 2560, 2560, 40, 24, 0, 0, false, {}},
    {"PAL20R4", "PAL20R4", 2560, 2560, 40, 24, 1, 13, false, {}},
    {"PAL20R6", "PAL20R6", 2560, 2560, 40, 24, 1, 13, false, {}},
    {"PAL20R8", "PAL20R8", 2560, 2560, 40, 24, 1, 13, false, {}},
    {"ATF16V8", "GAL16V8", 2194, 2048, 32, 20, 0, 0, false, galMode(2194, 1, 0, false)},
    {"PALCE16V8H", "GAL16V8", 2194, 2048, 32, 20, 0, 0, false, galMode(2194, 1, 1, true)},
    {"ATF16V8", "GAL16V8", 2194, 2048, 32, 20, 1, 11, false, galMode(2194, 0, 1, false)},
    {"ATF20V8", "GAL20V8", 2706, 2560, 40, 24, 0, 0, false, galMode(2706, 1, 0, false)},
    {"ATF20V8", "GAL20V8", 2706, 2560, 40, 24, 0, 0, false, galMode(2706, 1, 1, true)},
    {"ATF20V8", "GAL20V8", 2706, 2560, 40, 24, 1, 13, false, galMode(2706, 0, 1, false)},
    {"85C22V10", "PAL22V10", 5828, 5808, 44, 24, 1, 0, true, v10Modes},
    {"PAL10H8", "PAL10H8", 320, 320, 20, 20, 0, 0, false, {}},
    {"PAL10L8", "PAL10L8", 320, 320, 20, 20, 0, 0, false, {}},
    {"PAL12H6", "PAL12H6", 384, 384, 24, 20, 0, 0, false, {}},
    {"PAL14L4", "PAL14L4", 448, 448, 28, 20, 0, 0, false, {}},
    {"PAL16H2", "PAL16H2", 512, 512, 32, 20, 0, 0, false, {}},
    {"PAL16C1", "PAL16C1", 512, 512, 32, 20, 0, 0, false, {}},
    {"PAL12L10", "PAL12L10", 480, 480, 24, 24, 0, 0, false, {}},
    {"PAL14L8", "PAL14L8", 560, 560, 28, 24, 0, 0, false, {}},
    {"PAL16L6", "PAL16L6", 640, 640, 32, 24, 0, 0, false, {}},
    {"PAL18L4", "PAL18L4", 720, 720, 36, 24, 0, 0, false, {}},
    {"PAL20L2", "PAL20L2", 640, 640, 40, 24, 0, 0, false, {}},
    {"PAL20L10", "PAL20L10", 1600, 1600, 40, 24, 0, 0, false, {}},
    {"PAL20X4", "PAL20X4", 1600, 1600, 40, 24, 1, 13, false, {}},
    {"PAL20X8", "PAL20X8", 1600, 1600, 40, 24, 1, 13, false, {}},
    {"PAL20X10", "PAL20X10", 1600, 1600, 40, 24, 1, 13, false, {}},
};

TEST_F(LogicOnSim, VectorsFromJedutilEquationsPassAndAFlipFails) {
  // The shell's lookup prints nothing when the program is absent. The test then fails instead of
  // passing with nothing checked.
  ASSERT_FALSE(capture("command -v jedutil").empty()) << "jedutil (package mame-tools) is needed";
  int familyIndex = 0;
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(std::string(f.device) + " as " + f.jedutil + " #" + std::to_string(familyIndex));
    // A seed of its own for each row keeps a failure repeatable and independent of the random
    // numbers used by earlier rows.
    std::mt19937 rng(1000 + static_cast<uint32_t>(familyIndex++));
    use(f.device);
    // Members of one family share a parameter key: the socket says which.
    sim.setSocketHint([&f] { return std::string(f.device); });
    const size_t count = logic.geometry().fuseCount;
    for (int map = 0; map < 3; ++map) {
      SCOPED_TRACE("map " + std::to_string(map));
      // Sparse terms of a few inputs each. jedutil prints a pair of fuses
      // both left connected as if neither were (the term is never true), so
      // only whole rows are left connected: unused terms.
      std::vector<uint8_t> fuses(count);
      for (auto& b : fuses) b = static_cast<uint8_t>(rng() & 1);
      const uint32_t rows = f.arrayFuses / static_cast<uint32_t>(f.rowLength);
      for (uint32_t at = 0; at < rows * static_cast<uint32_t>(f.rowLength); at += static_cast<uint32_t>(f.rowLength)) {
        const bool unused = rng() % 10 == 0;
        bool open = true;
        for (uint32_t c = 0; c < static_cast<uint32_t>(f.rowLength); c += 2) {
          // Of 14 outcomes one picks the true input, one the complement and twelve neither, so a
          // row of 16 pairs uses about two inputs. An unused row takes 3, which leaves both fuses
          // connected.
          const uint32_t pick = unused ? 3 : std::min<uint32_t>(rng() % 14, 2);  // 0 true, 1 complement, 2 neither
          fuses[at + c] = pick != 0 && pick != 3;
          fuses[at + c + 1] = pick != 1 && pick != 3;
          open = open && pick > 1;
        }
        // A row with every fuse open is left out of jedutil's sums.
        if (open && !unused) fuses[at + 2 * (rng() % static_cast<uint32_t>(f.rowLength / 2))] = 0;
      }
      if (f.modes) f.modes(fuses, rng);
      // With a mode function set the condition is false from the start, so its bits are not
      // overwritten.
      for (size_t n = f.arrayFuses; n < count && !f.modes; ++n) fuses[n] = static_cast<uint8_t>(rng() & 1);

      const std::string theirs = scratch.file("theirs.jed");
      testing::writeBytes(theirs, jedec(fuses, f.jedutilFuses, f.pins, {}));
      const std::string view = capture("jedutil -view " + theirs + " " + f.jedutil);
      Reference ref(f, parse(view));
      ASSERT_FALSE(ref.eq.outputs.empty()) << view;

      std::vector<std::string> vectors;
      int tries = 0;
      // Random drives are often rejected for not settling, hence up to 400 tries for 16 vectors.
      while (vectors.size() < 16 && tries++ < 400) {
        std::array<int, 25> drives{};
        for (int p = 1; p <= f.pins; ++p) drives[p] = static_cast<int>(rng() & 1);
        // The /OE pin is high in one case of four, so that the registered outputs are mostly on
        // and can be tested.
        if (f.enablePin) drives[f.enablePin] = rng() % 4 == 0;
        if (f.clockPin) drives[f.clockPin] = 0;  // a clock rises only within a vector
        const bool clocked = f.clockPin != 0 && rng() % 2 == 0;
        // Tried on a copy and taken over on success. Registers carry from one vector to the next,
        // so the list is valid only in this order.
        Reference attempt = ref;
        std::string chars;
        if (!runVector(attempt, drives, clocked, chars)) continue;
        ref = attempt;
        vectors.push_back(chars);
      }
      ASSERT_GE(vectors.size(), 8u) << "too few vectors with a settled outcome\n" << view;

      // Programming cannot take fuses back, so the map of the previous pass has to go first.
      sim.eraseChip();
      ASSERT_EQ(load(jedec(fuses, count, f.pins, vectors)), kLogicOk);
      ASSERT_EQ(logic.programFuseMap(0, static_cast<int32_t>(device.dev_size)), 0);
      host.boxes.clear();
      ASSERT_EQ(checkVectors(), 0) << (host.boxes.empty()
                                           ? ""
                                           : host.boxes[0].lines[0].text + "\n" + host.boxes[0].lines[1].text)
                                   << "\n"
                                   << view;

      // One tested pin of one vector expects the other level.
      std::vector<std::pair<size_t, size_t>> tested;
      for (size_t v = 0; v < vectors.size(); ++v) {
        for (size_t i = 0; i < vectors[v].size(); ++i) {
          if (vectors[v][i] == 'H' || vectors[v][i] == 'L') tested.emplace_back(v, i);
        }
      }
      ASSERT_FALSE(tested.empty());
      // The index pair is the vector and the position in its text; position i is pin i + 1.
      const auto [v, i] = tested[rng() % tested.size()];
      std::vector<std::string> wrong = vectors;
      wrong[v][i] = wrong[v][i] == 'H' ? 'L' : 'H';
      // Loads the same fuses with one changed expectation. The chip is not programmed again, so
      // the vectors alone differ.
      ASSERT_EQ(load(jedec(fuses, count, f.pins, wrong)), kLogicOk);
      EXPECT_EQ(checkVectors(), 2);
      ASSERT_EQ(host.boxes.size(), 1u);
      EXPECT_EQ(host.boxes[0].title, " Test vector failed");
      char number[8];
      // Vector numbers start at 1 and are padded to four digits: index 2 gives V0003.
      std::snprintf(number, sizeof number, "V%04zu", v + 1);
      EXPECT_EQ(host.boxes[0].lines[0].text.substr(0, 5), number);
      host.boxes.clear();

      // An output that is off, expected at a level: nothing drives the pin.
      std::vector<std::pair<size_t, size_t>> off;
      for (size_t v2 = 0; v2 < vectors.size(); ++v2) {
        for (auto& [pin, o] : ref.eq.outputs) {
          const char c = vectors[v2][static_cast<size_t>(pin - 1)];
          // An enabled output is written as H or L, so 0 or 1 at an output pin means that it was
          // off and driven from outside.
          if (c == '0' || c == '1') off.emplace_back(v2, static_cast<size_t>(pin - 1));
        }
      }
      // Families whose outputs are on throughout have no such pin. This leaves the rest of the
      // pass, so a check meant for them too has to stand above it.
      if (off.empty()) continue;
      const auto [ov, oi] = off[rng() % off.size()];
      // Starts again from the passing vectors, so the flipped level of the previous check does not
      // fail first.
      wrong = vectors;
      wrong[ov][oi] = 'H';
      ASSERT_EQ(load(jedec(fuses, count, f.pins, wrong)), kLogicOk);
      EXPECT_EQ(checkVectors(), 2);
      ASSERT_EQ(host.boxes.size(), 1u);
      std::snprintf(number, sizeof number, "V%04zu", ov + 1);
      EXPECT_EQ(host.boxes[0].lines[0].text.substr(0, 5), number);
      const std::string& answer = host.boxes[0].lines[1].text;
      // The response is the last part of the line, one character a pin, so it is indexed from the
      // end; a shorter line would make the unsigned subtraction wrap.
      ASSERT_GE(answer.size(), static_cast<size_t>(f.pins));
      EXPECT_EQ(answer[answer.size() - static_cast<size_t>(f.pins) + oi], 'Z') << answer;
      host.boxes.clear();
    }
  }
}

}  // namespace
}  // namespace rz
