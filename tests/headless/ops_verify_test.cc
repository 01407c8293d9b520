// The verify after program and read: a noisy line whose damage the link's
// checksum cannot see must not end in a reported success with wrong data.
#include <gtest/gtest.h>

#include <cstdio>

#include "headless/ops_fixture.h"
#include "logic/fuse_map.h"
#include "logic/logic_devices.h"
#include "texts/cp866.h"

namespace rz::test {
namespace {

constexpr int32_t k27C256 = 32768;

uint8_t patternAt(int32_t a) { return static_cast<uint8_t>(a * 13 + (a >> 8)); }

// The buffer [start, end) filled with a pattern in which no block is blank.
void fillBuffer(OpsHarness& t, int32_t start, int32_t end) {
  BufferStore& b = t.app().buffer();
  for (int32_t a = start; a < end; a += b.window_size()) {
    const int n = std::min<int32_t>(b.window_size(), end - a);
    for (int i = 0; i < n; ++i) b.workArea()[i] = patternAt(a + i);
    b.buf_write(a, n);
  }
  b.buf_read(b.window_base(), b.window_size());
}

// Cells as a chip of the device's data width holds them.
void fillChip(OpsHarness& t) {
  std::vector<uint8_t>& cells = t.chip().cells;
  for (size_t a = 0; a < cells.size(); ++a)
    cells[a] = static_cast<uint8_t>(a * 7 + (a >> 8)) & t.h.sim.chip()->maskAt(static_cast<uint32_t>(a));
}

// The array only: a PIC's ID locations are not chip cells.
bool bufferHoldsChip(OpsHarness& t, int32_t start, int32_t end) {
  if (t.dev().family().picAreas) end &= ~0xF;
  const std::vector<uint8_t> b = t.buffer(start, end - start);
  return std::equal(b.begin(), b.end(), t.chip().cells.begin() + start);
}

// The wire of a run with the verify begins with the whole wire of the same
// run without it; what follows starts by setting the address to `start`.
void expectReadBackAfter(const std::vector<uint8_t>& off, const std::vector<uint8_t>& on, uint32_t start) {
  ASSERT_GT(on.size(), off.size());
  const auto split = on.begin() + static_cast<std::ptrdiff_t>(off.size());
  EXPECT_EQ(std::vector<uint8_t>(on.begin(), split), off);
  const std::vector<Frame> tail = parseFrames(std::vector<uint8_t>(split, on.end()));
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail[0].command, CMD_SET_ADDRESS);
  EXPECT_EQ(tail[0].address(), start);
}

OpsHarness& verifyOn(OpsHarness& t) {
  t.app().settings.noVerify = 0;
  t.app().settings.noConfirmation = 1;
  return t;
}

// ---------------------------------------------------------------- clean line

TEST(VerifyOnACleanLine, ProgramAndReadSucceedAndTheVerifyOnlyAddsReads) {
  struct Case {
    const char* device;
    int32_t start, end;  // 0, 0: the whole device
    int extraReads;      // beyond one a block: the PIC's EEPROM image
  } cases[] = {{"27C256", 0, 0, 0},
               {"27C256", 0x100, 0x300, 0},
               {"PIC16C84", 0, 0, 1},
               {"87C196KB", 0, 0, 0},  // its CCB goes out with the lock bits unprogrammed
               {"537RU10", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    struct Run {
      int16_t result;
      std::vector<uint8_t> wire;
      int reads;
      int32_t start, end;
    };
    auto run = [&](bool verify, bool write) {
      OpsHarness t(c.device);
      t.app().settings.noConfirmation = 1;
      t.app().settings.noVerify = verify ? 0 : 1;
      const int32_t start = c.end != 0 ? c.start : t.dev().dev_base;
      const int32_t end = c.end != 0 ? c.end : static_cast<int32_t>(t.dev().dev_size);
      if (write)
        fillBuffer(t, start, end);
      else
        fillChip(t);
      const int16_t r = write ? t.ops().op_program(start, end) : t.ops().op_read(start, end);
      EXPECT_EQ(t.windows(), 0);
      EXPECT_EQ(t.h.speaker.tones.size(), 1u);  // the completion beep, no error tune
      if (!write) {
        EXPECT_TRUE(bufferHoldsChip(t, start, end));
      }
      return Run{r, t.wire.sent, t.count(CMD_READ_BLOCK), start, end};
    };
    const Run programOff = run(false, true), programOn = run(true, true);
    const Run readOff = run(false, false), readOn = run(true, false);
    EXPECT_EQ(programOn.result, 0);
    EXPECT_EQ(readOn.result, 0);
    // Program: its own exchanges unchanged, then the range read back from its start.
    expectReadBackAfter(programOff.wire, programOn.wire, static_cast<uint32_t>(programOn.start));
    EXPECT_EQ(programOff.reads, 0);
    EXPECT_EQ(programOn.reads, (programOn.end - programOn.start + 255) / 256 + c.extraReads);
    // Read: every block read twice.
    EXPECT_EQ(readOn.reads, 2 * readOff.reads);
  }
}

TEST(VerifyOnACleanLine, TheWindowTakesItsOwnTitleAndBar) {
  OpsHarness t("27C256");
  verifyOn(t);
  fillBuffer(t, 0, k27C256);
  struct Seen {
    int percent;
    std::string title, bar;
  };
  std::vector<Seen> seen;
  t.ops().setProgressObserver([&](int p) { seen.push_back({p, t.h.text(8, 20, 39), t.h.text(11, 22, 35)}); });
  ASSERT_EQ(t.ops().op_program(0, k27C256), 0);
  const std::string frame = "\xC9" + std::string(11, '\xCD') + "Verifying PROM" + std::string(12, '\xCD') + "\xBB";
  auto first = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.title == frame; });
  ASSERT_NE(first, seen.end());
  ASSERT_NE(first, seen.begin());
  EXPECT_EQ(std::prev(first)->percent, 100);  // the programming bar ran full first
  EXPECT_EQ(first->percent, 1);
  EXPECT_EQ(first->bar, "\xB1" + std::string(34, '\xB0'));  // the new bar starts empty
  EXPECT_EQ(seen.back().percent, 100);
  EXPECT_EQ(seen.back().title, frame);
}

