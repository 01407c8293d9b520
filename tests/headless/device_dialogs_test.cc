// The device command dialogs (lock bits, erase, protection, configuration)
// through the program and the simulator: what the lists show, what each
// choice sends, and what the chip holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "headless/ops_fixture.h"
#include "texts/cp866.h"

namespace rz::test {
namespace {

using Command = void (App::*)();
using Bytes = std::vector<uint8_t>;

// Keys for the dialog, each taken once the program waits for one.
void keys(OpsHarness& t, std::initializer_list<uint16_t> ks) {
  for (uint16_t k : ks) t.answer(k);
}

// Runs a command as its Commands item does; false when it stopped waiting
// for a key the script did not have, the screen as the user sees it then.
bool run(OpsHarness& t, Command command) {
  try {
    (t.app().*command)();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

// The data byte of each one-byte write, with the address set before it.
struct Write {
  uint32_t address;
  int data;
  bool operator==(const Write&) const = default;
};
std::vector<Write> oneByteWrites(const OpsHarness& t) {
  std::vector<Write> out;
  const std::vector<Frame> f = t.frames();
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i].command == CMD_WRITE_BLOCK && f[i].body.size() == 2 && f[i - 1].command == CMD_SET_ADDRESS)
      out.push_back({f[i - 1].address(), f[i].body[1]});
  }
  return out;
}
Bytes lastWriteData(const OpsHarness& t) {
  const std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  if (w.empty()) return {};
  return Bytes(w.back().body.begin() + 1, w.back().body.end());
}

// ------------------------------------------------------------------ erase

// The 28F008SA's range: "from" and "to" move in 64 KiB blocks within the
// device, "to" never below "from". The list's values stand at column 50.
TEST(EraseRangeDialog, LimitsOfFromAndTo) {
  const struct {
    std::vector<uint16_t> keys;
    const char* from;
    const char* to;
  } cases[] = {
      {{}, "000000", "0FFFFF"},
      {{key::Down, key::PgUp}, "000000", "0EFFFF"},
      {{key::Down, key::PgDn}, "000000", "0FFFFF"},             // at the top already
      {{key::Down, key::Home}, "000000", "00FFFF"},             // one block above "from"
      {{key::Down, key::Home, key::PgUp}, "000000", "00FFFF"},  // not below "from"
      {{key::Down, key::Home, key::End}, "000000", "0FFFFF"},
      {{key::PgUp}, "000000", "0FFFFF"},            // not below 0
      {{key::End}, "0F0000", "0FFFFF"},             // one block below "to"
      {{key::End, key::PgDn}, "0F0000", "0FFFFF"},  // "from" does not pass "to"
      {{key::End, key::Home}, "000000", "0FFFFF"},
      {{key::PgDn, key::PgDn, key::Down, key::Home, key::PgUp}, "020000", "02FFFF"},
      {{key::PgDn, key::Space, key::Up, key::Down}, "010000", "0FFFFF"},  // Space does nothing
  };
  for (const auto& c : cases) {
    OpsHarness t("28F008SA");
    for (uint16_t k : c.keys) t.answer(k);
    EXPECT_FALSE(run(t, &App::eraseCommand));
    EXPECT_EQ(t.h.text(11, 38, 18), std::string("Erase from  ") + c.from) << testing::PrintToString(c.keys);
    EXPECT_EQ(t.h.text(12, 38, 18), std::string("Erase   to  ") + c.to) << testing::PrintToString(c.keys);
    EXPECT_EQ(t.h.text(24, 0, 55), " PgUp-Decrease address HOME/END-Min/Max adr. CR-Execute");
    EXPECT_TRUE(t.wire.sent.empty());
  }
}

TEST(EraseRangeDialog, EnterErasesTheBlocksOfTheRange) {
  OpsHarness t("28F008SA");
  for (uint32_t a : {0x1FFFFu, 0x20000u, 0x4FFFFu, 0x50000u}) t.chip().cells[a] = 0x00;
  // From 020000 to 04FFFF: blocks 2, 3 and 4, one command each.
  keys(t, {key::PgDn, key::PgDn, key::Down, key::Home, key::PgDn, key::PgDn, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(t, &App::eraseCommand));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0x800000, 2}, {0x800000, 3}, {0x800000, 4}}));
  EXPECT_EQ(t.chip().cells[0x1FFFF], 0x00);
  EXPECT_EQ(t.chip().cells[0x20000], 0xFF);
  EXPECT_EQ(t.chip().cells[0x4FFFF], 0xFF);
  EXPECT_EQ(t.chip().cells[0x50000], 0x00);
  // The dialog put back the status line and left no pick mode behind.
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.app().tui().pickMode, 0);
  EXPECT_NE(t.h.text(24, 0, 5), " PgUp");
}

