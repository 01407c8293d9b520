// The logic devices in the running program, on the simulated programmer: a
// PAL16L8 design through the keys a user presses, and every PLM, PAL and EPLD
// of the table through its files and operations.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "headless/ops_fixture.h"
#include "logic/logic_devices.h"
#include "logic/pal16l8_design.h"

namespace rz::test {
namespace {

// Runs the main loop on what is scripted until it waits for a key the script
// does not have, and returns the screen as the user sees it then; the windows
// left open are closed afterwards, as the key that answers them would.
std::string until(OpsHarness& t) {
  try {
    t.app().mainLoop();
  } catch (const ScriptEnded&) {
  }
  std::string screen;
  for (int r = 0; r < kScreenRows; ++r) screen += t.h.text(r) + "\n";
  while (t.windows() > 0) t.app().tui().closeWindow();
  return screen;
}

// Runs one command key the same way.
std::string afterKey(OpsHarness& t, uint16_t k) {
  EXPECT_FALSE(t.command(k)) << "the command waits for a key at the end";
  std::string screen;
  for (int r = 0; r < kScreenRows; ++r) screen += t.h.text(r) + "\n";
  while (t.windows() > 0) t.app().tui().closeWindow();
  return screen;
}

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST(LogicSession, Pal16l8DesignLoadsProgramsComparesAndPassesItsVectors) {
  OpsHarness t("PAL16L8");
  t.app().settings.noVerify = 0;
  t.h.scratch.write("design.jed", pal16l8Design());

  EXPECT_TRUE(has(afterKey(t, key::F8), " PAL16L8 is clear ")) << "a fresh chip";

  // No vectors yet: "Check Test Vectors" cannot be chosen.
  t.h.keys.key(key::AltC).key('V');
  EXPECT_FALSE(has(until(t), "Checking Test Vectors"));

  t.h.keys.key(key::F3).text("design.jed").key(key::Enter);
  until(t);
  EXPECT_EQ(t.app().lastFileName, "design.jed");
  EXPECT_EQ(t.app().logic().vectorCount(), 2);
  EXPECT_TRUE(t.app().logic().testFuse(31));
  EXPECT_FALSE(t.app().logic().testFuse(32));
  EXPECT_TRUE(t.app().logic().testFuse(33));
  EXPECT_FALSE(t.app().logic().testFuse(64));

  t.h.keys.key(key::F6).key(key::Enter).pause(1).key(key::F7);
  const std::string compared = until(t);
  EXPECT_TRUE(has(compared, " No difference found ")) << compared;
  EXPECT_FALSE(has(compared, "difference's")) << "the verify after programming found none either";
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 2) << "256 bytes of fuse plane in blocks of 128, as pairs";

  t.h.keys.key(key::AltC).key('V');
  const std::string checked = until(t);
  EXPECT_TRUE(has(checked, "Checking Test Vectors")) << checked;
  EXPECT_TRUE(has(checked, " Ok  ")) << checked;
  EXPECT_EQ(t.count(CMD_VECTOR), 4) << "the clock C is sent as 0, 1, 0";