// ---------------------------------------------------------------- a seeded noisy line

// Bits flipped on the way, as through a poor relay: with the verify off some
// runs report success with wrong data. The same seed with the verify on runs
// the same first pass, so the same damage happens; it must not end in a
// reported success with wrong data.
TEST(VerifyOnANoisyLine, NoSeedThatFooledTheChecksumEndsInSuccess) {
  for (bool write : {true, false}) {
    SCOPED_TRACE(write ? "program" : "read");
    int fooled = 0, listed = 0, corrected = 0;
    for (uint32_t seed = 1; seed <= 200 && fooled < 4; ++seed) {
      auto run = [&](bool verify, bool& wrong) {
        OpsHarness t("27C256");
        verifyOn(t).app().settings.noVerify = verify ? 0 : 1;
        if (write)
          fillBuffer(t, 0, k27C256);
        else
          fillChip(t);
        t.h.sim.reseed(seed);
        (write ? t.h.sim.faults().corruptToSim : t.h.sim.faults().corruptFromSim) = 0.001;
        const int16_t r =
            t.run([&](Operations& o) { return write ? o.op_program(0, k27C256) : o.op_read(0, k27C256); });
        t.h.sim.faults() = SimFaults{};
        wrong = !bufferHoldsChip(t, 0, k27C256);
        if (r != 0) {
          EXPECT_TRUE(t.stopped) << seed;  // a failure is shown, not silent
        }
        if (r != 0 && t.h.screenHas("difference")) ++listed;
        return r;
      };
      bool wrong = false;
      if (run(false, wrong) != 0 || !wrong) continue;
      ++fooled;
      const int16_t r = run(true, wrong);
      EXPECT_FALSE(r == 0 && wrong) << "seed " << seed;
      if (r == 0 && !wrong) ++corrected;
      // The chip took the damage before the verify began: Program must fail.
      if (write) {
        EXPECT_NE(r, 0) << "seed " << seed;
      }
    }
    ASSERT_GT(fooled, 0);  // the fixture does show the fault
    // Program fails through the compare's difference list; a second read
    // puts a read's buffer right.
    EXPECT_GT(write ? listed : corrected, 0);
  }
}

// ---------------------------------------------------------------- chosen faults

// Changes a cell of the chip when the program sends the n-th read command.
struct ReadHook {
  OpsHarness& t;
  int reads = 0;
  void on(std::function<void(int read, std::vector<uint8_t>& cells)> f) {
    t.wire.onCommand = [this, f](uint8_t command) {
      if (command == CMD_READ_BLOCK) f(++reads, t.chip().cells);
    };
  }
};