// Lines of the sector lists: m29f parts by sector number (values from column
// 54), the others by block name (values from column 61); top-boot parts from
// the top of the device.
TEST(SectorListDialog, LinesOfTheLayouts) {
  const struct {
    const char* device;
    int row;
    const char* text;
  } cases[] = {
      {"Am29F400T", 11, "All sectors     00000-7FFFF 512kb"},
      {"Am29F400T", 12, " 0 sector       7C000-7FFFF 16kb "},
      {"Am29F400T", 15, " 3 sector       70000-77FFF 32kb "},
      {"Am29F400T", 22, "10 sector       00000-0FFFF 64kb "},
      {"Am29F400B", 12, " 0 sector       00000-03FFF 16kb "},
      {"Am29F400B", 22, "10 sector       70000-7FFFF 64kb "},
      {"Am29F040", 19, " 7 sector       70000-7FFFF 64kb "},
      {"28F001BX/B", 11, "All blocks             00000-1FFFF 128kb"},
      {"28F001BX/B", 12, "BOOT block             00000-01FFF 8kb  "},
      {"28F001BX/B", 13, "First  Parameter block 02000-02FFF 4kb  "},
      {"28F001BX/B", 14, "Second Parameter block 03000-03FFF 4kb  "},
      {"28F001BX/B", 15, "Main block 0           04000-1FFFF 112kb"},
      {"28F800BX/T", 12, "BOOT block             FC000-FFFFF 16kb "},
      {"28F800BX/T", 22, "Main block 7           00000-1FFFF 128kb"},
      {"AT28C64B", 12, "BOOT block             00000-01FFF 8kb  "},
  };
  for (const auto& c : cases) {
    OpsHarness t(c.device);
    EXPECT_FALSE(run(t, &App::eraseCommand));
    EXPECT_EQ(t.h.text(c.row, 38, static_cast<int>(std::strlen(c.text))), c.text) << c.device;
  }
  // The last line of the 28F001BX/B list is its bottom frame.
  OpsHarness t("28F001BX/B");
  EXPECT_FALSE(run(t, &App::eraseCommand));
  EXPECT_EQ(static_cast<uint8_t>(t.h.text(16, 36, 1)[0]), 0xC0);
}

TEST(SectorListDialog, EraseAllSectorsOrOne) {
  // Features bit 8: one prologue and one sector number per sector.
  OpsHarness per("Am29F400T");
  per.chip().cells.assign(per.chip().cells.size(), 0x00);
  keys(per, {key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(per, &App::eraseCommand));
  std::vector<Write> expected;
  for (int k = 0; k <= 10; ++k) expected.push_back({0x800000, k});
  EXPECT_EQ(oneByteWrites(per), expected);
  EXPECT_EQ(per.count(CMD_LOAD_PARAMETERS), 11);
  EXPECT_EQ(std::count(per.chip().cells.begin(), per.chip().cells.end(), 0xFF), 512 * 1024);

  // A mask of the sectors, sent once.
  OpsHarness mask("Am29F040");
  keys(mask, {key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(mask, &App::eraseCommand));
  EXPECT_EQ(oneByteWrites(mask), (std::vector<Write>{{0x800000, 0xFF}}));
  EXPECT_EQ(mask.count(CMD_LOAD_PARAMETERS), 1);

  // The first sector of a top-boot part is its top 16 KiB.
  OpsHarness one("Am29F400T");
  one.chip().cells.assign(one.chip().cells.size(), 0x00);
  keys(one, {key::Down, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(one, &App::eraseCommand));
  EXPECT_EQ(oneByteWrites(one), (std::vector<Write>{{0x800000, 0}}));
  EXPECT_EQ(one.chip().cells[0x7C000], 0xFF);
  EXPECT_EQ(one.chip().cells[0x7FFFF], 0xFF);
  EXPECT_EQ(one.chip().cells[0x7BFFF], 0x00);
}

TEST(EraseDialog, WholeChipAtOnce) {
  OpsHarness t("AT28C256");
  keys(t, {'y', key::Enter});
  EXPECT_TRUE(run(t, &App::eraseCommand));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0x800000, 0xFF}}));
  EXPECT_EQ(t.windows(), 0);
}