  t.h.sim.faults().failVectors = true;
  t.h.keys.key(key::AltC).key('V');
  const std::string failed = until(t);
  EXPECT_TRUE(has(failed, " Test vector failed")) << failed;
  // X sent as the vector default, the clock C as its last value, pin 20
  // (not in the field) as the default too; the chip answers pin 20 changed.
  EXPECT_TRUE(has(failed, "V0001 011000000N00000000LN")) << "what was sent";
  EXPECT_TRUE(has(failed, "       011000000N00000000L1")) << "and the answer below it";
  EXPECT_FALSE(has(failed, " Ok  "));
}

// Esc between two vectors sends the closing vector; a link failure is
// reported; neither says " Ok  ".
TEST(LogicSession, TheVectorCheckEndsOnEscAndOnLinkFailures) {
  OpsHarness t("PAL16L8");
  t.h.scratch.write("design.jed", pal16l8Design());
  t.h.keys.key(key::F3).text("design.jed").key(key::Enter);
  until(t);
  ASSERT_EQ(t.app().logic().vectorCount(), 2);
  t.h.keys.key(key::F6).key(key::Enter);  // the vectors meet the design's logic
  until(t);

  t.wire.sent.clear();
  t.h.keys.key(key::Esc);  // typed while the first vector goes out
  EXPECT_EQ(t.ops().op_check_test_vectors(), -1);
  EXPECT_EQ(t.windows(), 0);
  const std::vector<Frame> sent = t.framesOf(CMD_VECTOR);
  ASSERT_EQ(sent.size(), 4u) << "the first vector's three clock values, then the closing one";
  EXPECT_EQ(sent[0].body[0], 1) << "the first of two, not the last";
  EXPECT_EQ(sent.back().body, (std::vector<uint8_t>{2,   20,  '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                                    '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'}));

  t.h.sim.faults().overload = true;
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_check_test_vectors(), -1);
  EXPECT_EQ(t.windows(), 0);
  t.run([](Operations& o) { return o.op_check_test_vectors(); });
  EXPECT_TRUE(t.h.screenHas(" Current overload "));
  EXPECT_FALSE(t.h.screenHas(" Ok  "));
}

// A load warning that may be passed over, in the error colours.
TEST(LogicSession, AFuseCountMismatchAsksBeforeTheLoadGoesOn) {
  OpsHarness t("PAL16L8");
  t.h.scratch.write("other.jed",
                    "\x02"
                    "x*QF2194*L0 1*\x03"
                    "0000");
  t.h.keys.key(key::F3).text("other.jed").key(key::Enter);
  const std::string asked = until(t);
  EXPECT_TRUE(has(asked, "Warning ! Fuse number mismatch")) << asked;
  EXPECT_TRUE(has(asked, "Cr - Continue  Esc - Cancel")) << asked;
  EXPECT_FALSE(t.app().logic().testFuse(0)) << "nothing set before the answer";

  t.h.keys.key(key::F3).text("other.jed").key(key::Enter).key(key::Enter);
  until(t);
  EXPECT_TRUE(t.app().logic().testFuse(0)) << "Cr: the load went on";
}

// Every fuse set by a random map of its own.
std::vector<uint8_t> randomFuses(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> f(n);
  for (auto& b : f) b = static_cast<uint8_t>(rng() & 1);
  return f;
}

std::vector<uint8_t> fusesOf(LogicDevices& logic) {
  std::vector<uint8_t> out(logic.geometry().fuseCount);
  for (uint32_t n = 0; n < out.size(); ++n) out[n] = logic.testFuse(n) ? 1 : 0;
  return out;
}

std::vector<const DeviceRecord*> logicRows() {
  std::vector<const DeviceRecord*> rows;
  for (const DeviceRecord& r : deviceTable())
    if (r.category == 8 || r.category == 9 || r.category == 10) rows.push_back(&r);
  return rows;
}

TEST(LogicTable, EveryLogicDeviceReadsProgramsComparesChecksAndKeepsItsFiles) {
  const auto rows = logicRows();
  ASSERT_EQ(rows.size(), 59u) << "the PLM, PAL and EPLD lists";
  uint32_t seed = 1;
  for (const DeviceRecord* row : rows) {
    const std::string name = row->name;
    SCOPED_TRACE(name);
    OpsHarness t(row->name);
    t.app().settings.noVerify = 0;
    App& app = t.app();
    LogicDevices& logic = app.logic();
    const DeviceFamily& family = deviceFamily(*row);
    const int32_t size = static_cast<int32_t>(row->imageSize);
    auto file = [&](const char* mode) {
      return app.files().file_load_save(app.dev.dev_base, size, "dev." + std::string(row->defaultExtension), mode,
                                        false);
    };

    EXPECT_TRUE(has(afterKey(t, key::F8), " " + name + " is clear ")) << "a fresh chip";

    if (family.memoryImage()) {
      // The configuration EPROMs: their POF memory image.
      std::vector<uint8_t> image(static_cast<size_t>(size));
      std::mt19937 rng(seed++);
      for (auto& b : image) b = static_cast<uint8_t>(rng());
      t.setBuffer(0, image);
      ASSERT_EQ(file("wb"), 0);
      t.setBuffer(0, std::vector<uint8_t>(image.size(), 0xFF));
      ASSERT_EQ(file("rb"), 0);
      EXPECT_EQ(t.buffer(0, size), image);
      t.answer(key::Enter);
      EXPECT_EQ(t.ops().op_program(0, size), 0);
      EXPECT_EQ(t.h.sim.chipImage(), image);
      EXPECT_TRUE(has(afterKey(t, key::F7), " No difference found "));
      continue;
    }

    const auto fuses = randomFuses(logic.geometry().fuseCount, seed++);
    ASSERT_EQ(fuses.size(), logic.geometry().fuseCount);
    ASSERT_GT(fuses.size(), 0u);
    for (uint32_t n = 0; n < fuses.size(); ++n) logic.setFuse(fuses[n], n);
    ASSERT_EQ(file("wb"), 0);
    logic.fillFuses(1);
    ASSERT_EQ(file("rb"), 0);
    ASSERT_EQ(fusesOf(logic), fuses) << "the file keeps every fuse";

    if (family.plm()) {
      // The PLM words move through the PLM editor's map.
      t.answer(key::Enter);
      EXPECT_EQ(t.ops().op_program(0, size), 0) << "programmed and verified";
      EXPECT_EQ(fusesOf(logic), fuses) << "programming leaves the map as it was";
      EXPECT_TRUE(has(afterKey(t, key::F7), " No difference found "));
      logic.fillFuses(1);
      EXPECT_EQ(t.ops().op_read(0, size), 0);
      EXPECT_EQ(fusesOf(logic), fuses) << "read back as programmed";
      continue;
    }

    t.answer(key::Enter);
    EXPECT_EQ(t.ops().op_program(0, size), 0) << "programmed and verified";
    EXPECT_EQ(t.windows(), 0);
    EXPECT_EQ(fusesOf(logic), fuses) << "programming leaves the map as it was";
    EXPECT_TRUE(has(afterKey(t, key::F7), " No difference found "));
    EXPECT_TRUE(has(afterKey(t, key::F9), " Writing " + name + " is possible "));
    EXPECT_TRUE(has(afterKey(t, key::F8), " " + name + " is not clear "));
    EXPECT_EQ(fusesOf(logic), fuses) << "compare, test and blank check leave the map as it was";

    logic.fillFuses(row->blankOnes() ? 0 : 1);
    EXPECT_EQ(t.ops().op_read(0, size), 0) << "read and verified";
    EXPECT_EQ(fusesOf(logic), fuses) << "the chip reads back as programmed";
  }
}

TEST(LogicOps, SecretBitsFromTheTypesListOrAMessage) {
  OpsHarness atf("ATF16V8");
  atf.answer(key::Enter).answer(key::Enter);  // the question, then " Ok  "
  EXPECT_EQ(atf.ops().op_special(0, 0xFFFF), 0);
  EXPECT_EQ(atf.windows(), 0);
  std::vector<Frame> writes = atf.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].body, (std::vector<uint8_t>{2, 1, 1}));
  EXPECT_EQ(atf.framesOf(CMD_SET_ADDRESS).back().address(), 0xA00800u) << "2 x 1024 in the secret-bit area";
  EXPECT_EQ(atf.chip().lockBits, 1);

  // PAL16L8 offers the command (it has a lock bit) but its type lists no
  // secret bits: it says so before asking anything, and sends nothing.
  OpsHarness pal("PAL16L8");
  pal.answer(key::Enter);
  EXPECT_EQ(pal.ops().op_special(0, 0xFFFF), -1);
  EXPECT_EQ(pal.windows(), 0);
  EXPECT_TRUE(pal.wire.sent.empty());
  pal.run([](Operations& o) { return o.op_special(0, 0xFFFF); });
  EXPECT_TRUE(pal.stopped);
  EXPECT_TRUE(pal.h.screenHas(" Secret bits of PAL16L8 can't be programmed "));
  EXPECT_TRUE(pal.wire.sent.empty());
}

TEST(LogicOps, EraseWritesTwoZerosAtTheEraseArea) {
  OpsHarness t("ATF16V8");
  t.chip().cells[3] = 0x00;
  t.answer(key::Enter).answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(1, 0xFFFF), 0);
  EXPECT_EQ(t.framesOf(CMD_WRITE_BLOCK).at(0).body, (std::vector<uint8_t>{2, 0, 0}));
  EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0x800000u);
  EXPECT_EQ(t.chip().cells[3], 0xFF) << "erased";
}