TEST(VerifyAfterProgram, ACellTheChipHoldsWrongIsListedAndFailsTheProgram) {
  OpsHarness t("27C256");
  verifyOn(t);
  fillBuffer(t, 0, k27C256);
  ReadHook hook{t};
  // A write the chip took wrong: the cell differs once the read-back begins.
  hook.on([](int read, std::vector<uint8_t>& cells) {
    if (read == 1) cells[0x123] ^= 0x10;
  });
  EXPECT_EQ(t.run([](Operations& o) { return o.op_program(0, k27C256); }), -99);
  char line[40];
  std::snprintf(line, sizeof line, "Addr:00123 Buffer:%02X PROM:%02X", patternAt(0x123), patternAt(0x123) ^ 0x10);
  EXPECT_TRUE(t.h.screenHas(line));
  EXPECT_TRUE(t.h.screenHas("1 difference's:"));
  // Its block read again to be sure; listed once 512 clean bytes follow.
  EXPECT_EQ(hook.reads, 6);

  OpsHarness again("27C256");
  verifyOn(again);
  fillBuffer(again, 0, k27C256);
  ReadHook hook2{again};
  hook2.on([](int read, std::vector<uint8_t>& cells) {
    if (read == 1) cells[0x7F00] ^= 0x01;
  });
  again.answer(key::Enter);
  EXPECT_EQ(again.ops().op_program(0, k27C256), -1);
  EXPECT_EQ(again.ops().differencesTotal(), 1u);
  EXPECT_EQ(again.windows(), 0);
  EXPECT_EQ(again.count(CMD_READ_BLOCK), 129);
}

TEST(VerifyAfterRead, AWrongFirstReadIsReadAgainAndPutRight) {
  OpsHarness t("27C256");
  verifyOn(t);
  fillChip(t);
  ReadHook hook{t};
  const uint8_t good = t.chip().cells[0x205];
  // The third block comes back wrong once, in the first pass.
  hook.on([](int read, std::vector<uint8_t>& cells) {
    if (read == 3 || read == 4) cells[0x205] ^= 0x40;
  });
  EXPECT_EQ(t.ops().op_read(0, k27C256), 0);
  EXPECT_EQ(t.buffer(0x205, 1), std::vector<uint8_t>{good});
  EXPECT_TRUE(bufferHoldsChip(t, 0, k27C256));
  EXPECT_EQ(hook.reads, 2 * 128 + 1);
  EXPECT_EQ(t.windows(), 0);
}

TEST(VerifyAfterRead, ACellThatNeverReadsTheSameFailsTheRead) {
  for (uint16_t retry : {0, 2}) {
    SCOPED_TRACE(retry);
    OpsHarness t("27C256");
    verifyOn(t).app().settings.retry_index = retry;
    fillChip(t);
    ReadHook hook{t};
    hook.on([](int, std::vector<uint8_t>& cells) { ++cells[0x1234]; });  // a weak cell
    EXPECT_EQ(t.run([](Operations& o) { return o.op_read(0, k27C256); }), -99);
    EXPECT_TRUE(t.h.screenHas(" Read verify error at 001234 "));
    EXPECT_EQ(hook.reads, 128 + 0x12 + 1 + attemptsFor(retry));  // the read ends at the cell's block
    // The buffer holds the last read of the cell.
    EXPECT_EQ(t.buffer(0x1234, 1), std::vector<uint8_t>{t.chip().cells[0x1234]});
  }
  OpsHarness t("27C256");
  verifyOn(t);
  ReadHook hook{t};
  hook.on([](int, std::vector<uint8_t>& cells) { ++cells[0x1234]; });
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_read(0, k27C256), -1);
  EXPECT_EQ(t.windows(), 0);
}

TEST(VerifyAfterRead, ThePicConfigurationIsReadTwice) {
  OpsHarness t("PIC16C84");
  verifyOn(t);
  t.chip().config[0] = 0xF1;
  // The first read of the configuration comes back wrong.
  int configReads = 0;
  t.wire.onCommand = [&](uint8_t command) {
    if (command == CMD_READ_BLOCK && t.h.sim.address() == kAreaConfig && ++configReads <= 2) t.chip().config[0] ^= 0x08;
  };
  EXPECT_EQ(t.ops().op_read(0, 2056), 0);
  EXPECT_EQ(t.dev().config_image[0], 0xF1);
  EXPECT_EQ(configReads, 3);
  EXPECT_EQ(t.windows(), 0);
}