// ------------------------------------------------------------------ protection

TEST(ProtectionDialog, ProtectOneSectorThenUnprotectAll) {
  OpsHarness t("Am29F400T");
  t.chip().cells.assign(t.chip().cells.size(), 0x00);
  // Unprotect all, All sectors, then the sectors: sector 0 is the third line.
  keys(t, {key::Down, key::Down, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(t, &App::protectionCommand));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0xE00000, 0}}));
  EXPECT_EQ(t.chip().protectedSectors, 1u);

  // Erasing every sector leaves the protected one as it was.
  t.wire.sent.clear();
  t.answer('y').answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(kSpecialRange | 1, 0 | 11 << 8), 0);
  EXPECT_EQ(t.chip().cells[0x7C000], 0x00);
  EXPECT_EQ(t.chip().cells[0x7BFFF], 0xFF);

  t.wire.sent.clear();
  keys(t, {key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(t, &App::protectionCommand));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0xC00000, 0xFF}}));
  EXPECT_EQ(t.chip().protectedSectors, 0u);
}

TEST(ProtectionDialog, ListShowsUnprotectAndTheSectors) {
  OpsHarness t("Am29F010");
  keys(t, {key::Down, key::Enter, 'y', key::Enter});
  EXPECT_FALSE(run(t, &App::protectionCommand));
  EXPECT_EQ(t.h.text(12, 41, 35), "Unprotect all                      ");
  EXPECT_EQ(t.h.text(13, 41, 35), "All sectors       00000-1FFFF 128kb");
  EXPECT_EQ(t.h.text(14, 41, 35), " 0 sector         00000-03FFF 16kb ");
  EXPECT_EQ(t.h.text(21, 41, 35), " 7 sector         1C000-1FFFF 16kb ");
  // All sectors of a mask part: one write of the mask.
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0xE00000, 0xFF}}));
  EXPECT_EQ(t.chip().protectedSectors, 0xFFu);
}

// ------------------------------------------------------------------ lock bits

TEST(LockBitsDialog, Mcs196ListsAndTheirWrites) {
  const struct {
    const char* device;
    int items;
  } cases[] = {{"87C196KB", 4}, {"87C196KC", 7}};
  for (const auto& c : cases) {
    OpsHarness t(c.device);
    EXPECT_FALSE(run(t, &App::lockBitsCommand));
    EXPECT_EQ(t.h.text(9, 45, 19), "Write CCB lock bits") << c.device;
    EXPECT_EQ(t.h.text(12, 45, 20), "Write PCCB LOC0&LOC1") << c.device;
    // The bottom frame right after the last item.
    EXPECT_EQ(static_cast<uint8_t>(t.h.text(9 + c.items, 43, 1)[0]), 0xC0) << c.device;
  }

  OpsHarness t("87C196KC");
  t.setBuffer(0x2018, {0x3F, 0xFF});  // the CCB with both LOC bits programmed
  t.chip().cells[0x2019] = 0xF0;
  keys(t, {key::Enter, 'y', key::Enter,                        // CCB lock bits
           key::Down, key::Down, key::Enter, 'y', key::Enter,  // PCCB LOC1
           key::End, key::Enter, 'y', key::Enter, key::Esc});  // UPROM DED&DEI
  EXPECT_TRUE(run(t, &App::lockBitsCommand));
  const std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(Bytes(w[0].body.begin() + 1, w[0].body.end()), (Bytes{0x3F, 0xFF}));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0xC00000, 0x7F}, {0xE00000, 0x0C}}));
  // The CCB is a cell of the array: a read shows its lock bits.
  EXPECT_EQ(t.chip().cells[0x2019], 0xF0);  // its bits only ever clear
  EXPECT_EQ(t.chip().pccb, 0x7F);
  EXPECT_EQ(t.chip().uprom, 0x0C);
  EXPECT_EQ(t.chip().protectedSectors, 0u);
  t.setBuffer(0x2018, {0x00, 0x00});
  EXPECT_EQ(t.ops().op_read(0x2000, 0x2020), 0);
  EXPECT_EQ(t.buffer(0x2018, 2), (Bytes{0x3F, 0xF0}));
}

