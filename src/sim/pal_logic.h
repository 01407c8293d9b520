// The logic a programmed PAL or GAL shows at its pins, for the test vectors:
// the AND array over inputs and feedbacks, the OR of each output's terms,
// polarity, output enables and registers kept from one vector to the next.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace rz {

// One macrocell: an output pin and the array rows that drive it.
struct PalCell {
  enum class Enable : uint8_t { Always, Row, Pin, Never };
  int pin = 0;
  int firstTerm = 0;  // array rows firstTerm .. firstTerm + terms - 1
  int terms = 0;
  Enable enable = Enable::Always;
  int enableRow = 0;
  bool registered = false;
  bool activeHigh = false;
  bool invertedFeedback = false;  // the array sees the register's /Q while the pin shows Q
  bool powerUpHigh = true;        // the pin level of a register after power-up
  int xorSplit = 0;               // PAL20X: the sum of the first so many terms XOR that of the rest
};

// The fuse map decoded to what the pins do.
struct PalArchitecture {
  enum class Source : uint8_t { Pin, Register };
  struct Column {
    int pin;
    Source source;
  };
  int pins = 20;
  int clockPin = 0;                 // 0: no registers
  int enablePin = 0;                // the /OE pin of the registers
  int rowLength = 0;                // fuses per array row (two per column)
  std::vector<Column> columns;      // true column 2k, complement 2k + 1
  std::vector<uint8_t> array;       // rows x rowLength fuses, 0 = connected
  std::vector<uint8_t> rowEnabled;  // per row; 0: the term is cut off (GAL PTD)
  std::vector<PalCell> cells;
  int resetRow = -1;   // 22V10: asynchronous reset term
  int presetRow = -1;  // 22V10: synchronous preset term
};

// The device names whose logic is modelled, as the device table spells them.
std::span<const char* const> simulatedLogicDevices();

// The architecture of `name` programmed with `fuse` (JEDEC numbering, 1 =
// open); null when its logic is not modelled.
using FuseReader = int (*)(const void* context, uint32_t n);
std::unique_ptr<PalArchitecture> decodePal(std::string_view name, FuseReader fuse, const void* context);

// The chip as a tester sees it across the vectors of one run.
class PalChip {
 public:
  explicit PalChip(std::unique_ptr<PalArchitecture> arch);

  // Power is applied: registers take their power-up state.
  void powerUp();
  // One vector as sent ("0"/"1" drive a pin, "H"/"L" test it): the response
  // gives the level each tested pin shows ("Z" when nothing drives it) and
  // echoes every other character. A rise of the clock pin since the last
  // vector clocks the registers first.
  void apply(const uint8_t* sent, uint8_t* response, int count);

 private:
  bool term(int row) const;
  bool columnValue(int column) const;
  bool sumOf(const PalCell& c) const;
  bool enabled(const PalCell& c) const;
  void settle();

  std::unique_ptr<PalArchitecture> arch_;
  std::array<int8_t, 25> driven_{};  // -1: not driven by the tester
  std::array<uint8_t, 25> level_{};  // the level each output cell drives
  std::array<uint8_t, 25> on_{};     // its output enable
  std::array<uint8_t, 25> q_{};      // register pin levels
  std::array<int8_t, 25> cellAt_{};  // cell index of a pin, -1 none
  int lastClock_ = -1;
};

}  // namespace rz