TEST(VerifyInTheRomEditor, BlockReadAndWriteAreVerifiedToo) {
  OpsHarness t("27C256");
  verifyOn(t);
  fillBuffer(t, 0, k27C256);
  ReadHook hook{t};
  hook.on([](int read, std::vector<uint8_t>& cells) {
    if (read == 1) cells[0x180] ^= 0x01;  // taken wrong by the write
    if (read > 1) ++cells[0x2A0];         // a weak cell
  });
  t.answer(key::Enter);
  EXPECT_EQ(t.app().programRange(0x100, 0x200), -1);
  EXPECT_EQ(t.ops().differencesTotal(), 1u);
  EXPECT_EQ(t.run([&](Operations&) { return static_cast<int16_t>(t.app().readRange(0x200, 0x300)); }), -99);
  EXPECT_TRUE(t.h.screenHas(" Read verify error at 0002A0 "));
}

// ---------------------------------------------------------------- PLM devices

// A 556RT1 map with every kind of cell: AND cells of all four values, OR
// cells both ways, levels both ways.
void fillPlm(LogicDevices& logic) {
  for (uint32_t n = 0; n < FuseMap::kPlmFuses; ++n) logic.setFuse((n * 7 + n / 40) % 3 == 0, n);
}

std::vector<int> plmFuses(LogicDevices& logic) {
  std::vector<int> f;
  for (uint32_t n = 0; n < FuseMap::kPlmFuses; ++n) f.push_back(logic.testFuse(n));
  return f;
}

TEST(VerifyOnAPlm, ProgramReadsItsWordsBackAndReadReadsThemTwiceTheWireOtherwiseUnchanged) {
  struct Run {
    int16_t result;
    std::vector<uint8_t> wire;
    int reads;
    std::vector<int> map;
  };
  auto run = [](bool verify, bool write) {
    OpsHarness t("556RT1");
    t.app().settings.noConfirmation = 1;
    t.app().settings.noVerify = verify ? 0 : 1;
    LogicDevices& logic = t.app().logic();
    fillPlm(logic);
    const std::vector<int> design = plmFuses(logic);
    if (!write) {
      EXPECT_EQ(t.ops().op_program(0, 1024), 0);
      logic.fillFuses(0);
      t.wire.sent.clear();
    }
    const int16_t r = write ? t.ops().op_program(0, 1024) : t.ops().op_read(0, 1024);
    EXPECT_EQ(t.windows(), 0);
    EXPECT_EQ(plmFuses(logic), design);
    return Run{r, t.wire.sent, t.count(CMD_READ_BLOCK), plmFuses(logic)};
  };
  const Run programOff = run(false, true), programOn = run(true, true);
  const Run readOff = run(false, false), readOn = run(true, false);
  EXPECT_EQ(programOn.result, 0);
  EXPECT_EQ(readOn.result, 0);
  EXPECT_EQ(programOff.reads, 0);
  // Program: its own exchanges unchanged, then the four areas read from 0.
  expectReadBackAfter(programOff.wire, programOn.wire, 0);
  EXPECT_EQ(programOn.reads, 4);
  // Without the verify the PLM's own exchanges, as ever: the words, then the
  // OR bytes and the level byte, each area after its address. A step is the
  // command with the address it sets, or with the length of its body.
  auto tailOf = [](const std::vector<uint8_t>& wire, size_t n) {
    const std::vector<Frame> f = parseFrames(wire);
    std::vector<std::pair<uint8_t, uint32_t>> out;
    for (size_t i = f.size() >= n ? f.size() - n : 0; i < f.size(); ++i) {
      const bool address = f[i].command == CMD_SET_ADDRESS;
      out.emplace_back(f[i].command, address ? f[i].address() : static_cast<uint32_t>(f[i].body.size()));
    }
    return out;
  };
  using Steps = std::vector<std::pair<uint8_t, uint32_t>>;
  const uint8_t R = CMD_READ_BLOCK, W = CMD_WRITE_BLOCK, A = CMD_SET_ADDRESS;
  EXPECT_EQ(tailOf(readOff.wire, 7), (Steps{{R, 1}, {A, 256}, {R, 1}, {A, 512}, {R, 1}, {A, 1024}, {R, 1}}));
  EXPECT_EQ(
      tailOf(programOff.wire, 11),
      (Steps{{W, 33}, {W, 33}, {W, 33}, {A, 256}, {W, 33}, {W, 33}, {W, 33}, {A, 512}, {W, 49}, {A, 1024}, {W, 2}}));
  // Read: the same four reads first, then all four again.
  EXPECT_EQ(readOff.reads, 4);
  EXPECT_EQ(readOn.reads, 8);
  EXPECT_EQ(std::vector<uint8_t>(readOn.wire.begin(), readOn.wire.begin() + readOff.wire.size()), readOff.wire);
}