TEST(LockBitsDialog, OneBitAtOnceOrOneOfTheList) {
  OpsHarness one("8751H");
  keys(one, {'y', key::Enter});
  EXPECT_TRUE(run(one, &App::lockBitsCommand));
  EXPECT_EQ(oneByteWrites(one), (std::vector<Write>{{0xA00000, 0xFF}}));

  OpsHarness three("AT89C51");
  EXPECT_FALSE(run(three, &App::lockBitsCommand));
  EXPECT_EQ(three.h.text(9, 45, 15), "First  lock bit");
  EXPECT_EQ(three.h.text(11, 45, 15), "Third  lock bit");
  EXPECT_EQ(static_cast<uint8_t>(three.h.text(12, 43, 1)[0]), 0xC0);

  // The first bit is what a command file's "write lock 5" programs: bit 1,
  // the bit number taken modulo 4.
  OpsHarness t("AT89S8252");
  keys(t, {key::Enter, 'y', key::Enter, key::Down, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(t, &App::lockBitsCommand));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0xA00000, 1 << ((5 - 1) & 3)}, {0xA00000, 0x02}}));
  EXPECT_EQ(t.chip().lockBits, 0x03);
  EXPECT_EQ(t.run([](Operations& o) { return o.op_ident(); }), -99);
  EXPECT_TRUE(t.h.screenHas("LB1 ON, LB2 ON, LB3 OFF"));
}

// ------------------------------------------------------------------ configuration