TEST(LogicOps, IdentOfTheFuseMapTypes) {
  // 85C22V10: its ident list, pair-interleaved into the device and maker words.
  OpsHarness intel("85C22V10");
  intel.run([](Operations& o) { return o.op_ident(); });
  ASSERT_TRUE(intel.stopped);
  const auto& ident = intel.h.sim.chip()->arrayIdent;
  char device[32];
  std::snprintf(device, sizeof device, "Device code: %03XH", ident.at(0).second);
  EXPECT_TRUE(intel.h.screenHas(device)) << device;
  EXPECT_TRUE(intel.h.screenHas("Manufacturer code: 089H")) << "Intel";
  EXPECT_EQ(intel.count(CMD_READ_BLOCK), 4) << "one byte per record of the list";

  // EP610: the PLD signature of three lines, read at 0x800000.
  OpsHarness altera("EP610");
  altera.run([](Operations& o) { return o.op_ident(); });
  ASSERT_TRUE(altera.stopped);
  EXPECT_TRUE(altera.h.screenHas("EP610 95 RevID 02H"));
  EXPECT_TRUE(altera.h.screenHas("Device designator F3H"));

  // EPM7064: signature with the programming data.
  OpsHarness epm("EPM7064LC44");
  EXPECT_EQ(epm.dev().pld_ident_capable, 1);
  epm.run([](Operations& o) { return o.op_ident(); });
  ASSERT_TRUE(epm.stopped);
  EXPECT_TRUE(epm.h.screenHas("Bulk erase time     100 ms")) << "erase code 5: 10 ms, in tens";
}