TEST(VerifyOnAPlm, AWordTheChipTookWrongFailsTheProgramOnlyWithTheVerify) {
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify);
    OpsHarness t("556RT1");
    t.app().settings.noConfirmation = 1;
    t.app().settings.noVerify = verify ? 0 : 1;
    fillPlm(t.app().logic());
    // The true word of term 2 loses input 5 once the read-back begins.
    bool changed = false;
    t.wire.onCommand = [&](uint8_t command) {
      if (command == CMD_READ_BLOCK && !changed) {
        t.chip().cells[5] ^= 0x04;
        changed = true;
      }
    };
    if (!verify) {
      // Nothing reads the chip: the damage passes unseen.
      EXPECT_EQ(t.ops().op_program(0, 1024), 0);
      EXPECT_FALSE(changed);
      continue;
    }
    EXPECT_EQ(t.run([](Operations& o) { return o.op_program(0, 1024); }), -99);
    EXPECT_TRUE(t.h.screenHas("1 difference's found"));
    EXPECT_TRUE(t.h.screenHas("Buf.:02\xB3"));
    EXPECT_TRUE(t.h.screenHas("PLM :02\xB3"));
    OpsHarness again("556RT1");
    again.app().settings.noConfirmation = 1;
    again.app().settings.noVerify = 0;
    fillPlm(again.app().logic());
    bool lost = false;
    again.wire.onCommand = [&](uint8_t command) {
      if (command == CMD_READ_BLOCK && !lost) {
        again.chip().cells[512 + 7] ^= 0x01;  // an OR byte
        lost = true;
      }
    };
    again.answer(key::Enter);
    EXPECT_EQ(again.ops().op_program(0, 1024), -1);
    EXPECT_EQ(again.windows(), 0);
  }
}

TEST(VerifyOnAPlm, AWrongFirstReadIsPutRightAndACellThatNeverReadsTheSameFailsTheRead) {
  // The true words come back wrong once: only the second read sees it.
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify);
    OpsHarness t("556RT1");
    t.app().settings.noConfirmation = 1;
    LogicDevices& logic = t.app().logic();
    fillPlm(logic);
    const std::vector<int> design = plmFuses(logic);
    ASSERT_EQ(t.ops().op_program(0, 1024), 0);
    t.app().settings.noVerify = verify ? 0 : 1;
    logic.fillFuses(0);
    ReadHook hook{t};
    hook.on([](int read, std::vector<uint8_t>& cells) {
      if (read == 1 || read == 2) cells[5] ^= 0x04;
    });
    EXPECT_EQ(t.ops().op_read(0, 1024), 0);
    EXPECT_EQ(t.windows(), 0);
    EXPECT_EQ(plmFuses(logic) == design, verify);
    EXPECT_EQ(hook.reads, verify ? 12 : 4);  // the first two reads disagree, a third settles it
  }
  for (uint16_t retry : {0, 2}) {
    SCOPED_TRACE(retry);
    OpsHarness t("556RT1");
    verifyOn(t).app().settings.retry_index = retry;
    ReadHook hook{t};
    hook.on([](int, std::vector<uint8_t>& cells) { ++cells[512 + 3]; });  // a weak OR cell
    EXPECT_EQ(t.run([](Operations& o) { return o.op_read(0, 1024); }), -99);
    EXPECT_TRUE(t.h.screenHas(" Read verify error at 000203 "));
    EXPECT_EQ(hook.reads, 4 * (2 + attemptsFor(retry)));
  }
}

TEST(VerifyAfterRead, RussianEditionSaysWhy) {
  OpsHarness t("27C256", russianEdition());
  verifyOn(t);
  ReadHook hook{t};
  hook.on([](int, std::vector<uint8_t>& cells) { ++cells[0x10]; });
  EXPECT_EQ(t.run([](Operations& o) { return o.op_read(0, k27C256); }), -99);
  EXPECT_TRUE(t.h.screenHas("Ошибка контpоля чтения по адpесу 000010"_866));
  EXPECT_TRUE(t.h.screenHas("Контpоль микpосхемы"_866));
}

}  // namespace
}  // namespace rz::test