TEST(ConfigurationDialog, Z86OptionsOfTheDevice) {
  OpsHarness t("Z86E30");  // EPROM Protect, RAM Protect and RC oscillator
  t.chip().cells[0] = 0x12;
  keys(t, {key::Down, key::Enter, 'y', key::Enter});
  EXPECT_FALSE(run(t, &App::configurationCommand));
  EXPECT_EQ(t.h.text(13, 41, 19), "EPROM Protect      ");
  EXPECT_EQ(t.h.text(17, 41, 16), "Low noise select");
  Tui& tui = t.app().tui();
  EXPECT_EQ(t.h.attr(41, 15), tui.colour(menuColour));      // "RC Oscilator select"
  EXPECT_EQ(t.h.attr(41, 16), tui.colour(disabledColour));  // "4k ROM select"
  EXPECT_EQ(t.h.attr(41, 17), tui.colour(disabledColour));
  EXPECT_EQ(oneByteWrites(t), (std::vector<Write>{{0x800000, 0x02}}));

  // EPROM Protect: the chip no longer gives its contents away.
  OpsHarness p("Z86E30");
  p.chip().cells[0] = 0x12;
  keys(p, {key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(p, &App::configurationCommand));
  EXPECT_EQ(oneByteWrites(p), (std::vector<Write>{{0x800000, 0x01}}));
  EXPECT_EQ(p.ops().op_read(0, 16), 0);
  EXPECT_EQ(p.buffer(0, 1), Bytes{0xFF});
}

// AT90S2313 (family 6): "On" for a clear bit; Space and Enter toggle; Esc
// closes the bit list and the dialog; Program writes the two bytes.
TEST(ConfigurationDialog, FamilyBitListTogglesTheConfigurationWord) {
  OpsHarness t("AT90S2313");
  t.dev().config_image[0] = 0x02;
  t.dev().config_image[1] = 0x00;
  keys(t, {key::Down, key::Enter});
  EXPECT_FALSE(run(t, &App::configurationCommand));
  EXPECT_EQ(t.h.text(13, 45, 21), "Read Configuration   ");
  EXPECT_EQ(t.h.text(16, 48, 12), "FSTRT On    ");
  EXPECT_EQ(t.h.text(17, 48, 12), "SPIEN Off   ");
  EXPECT_EQ(t.h.text(24, 0, 36), " SPACE,CR - Change value ESC - Exit ");

  OpsHarness e("AT90S2313");
  e.dev().config_image[0] = 0x02;
  e.dev().config_image[1] = 0x00;
  keys(e, {key::Down, key::Enter, key::Space, key::Down, key::Enter, key::Esc});
  EXPECT_TRUE(run(e, &App::configurationCommand));
  EXPECT_EQ(e.dev().config_image[0], 0x01);
  EXPECT_EQ(e.windows(), 0);

  keys(e, {key::End, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(e, &App::configurationCommand));
  EXPECT_EQ(lastWriteData(e), (Bytes{0x01, 0x00}));
  EXPECT_EQ(e.framesOf(CMD_SET_ADDRESS).back().address(), 0xE00000u);
  // What a configuration read then finds.
  keys(e, {key::Enter, key::Enter, key::Esc});
  e.dev().config_image[0] = 0xFF;
  EXPECT_TRUE(run(e, &App::configurationCommand));
  EXPECT_EQ(e.dev().config_image[0], 0x01);
}

TEST(ConfigurationDialog, ValueTextsHiddenLinesAndInvertedBits) {
  const struct {
    const char* device;
    uint8_t low, high;
    std::vector<std::string> lines;  // from row 15 on, 19 columns from column 48
  } cases[] = {
      // 87C251SB A (family 0): eight of the twelve lines; the pair texts.
      {"87C251SB A",
       0x01,
       0x00,
       {"SRC   Source", "PAGE  Page", "RD0   On", "RD1   On", "XALE  On", "WSA0  On", "WSB0  On", "INTR  On"}},
      // AT17C65 (family 5).
      {"AT17C65", 0x00, 0x00, {"OE/RESET  LOW OE"}},
      {"AT17C65", 0x01, 0x00, {"OE/RESET  HIGH OE"}},
      // ATmega103 (family 9): SPIEN inverted.
      {"ATmega103", 0x00, 0x00, {"SUT0    On", "SUT1    On", "SPIEN   Off", "EESAVE  On"}},
      // AT90S4433 (family 10): SPIEN inverted.
      {"AT90S4433",
       0x3F,
       0x00,
       {"CKSEL0    Off", "CKSEL1    Off", "CKSEL2    Off", "BODEN     Off", "BODLEVEL  Off", "SPIEN     On"}},
  };
  for (const auto& c : cases) {
    OpsHarness t(c.device);
    t.dev().config_image[0] = c.low;
    t.dev().config_image[1] = c.high;
    keys(t, {key::Down, key::Enter});
    EXPECT_FALSE(run(t, &App::configurationCommand));
    // A list that would pass row 23 is moved up to end there.
    const int v = static_cast<int>(c.lines.size());
    const int first = 16 + v > 23 ? 23 - v : 16;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const std::string shown = t.h.text(first + static_cast<int>(i), 48, static_cast<int>(c.lines[i].size()));
      EXPECT_EQ(shown, c.lines[i]) << c.device;
    }
  }
}

// PIC16F84 (layout 0, mask 0x001F): four lines; Enter on FOSC steps the
// oscillator down, XT to LP to RC; CP0 is on when its bit is clear.
TEST(ConfigurationDialog, PicLinesAndTheOscillatorSteps) {
  const struct {
    std::vector<uint16_t> keys;
    const char* fosc;
  } steps[] = {
      {{}, "XT"}, {{key::Enter}, "LP"}, {{key::Enter, key::Enter}, "RC"}, {{key::Enter, key::Enter, key::Enter}, "HS"}};
  for (const auto& s : steps) {
    OpsHarness t("PIC16F84");
    t.dev().config_image[0] = 0xE9;  // XT, watchdog off, power-up timer on, CP0 clear
    t.dev().config_image[1] = 0x3F;
    keys(t, {key::Down, key::Enter});
    for (uint16_t k : s.keys) t.answer(k);
    EXPECT_FALSE(run(t, &App::configurationCommand));
    EXPECT_EQ(t.h.text(16, 48, 12), std::string("FOSC    ") + s.fosc + std::string(4 - std::strlen(s.fosc), ' '));
    EXPECT_EQ(t.h.text(17, 48, 12), "WDTE    Off ");
    EXPECT_EQ(t.h.text(18, 48, 12), "PWRTE   On  ");
    EXPECT_EQ(t.h.text(19, 48, 12), "CP0     On  ");
    EXPECT_EQ(static_cast<uint8_t>(t.h.text(20, 46, 1)[0]), 0xC0) << "CP1, BODEN and MPEEN are hidden";
  }
  OpsHarness t("PIC16F84");
  t.dev().config_image[0] = 0xE9;
  keys(t, {key::Down, key::Enter, key::Enter, key::Enter, key::End, key::Space, key::Esc});
  EXPECT_TRUE(run(t, &App::configurationCommand));
  EXPECT_EQ(t.dev().config_image[0], 0xFB);  // RC, CP0 set
}

TEST(ConfigurationDialog, PicOscillatorsWithGapsAndWiderFields) {
  // PIC12C671 (layout 3, field 0x7): value 3 has no name and is stepped over.
  OpsHarness t("PIC12C671");
  t.dev().config_image[0] = 0xFC;  // field value 4: IntRC/GP4
  keys(t, {key::Down, key::Enter, key::Enter});
  EXPECT_FALSE(run(t, &App::configurationCommand));
  EXPECT_EQ(t.h.text(16, 48, 12), "FOSC    HS  ");
  EXPECT_EQ(t.dev().config_image[0] & 7, 2);
}

// PIC17C42: Program writes the fuse image of entry 5; the chip keeps the
// fuses where a configuration read finds them again.
TEST(ConfigurationDialog, Pic17FuseImage) {
  OpsHarness t("PIC17C42");
  t.dev().config_image.fill(0xFF);
  t.dev().config_image[0] = 0x15;
  t.dev().config_image[8] = 0x80;
  keys(t, {key::End, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(t, &App::configurationCommand));
  EXPECT_EQ(lastWriteData(t),
            (Bytes{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF}));
  EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0xC00000u);
  t.dev().config_image.fill(0);
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_read_configuration(), 0);
  EXPECT_EQ(t.dev().config_image[0] & 0x5F, 0x15);
  EXPECT_EQ(t.dev().config_image[8] & 0xC0, 0x80);
}