TEST(LogicOps, TheChipSignatureChoosesTheFuseLayoutAtParameterTime) {
  // EP610 chips answer a signature of the second layout: the prologue's
  // parameter block switches to it, and the fuses keep their numbers.
  OpsHarness t("EP610");
  LogicDevices& logic = t.app().logic();
  const int type = logic.pldType();
  ASSERT_EQ(logic.fuseMap().layoutVariant(type), 0);
  const auto fuses = randomFuses(logic.geometry().fuseCount, 7);
  for (uint32_t n = 0; n < fuses.size(); ++n) logic.setFuse(fuses[n], n);
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_program(0, 2048), 0);
  EXPECT_EQ(logic.fuseMap().layoutVariant(type), 1);
  EXPECT_EQ(fusesOf(logic), fuses);
  // The second layout's secret bits.
  t.wire.sent.clear();
  t.answer(key::Enter).answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(0, 0xFFFF), 0);
  EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0xA00000u | (2 * 1069));
}

TEST(LogicOps, VerifyAfterProgramListsAFuseTheChipDidNotTake) {
  OpsHarness t("PAL16L8");
  t.app().settings.noVerify = 0;
  LogicDevices& logic = t.app().logic();
  logic.setFuse(1, 0);  // byte 128, bit 0 of the plane
  // The chip loses the fuse as soon as the verify starts reading.
  bool lost = false;
  t.wire.onCommand = [&](uint8_t command) {
    if (command == CMD_READ_BLOCK && !lost) {
      t.chip().cells[128] = 0;
      lost = true;
    }
  };
  t.answer(key::Enter);
  t.run([](Operations& o) { return o.op_program(0, 256); });
  ASSERT_TRUE(t.stopped) << "at the list of differences";
  EXPECT_TRUE(t.h.screenHas("Verifying PROM"));
  EXPECT_TRUE(t.h.screenHas("Addr:00080 Buffer:01 PROM:00"));
  EXPECT_TRUE(t.h.screenHas("Total of 1 differences found"));
}

// A PLM read fills the map from the chip; its blank check needs no map.
TEST(LogicOps, PlmReadFillsTheMapAndItsBlankCheckWorks) {
  OpsHarness t("556RT1");
  EXPECT_TRUE(has(afterKey(t, key::F8), " 556RT1 is clear "));
  LogicDevices& logic = t.app().logic();
  logic.fillFuses(0);
  t.wire.sent.clear();
  EXPECT_EQ(t.ops().op_read(0, 1024), 0);
  EXPECT_FALSE(t.wire.sent.empty());
  EXPECT_EQ(t.windows(), 0);
  EXPECT_TRUE(has(afterKey(t, key::F7), " No difference found ")) << "the map now holds what the chip holds";
}

}  // namespace
}  // namespace rz::test