// 573RF3: the device code, edited in the ROM editor's radix with mask 7; the
// editor closes the dialog; Program writes the configuration bytes.
TEST(ConfigurationDialog, DeviceCodeOf573RF3) {
  OpsHarness t("573RF3");
  t.app().settings.display_mode |= 1;  // hexadecimal
  t.dev().config_image[0] = 0x00;
  keys(t, {key::Down, key::Enter, '0'});
  EXPECT_FALSE(run(t, &App::configurationCommand));
  EXPECT_EQ(t.h.text(13, 45, 19), "Read Device Code   ");
  EXPECT_EQ(t.h.text(16, 56, 10), "Config0:00");
  EXPECT_EQ(t.h.text(24, 0, 16), " CR-Write data  ");

  OpsHarness e("573RF3");
  e.app().settings.display_mode &= ~1;  // octal
  e.dev().config_image[0] = 0x00;
  keys(e, {key::Down, key::Enter, '0', '0', '7', key::Enter});
  EXPECT_TRUE(run(e, &App::configurationCommand));
  EXPECT_EQ(e.dev().config_image[0], 7);
  EXPECT_EQ(e.windows(), 0);

  keys(e, {key::End, key::Enter, 'y', key::Enter, key::Esc});
  EXPECT_TRUE(run(e, &App::configurationCommand));
  EXPECT_EQ(lastWriteData(e), (Bytes{0x07, e.dev().config_image[1]}));
  EXPECT_EQ(e.chip().config[0], 0x07);
}

// ------------------------------------------------------------------ editions

// The Russian edition's dialogs in their windows; the configuration-byte
// editor's status line is the edition's own even after an English program
// ran in the same process.
TEST(DeviceDialogsRussian, ListsAndStatusLines) {
  {
    OpsHarness en("573RF3");
    keys(en, {key::Down, key::Enter});
    EXPECT_FALSE(run(en, &App::configurationCommand));
    EXPECT_EQ(en.h.text(24, 0, 16), " CR-Write data  ");
  }
  OpsHarness ru("573RF3", russianEdition());
  keys(ru, {key::Down, key::Enter});
  EXPECT_FALSE(run(ru, &App::configurationCommand));
  EXPECT_EQ(ru.h.text(24, 0, 12), " CR-Запись  "_866);

  OpsHarness sectors("Am29F400T", russianEdition());
  EXPECT_FALSE(run(sectors, &App::eraseCommand));
  EXPECT_EQ(sectors.h.text(11, 38, 33), "Все секторы     00000-7FFFF 512Кб"_866);
  EXPECT_EQ(sectors.h.text(12, 38, 33), " 0 сектор       7C000-7FFFF 16Кб "_866);
}

}  // namespace
}  // namespace rz::test
