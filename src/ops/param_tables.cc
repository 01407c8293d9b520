// The built-in parameter tables. Devices of one family share one set of
// values; the set of a family follows what its programming needs (see the
// comment at each family).
#include <iterator>

#include "ops/param_sets.h"

namespace rz {
namespace {

// The voltage code of a voltage given in hundredths of a volt, rounded as the
// editor parses a typed voltage.
constexpr uint8_t V(int centivolts) {
  // One hundredth of a volt is 1000 units of 10 uV. Code 0 stands for -0.83496 V and each step
  // adds 0.10092 V. For 12.50 V, b is 1250000 + 83496 = 1333496, which is 132 steps with 1352 left
  // over, so the code is 132 (0x84). parameters.cc holds the same two constants, and both places
  // must change together or built-in and typed voltages would get different codes.
  const long b = centivolts * 1000L + 83496;
  // A remainder above half a step (5046) rounds up: 5.00 V gives 583496, 57 steps with 8252 left,
  // so 58. The cast keeps the low byte without an error, so 24.95 V is the largest voltage that
  // fits. kEprom25V therefore has to stay at 24.90 V (code 255): 25.00 V would round to 256 and
  // come out as 0.
  return static_cast<uint8_t>(b / 10092 + (b % 10092 > 5046 ? 1 : 0));
}

// Everything in a table except the device name. row() copies a family into each table that names
// it, so changing one value here changes every device of that family.
struct Family {
  // Index into param_sets(), which fixes how many voltage and value lines the table has and the
  // limits of each. The order of the initializers below follows from this number, so a family
  // cannot move to another set without having its values rewritten.
  uint16_t set;
  // One byte for each line that is not a voltage triple, in the order of the set. A shorter list
  // is filled up with zeros, and param_base_save writes the whole array, zeros included.
  std::array<uint8_t, kParamValueBytes> values;
  // Voltage codes with their margins, lowest first. build_parameter_block sends only the middle
  // byte of a triple; all three go to the parameter file. Families with an empty list here keep
  // their voltages in values.
  std::array<VoltageTriple, kParamVoltageCount> voltages;
};

// The initializers must follow the member order of ParamTable. The name has to live as long as the
// tables do; kTables passes string literals, which last for the whole program.
constexpr ParamTable row(const char* name, const Family& f) { return {name, f.set, f.values, f.voltages}; }

// Algorithm codes and the groups (pulse, max pulses, additional pulses) of
// Normal (ms), Intel (ms) and Quick (25 us units).
constexpr uint8_t kNormal = 0, kIntel = 1, kQuick = 2;
// A macro, because one constant cannot fill nine initializers. Read it as 50 ms with up to 25
// pulses and 1 additional, then 1 ms with 25 and 1, then 4 x 25 us = 100 us with 25 and 0. The
// algorithm code before the list names the group that applies, but all three groups are stored and
// sent.
#define RZ_GROUPS_STD 50, 25, 1, 1, 25, 1, 4, 25, 0
// The Normal group is a single 50 ms pulse with no additional ones, and the Intel group adds 3
// pulses instead of 1. The Quick group is the same as in RZ_GROUPS_STD.
#define RZ_GROUPS_NMOS 50, 1, 0, 1, 25, 3, 4, 25, 0

// --- Bipolar fuse PROMs: set 0 (supply, output and CS voltages with their
// margins) or set 1 (voltage stepped over three write series).
// Values: pulse (4v+4 us), pulses (x256), additional pulses, check, currents.
constexpr Family kProm155RE3{
    0, {4, 1, 3, 0, 2, 10}, {{{V(1000), V(1250), V(1500)}, {V(800), V(1000), V(1200)}, {V(1100), V(1250), V(1400)}}}};
// Pulse value 5 means 4 x 5 + 4 = 24 us, and 1 means 256 pulses, with 4 additional ones. The block
// gets the middle voltages 10.50, 10.50 and 15.00 V; each has 1.00 V of margin on either side.
constexpr Family kPromTtl556{
    0, {5, 1, 4, 0, 3, 12}, {{{V(950), V(1050), V(1150)}, {V(950), V(1050), V(1150)}, {V(1400), V(1500), V(1600)}}}};
// Pulse value 9 gives 4 x 9 + 4 = 40 us and 2 gives 512 pulses. Of the families in sets 0 and 1,
// this is the one with check set to 1.
constexpr Family kProm1608{
    0, {9, 2, 5, 1, 2, 10}, {{{V(1000), V(1200), V(1400)}, {V(800), V(1000), V(1200)}, {V(1000), V(1200), V(1400)}}}};
// Here the triples are the three write series, so the block gets 10.50, 11.50 and 12.50 V (codes
// 112, 122 and 132). The top of one series is the bottom of the next, at 11.00 and 12.00 V, so
// moving one triple breaks the joint with its neighbour.
constexpr Family kPromSeries541{
    1, {9, 1, 3, 0, 2, 10}, {{{V(1000), V(1050), V(1100)}, {V(1100), V(1150), V(1200)}, {V(1200), V(1250), V(1300)}}}};
// The series lie 0.50 V above those of kPromSeries541, and the pulse is half as long: 4 x 4 + 4 =
// 20 us instead of 40 us.
constexpr Family kPromSeries1623{
    1, {4, 1, 3, 0, 2, 10}, {{{V(1050), V(1100), V(1150)}, {V(1150), V(1200), V(1250)}, {V(1250), V(1300), V(1350)}}}};

// --- UV and OTP EPROMs: set 2 (Vpp, supply while programming and the two
// verify supplies, check, currents, algorithm with its three groups).
constexpr Family kEprom25V{2, {V(2490), V(500), V(500), V(450), 0, 2, 12, kNormal, RZ_GROUPS_NMOS}, {}};
// 21.00 V is code 216. Besides Vpp, only the last current value differs from kEprom25V: 10 instead
// of 12.
constexpr Family kEprom21V{2, {V(2100), V(500), V(500), V(450), 0, 2, 10, kNormal, RZ_GROUPS_NMOS}, {}};
// 18.00 V is code 187. The other bytes match kEprom21V, so the Normal group again applies one 50
// ms pulse.
constexpr Family kEprom573RF3{2, {V(1800), V(500), V(500), V(450), 0, 2, 10, kNormal, RZ_GROUPS_NMOS}, {}};
// The Intel code selects the middle group: 1 ms pulses, at most 25, with 1 additional. The supply
// rises to 6.00 V (code 68) for programming, and verifying is done at 5.00 and 4.50 V (58 and 53).
constexpr Family kEprom573Cmos{2, {V(1250), V(600), V(500), V(450), 0, 2, 10, kIntel, RZ_GROUPS_STD}, {}};
// Same bytes as kEprom573Cmos, held in a constant of its own, so a change to one does not reach
// the devices of the other.
constexpr Family kEpromIntelNmos{2, {V(1250), V(600), V(500), V(450), 0, 2, 10, kIntel, RZ_GROUPS_STD}, {}};
// 27C256: 0x84, 0x46, 0x3A, 0x35, 0, 2, 10, Quick.
constexpr Family kEpromIntel{2, {V(1250), V(625), V(500), V(450), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Differs from kEpromIntel in Vpp only: 12.75 V gives 1358496, 134 steps with 6168 left, which
// rounds up to 135.
constexpr Family kEpromAmd{2, {V(1275), V(625), V(500), V(450), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Programs exactly like kEpromAmd; only the verify supplies drop, to 3.60 and 3.00 V (codes 44 and
// 38). 3.00 V falls right on a step, since 383496 is 38 x 10092.
constexpr Family kEpromAmdLowVolt{2, {V(1275), V(625), V(360), V(300), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Vpp of 13.00 V is code 137 and the supply of 6.50 V is code 73, both higher than for kEpromIntel
// and kEpromAmd.
constexpr Family kEpromAtmel{2, {V(1300), V(650), V(500), V(450), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Vpp and programming supply repeat those of kEpromAtmel, so a change to the programming voltages
// has to be made in both constants.
constexpr Family kEpromAtmelLowVolt{2, {V(1300), V(650), V(360), V(300), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Byte for byte equal to kEpromAmd, but a change here reaches only the rows that name kEpromSt.
constexpr Family kEpromSt{2, {V(1275), V(625), V(500), V(450), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Equal to kEpromAmdLowVolt. It differs from kEpromSt in the two verify supplies alone.
constexpr Family kEpromStLowVolt{2, {V(1275), V(625), V(360), V(300), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Configuration EPROMs of the EPLDs program like EPROMs.
constexpr Family kConfigEprom{2, {V(1250), V(625), V(500), V(450), 0, 2, 10, kIntel, RZ_GROUPS_STD}, {}};
// Z86 one-time-programmable microcontrollers: EPROM cells, Intel pulses.
constexpr Family kMcuZ86{2, {V(1275), V(600), V(500), V(450), 0, 2, 10, kIntel, RZ_GROUPS_STD}, {}};

// --- Single-supply parts (EEPROM, serial EEPROM, 5 V flash, serial-mode
// microcontrollers): set 3, supplies only; the chip times its own writes.
constexpr Family kEeprom5V{3, {V(500), V(500), V(450), 0, 2, 4}, {}};
// The order is supply, two verify supplies, check, currents; there is no Vpp in front. The
// currents are 1 and 2, against 2 and 4 for kEeprom5V.
constexpr Family kSerialEeprom{3, {V(500), V(500), V(450), 0, 1, 2}, {}};
// The first byte still programs at 5.00 V; only verifying goes down to 3.60 and 3.00 V. Choosing
// this family does not make a device get written at low voltage.
constexpr Family kSerialEepromLowVolt{3, {V(500), V(360), V(300), 0, 1, 2}, {}};
// Same bytes as kEeprom5V. With no pulse lines in the set, only supplies, check and currents can
// be tuned here.
constexpr Family kFlash5V{3, {V(500), V(500), V(450), 0, 2, 4}, {}};
// For the rows whose names end in (S). The same chips in parallel mode use kMcuAvrParallel, which
// is set 4 and has a Vpp line, so swapping the two changes the layout of the block as well as the
// voltages.
constexpr Family kMcuAvrSerial{3, {V(500), V(500), V(450), 0, 1, 2}, {}};

// --- Parts with a programming voltage but their own write timing (12 V
// flash, high-voltage EEPROMs, 12 V flash and parallel-mode microcontrollers,
// PIC): set 4.
constexpr Family kEeprom1801{4, {V(2400), V(500), V(500), V(450), 0, 2, 10}, {}};
// 21.00 V is code 216, against 246 for the 24.00 V of kEeprom1801. Set 4 has Vpp in front of the
// lines that set 3 has, so values copied from set 3 would all be one place off.
constexpr Family kEepromSoviet{4, {V(2100), V(500), V(500), V(450), 0, 2, 10}, {}};
// 12.00 V gives 1283496, 127 steps with 1812 left, so Vpp is code 127 here and in the other 12 V
// families of this set.
constexpr Family kEepromWinbond{4, {V(1200), V(500), V(500), V(450), 0, 2, 10}, {}};
// Same bytes as kEepromWinbond. Pulse lengths cannot be set from this table, because set 4 carries
// only voltages, check and currents.
constexpr Family kFlash12V{4, {V(1200), V(500), V(500), V(450), 0, 2, 10}, {}};
// Differs from kFlash12V in the current values alone, 3 and 12 instead of 2 and 10. They are the
// highest in set 4.
constexpr Family kFlashIntelBlock{4, {V(1200), V(500), V(500), V(450), 0, 3, 12}, {}};
// Differs from kFlash12V only in the last current value, 8 instead of 10.
constexpr Family kFlashMacronix{4, {V(1200), V(500), V(500), V(450), 0, 2, 8}, {}};
// The AT89LV rows share this family, so they too are verified at 5.00 and 4.50 V.
constexpr Family kMcuAt89Flash{4, {V(1200), V(500), V(500), V(450), 0, 2, 10}, {}};
// Voltages of kMcuAt89Flash with lower current values, 1 and 4 instead of 2 and 10.
constexpr Family kMcuAt89x051{4, {V(1200), V(500), V(500), V(450), 0, 1, 4}, {}};
// Despite its name this is set 4 with a Vpp of 12.00 V, not the supply-only set 3 of
// kMcuAvrSerial.
constexpr Family kMcuAt89Serial{4, {V(1200), V(500), V(500), V(450), 0, 2, 10}, {}};
constexpr Family kMcuAvrParallel{4, {V(1200), V(500), V(500), V(450), 0, 1, 4}, {}};
// 13.00 V gives 1383496, 137 steps with 892 left, so Vpp is code 137.
constexpr Family kPicOtp{4, {V(1300), V(500), V(500), V(450), 0, 1, 4}, {}};
// The upper verify supply is 5.50 V (code 63) instead of the 5.00 V of kPicOtp, so verifying
// covers 5.50 and 4.50 V.
constexpr Family kPicFlash{4, {V(1300), V(500), V(550), V(450), 0, 1, 4}, {}};
// Differs from kPicOtp only in the first current value, 2 instead of 1.
constexpr Family kPic17{4, {V(1300), V(500), V(500), V(450), 0, 2, 4}, {}};

// --- 8751-type microcontrollers: set 5 (Vpp and the algorithm; supplies are
// fixed by the part).
constexpr Family kMcu8751Nmos{5, {V(2100), 0, 2, 10, kNormal, RZ_GROUPS_NMOS}, {}};
// With no supply lines in set 5, check follows Vpp directly. Quick means up to 25 pulses of 100 us
// at 12.75 V (code 135), while kMcu8751Nmos applies one 50 ms pulse at 21.00 V. A row that names
// the wrong one of the two puts the wrong voltage on the part.
constexpr Family kMcu8751Cmos{5, {V(1275), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Same bytes as kMcu8751Cmos, so the two differ only in which rows name them.
constexpr Family kMcu87C251{5, {V(1275), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};
// Only Vpp differs from kMcu87C251: 12.50 V, code 132 instead of 135.
constexpr Family kMcu87C196{5, {V(1250), 0, 2, 10, kQuick, RZ_GROUPS_STD}, {}};

// --- 8748-type microcontrollers: set 6 (EA pin 7, PROG pin 25, VDD pin 26);
// their ROM versions are only read, with EA raised: set 7.
constexpr Family kMcu8748{6, {V(1800), V(1800), V(2100), 0, 2, 10, kNormal, RZ_GROUPS_NMOS}, {}};
// EA is raised to 12.00 V (code 127). No algorithm or pulse group follows, since nothing is
// written to these parts.
constexpr Family kMcu8048Rom{7, {V(1200), 1, 2}, {}};

// --- PLM (fuse AND/OR/XOR arrays): set 8; bipolar PALs with their secret
// fuse: set 9.
constexpr Family kPlm556{8, {V(1000), V(1250), V(1700), V(1250), V(1250), 4, 1, 3, 0, 2, 10}, {}};
// The voltages 10.00, 11.50 and 20.00 V (codes 107, 122 and 206) are plain values, so unlike in
// set 0 no margins are stored with them.
constexpr Family kPal1556{9, {V(1000), V(1150), V(2000), 9, 1, 3, 0, 3, 12}, {}};
// The first and third voltages are 0.50 V above those of kPal1556, codes 112 and 211 instead of
// 107 and 206. The second voltage and the other values are equal.
constexpr Family kPalBipolar{9, {V(1050), V(1150), V(2050), 9, 1, 3, 0, 3, 12}, {}};

// --- RAM is only tested at its supply: set 10.
constexpr Family kRam{10, {V(500)}, {}};

// --- Electrically erasable CMOS PLDs: set 11 (margins, bulk erase). The
// PALCE parts take Vpp, erase and write pulse from their signature (AutoId:
// the maximum of each line); the ATF parts have fixed values.
constexpr Family kPldEeCmos{11, {V(500), V(1200), 158, V(450), V(500), V(450), V(550), 8, 32, 2, 10}, {}};
// Vpp (code 127), erase 5 and pulse 4 differ from the 158, 8 and 32 that mark AutoId in
// kPldEeCmos, so the block gets them as written. Raising one of them to its line maximum would
// switch that line over to the signature.
constexpr Family kPldAtf{11, {V(500), V(1200), V(1200), V(450), V(500), V(450), V(550), 5, 4, 2, 10}, {}};

// --- UV EPLDs: set 12, or set 14 for the large parts (final verify and
// blank check supplies). EP600, EP610 and EP910 read their signature and take
// lines 1-5 from the PLD signature tables (AutoId); the rest use the values of
// the tables' end record.
constexpr Family kEpldUv{12, {V(500), V(500), V(500), V(1000), V(1250), 0, 2, 10, 4, 25, 0}, {}};
// 89 and 158 mark AutoId and are not voltages to apply: taken as codes they would mean 8.15 and
// 15.11 V. When no signature matches, the end record supplies 58, 58, 58, 107 and 132, which are
// the voltages of kEpldUv.
constexpr Family kEpldAutoId{12, {89, 89, 89, 158, 158, 0, 2, 10, 4, 25, 0}, {}};
// Same bytes as kEpldAutoId; only the set number differs. Which signature table is searched does
// not depend on this row but on the pldType of the request.
constexpr Family kEpldLargeAutoId{14, {89, 89, 89, 158, 158, 0, 2, 10, 4, 25, 0}, {}};
// Fixed supplies of 5.00, 5.50 and 4.50 V (codes 58, 63 and 53), so the signature plays no part
// for the devices of this family.
constexpr Family kEpldLarge{14, {V(500), V(550), V(450), V(1000), V(1250), 0, 2, 10, 4, 25, 0}, {}};
constexpr Family kIfx{12, {V(500), V(600), V(650), V(1200), V(1275), 0, 2, 10, 4, 25, 0}, {}};
// Same content as kRam. The SRAM names need rows of their own because a table is found by its
// exact name.
constexpr Family kIfxSram{10, {V(500)}, {}};

// --- EPM7064: set 13; the programming voltage follows the signature (AutoId).
constexpr Family kEpm7064{13, {157, 0, 2, 10, kQuick, 10, 25, 1, 1, 25, 1, 4, 25, 0}, {}};

#undef RZ_GROUPS_STD
#undef RZ_GROUPS_NMOS

// In the order of the device lists, then the names outside the device table.
constexpr ParamTable kTables[] = {
    // PROM
    row("155RE3", kProm155RE3),
    row("556RT4", kPromTtl556),
    row("556RT4A", kPromTtl556),
    row("556RT5", kPromTtl556),
    row("556RT6", kPromTtl556),
    row("556RT7", kPromTtl556),
    row("556RT7A", kPromTtl556),
    row("556RT9A", kPromTtl556),
    row("556RT9B", kPromTtl556),
    row("556RT10A", kPromTtl556),
    row("556RT10B", kPromTtl556),
    row("556RT11", kPromTtl556),
    row("556RT12", kPromTtl556),
    row("556RT13", kPromTtl556),
    row("556RT14", kPromTtl556),
    row("556RT15", kPromTtl556),
    row("556RT16", kPromTtl556),
    row("556RT161", kPromTtl556),
    row("556RT17", kPromTtl556),
    row("556RT18", kPromTtl556),
    row("556RT20", kPromTtl556),
    row("541RT1", kPromSeries541),
    row("541RT2", kPromSeries541),
    row("1608RT1", kProm1608),
    row("1623RT1", kPromSeries1623),
    row("1623RT2", kPromSeries1623),
    // EPROM
    row("573RF2", kEprom25V),
    row("573RF3", kEprom573RF3),
    row("573RF5", kEprom25V),
    row("573RF4", kEprom21V),
    row("573RF6", kEprom21V),
    row("573RF7", kEprom573Cmos),
    row("573RF8", kEprom573Cmos),
    row("Am27C64", kEpromAmd),
    row("Am27C128", kEpromAmd),
    row("Am27C256", kEpromAmd),
    row("Am27C512", kEpromAmd),
    row("Am27C010", kEpromAmd),
    row("Am27C020", kEpromAmd),
    row("Am27C040", kEpromAmd),
    row("Am27C080", kEpromAmd),
    row("Am27C1024", kEpromAmd),
    row("Am27C2048", kEpromAmd),
    row("Am27C4096", kEpromAmd),
    row("Am27C400", kEpromAmd),
    row("Am27LV010", kEpromAmdLowVolt),
    row("Am27LV020", kEpromAmdLowVolt),
    row("Am27LV010B", kEpromAmdLowVolt),
    row("Am27LV020B", kEpromAmdLowVolt),
    row("AT27C256R", kEpromAtmel),
    row("AT27C512R", kEpromAtmel),
    row("AT27C516", kEpromAtmel),
    row("AT27C010", kEpromAtmel),
    row("AT27C010L", kEpromAtmel),
    row("AT27C020", kEpromAtmel),
    row("AT27C040", kEpromAtmel),
    row("AT27C080", kEpromAtmel),
    row("AT27C1024", kEpromAtmel),
    row("AT27C2048", kEpromAtmel),
    row("AT27C4096", kEpromAtmel),
    row("AT27C8192", kEpromAtmel),
    row("AT27LV256A", kEpromAtmelLowVolt),
    row("AT27LV512A", kEpromAtmelLowVolt),
    row("AT27LV010A", kEpromAtmelLowVolt),
    row("AT27LV020A", kEpromAtmelLowVolt),
    row("AT27LV040A", kEpromAtmelLowVolt),
    row("AT27BV256", kEpromAtmelLowVolt),
    row("AT27BV512", kEpromAtmelLowVolt),
    row("AT27BV010", kEpromAtmelLowVolt),
    row("AT27BV020", kEpromAtmelLowVolt),
    row("AT27BV040", kEpromAtmelLowVolt),
    row("AT27BV1024", kEpromAtmelLowVolt),
    row("AT27BV4096", kEpromAtmelLowVolt),
    row("2716", kEprom25V),
    row("2732", kEprom25V),
    row("2764", kEprom21V),
    row("27128", kEprom21V),
    row("27256", kEpromIntelNmos),
    row("27512", kEpromIntelNmos),
    row("27C64", kEpromIntel),
    row("27C128", kEpromIntel),
    row("27C256", kEpromIntel),
    row("27C512", kEpromIntel),
    row("27C010", kEpromIntel),
    row("27C020", kEpromIntel),
    row("27C040", kEpromIntel),
    row("27C080", kEpromIntel),
    row("27C100", kEpromIntel),
    row("27C1024", kEpromIntel),
    row("27C2048", kEpromIntel),
    row("27C4096", kEpromIntel),
    row("M2716", kEprom25V),
    row("M2732A", kEprom21V),
    row("M2764A", kEpromSt),
    row("M27128A", kEpromSt),
    row("M27256", kEpromSt),
    row("M27512", kEpromSt),
    row("M27C64A", kEpromSt),
    row("M27C256B", kEpromSt),
    row("M27C512", kEpromSt),
    row("M27C101", kEpromSt),
    row("M27C1001", kEpromSt),
    row("M27C2001", kEpromSt),
    row("M27C4001", kEpromSt),
    row("M27C405", kEpromSt),
    row("M27C801", kEpromSt),
    row("M27C516", kEpromSt),
    row("M27C1024", kEpromSt),
    row("M27C202", kEpromSt),
    row("M27C4002", kEpromSt),
    row("M27C800", kEpromSt),
    row("M27C160", kEpromSt),
    row("M27V512", kEpromStLowVolt),
    row("M27V101", kEpromStLowVolt),
    row("M27V201", kEpromStLowVolt),
    row("M27V401", kEpromStLowVolt),
    row("M27V405", kEpromStLowVolt),
    row("M27V402", kEpromStLowVolt),
    row("M27V800", kEpromStLowVolt),
    row("M27W512", kEpromStLowVolt),
    row("M27W101", kEpromStLowVolt),
    row("M27W201", kEpromStLowVolt),
    row("M27W401", kEpromStLowVolt),
    row("M27W402", kEpromStLowVolt),
    row("M87C257", kEpromSt),
    // EEPROM
    row("1801RR1", kEeprom1801),
    row("558RR2", kEepromSoviet),
    row("573RR2", kEepromSoviet),
    row("558RR3", kEepromSoviet),
    row("558RR4", kEepromSoviet),
    row("573RR3", kEepromSoviet),
    row("1609RR2", kEepromSoviet),
    row("AT28C64", kEeprom5V),
    row("AT28C64B", kEeprom5V),
    row("AT28C256", kEeprom5V),
    row("AT28C1024", kEeprom5V),
    row("28C16A", kEeprom5V),
    row("28C17A", kEeprom5V),
    row("2864", kEeprom5V),
    row("28C64", kEeprom5V),
    row("28C256", kEeprom5V),
    row("28C010", kEeprom5V),
    row("28C020", kEeprom5V),
    row("28C040", kEeprom5V),
    row("PH29EE010", kEeprom5V),
    row("PH29EE020", kEeprom5V),
    row("W27E257", kEepromWinbond),
    row("W27E512", kEepromWinbond),
    row("W27C512", kEepromWinbond),
    row("W27C010", kEepromWinbond),
    row("W29EE011", kEeprom5V),
    // SEEPROM
    row("AT17C65", kSerialEeprom),
    row("AT17C128", kSerialEeprom),
    row("AT17C256", kSerialEeprom),
    row("AT24C01", kSerialEeprom),
    row("AT24C01A", kSerialEeprom),
    row("AT24C04", kSerialEeprom),
    row("AT24C08", kSerialEeprom),
    row("AT24C16", kSerialEeprom),
    row("AT24C32", kSerialEeprom),
    row("AT24C64", kSerialEeprom),
    row("AT24C256", kSerialEeprom),
    row("AT24C512", kSerialEeprom),
    row("AT25010", kSerialEeprom),
    row("AT25020", kSerialEeprom),
    row("AT25040", kSerialEeprom),
    row("AT25080", kSerialEeprom),
    row("AT25160", kSerialEeprom),
    row("AT25320", kSerialEeprom),
    row("AT25640", kSerialEeprom),
    row("AT25128", kSerialEeprom),
    row("AT25256", kSerialEeprom),
    row("AT93C06", kSerialEeprom),
    row("AT93C46", kSerialEeprom),
    row("AT93C46A", kSerialEeprom),
    row("AT93C56", kSerialEeprom),
    row("AT93C57", kSerialEeprom),
    row("AT93C66", kSerialEeprom),
    row("NVM3060", kSerialEeprom),
    row("24C01A", kSerialEeprom),
    row("24LC01B", kSerialEepromLowVolt),
    row("24AA01", kSerialEepromLowVolt),
    row("24C02A", kSerialEeprom),
    row("24LC02B", kSerialEepromLowVolt),
    row("24AA02", kSerialEepromLowVolt),
    row("24C04A", kSerialEeprom),
    row("24LC04B", kSerialEepromLowVolt),
    row("24AA04", kSerialEepromLowVolt),
    row("24C08B", kSerialEeprom),
    row("24LC08B", kSerialEepromLowVolt),
    row("24AA08", kSerialEepromLowVolt),
    row("24C16B", kSerialEeprom),
    row("24LC16B", kSerialEepromLowVolt),
    row("24AA16", kSerialEepromLowVolt),
    row("24C32", kSerialEeprom),
    row("24LC32", kSerialEepromLowVolt),
    row("24C65", kSerialEeprom),
    row("24LC65", kSerialEepromLowVolt),
    row("24AA65", kSerialEepromLowVolt),
    row("85C72", kSerialEeprom),
    row("85C82", kSerialEeprom),
    row("85C92", kSerialEeprom),
    row("93C06", kSerialEeprom),
    row("93C46", kSerialEeprom),
    row("93C56", kSerialEeprom),
    row("93LCS56", kSerialEepromLowVolt),
    row("93C66", kSerialEeprom),
    row("93LCS66", kSerialEepromLowVolt),
    row("M93CS46", kSerialEeprom),
    row("TC89101P", kSerialEeprom),
    row("TC89102P", kSerialEeprom),
    row("X24C44", kSerialEeprom),
    row("X25C02", kSerialEeprom),
    // FLASH
    row("Am28F256A", kFlash12V),
    row("Am28F512A", kFlash12V),
    row("Am28F010A", kFlash12V),
    row("Am28F020A", kFlash12V),
    row("Am29F010", kFlash5V),
    row("Am29F040", kFlash5V),
    row("Am29F100T", kFlash5V),
    row("Am29F100B", kFlash5V),
    row("Am29F200T", kFlash5V),
    row("Am29F200B", kFlash5V),
    row("Am29F400T", kFlash5V),
    row("Am29F400B", kFlash5V),
    row("Am29F400AT", kFlash5V),
    row("Am29F400AB", kFlash5V),
    row("Am28F1024", kFlash12V),
    row("AT29C256", kFlash5V),
    row("AT29C512", kFlash5V),
    row("AT29C010", kFlash5V),
    row("AT29C020", kFlash5V),
    row("AT29C040A", kFlash5V),
    row("AT29C1024", kFlash5V),
    row("AT49F010", kFlash5V),
    row("AT49F020", kFlash5V),
    row("AT49F040", kFlash5V),
    row("28F256", kFlash12V),
    row("28F512", kFlash12V),
    row("28F010", kFlash12V),
    row("28F020", kFlash12V),
    row("28F008SA", kFlashIntelBlock),
    row("28F016SA", kFlashIntelBlock),
    row("28F001BX/T", kFlashIntelBlock),
    row("28F001BX/B", kFlashIntelBlock),
    row("28F002BX/T", kFlashIntelBlock),
    row("28F002BX/B", kFlashIntelBlock),
    row("28F200BX/T", kFlashIntelBlock),
    row("28F200BX/B", kFlashIntelBlock),
    row("28F004BX/T", kFlashIntelBlock),
    row("28F004BX/B", kFlashIntelBlock),
    row("28F400BX/T", kFlashIntelBlock),
    row("28F400BX/B", kFlashIntelBlock),
    row("28F800BX/T", kFlashIntelBlock),
    row("28F800BX/B", kFlashIntelBlock),
    row("MX28F1000PL", kFlashMacronix),
    row("MX28F1000PPC", kFlashMacronix),
    row("MX28F2000PPC", kFlashMacronix),
    // MICRO
    row("1816WE48", kMcu8748),
    row("573RF10", kMcu8748),
    row("1816WE51", kMcu8751Nmos),
    row("AT89C1051", kMcuAt89x051),
    row("AT89C2051", kMcuAt89x051),
    row("AT89C4051", kMcuAt89x051),
    row("AT89C51", kMcuAt89Flash),
    row("AT89LV51", kMcuAt89Flash),
    row("AT89C52", kMcuAt89Flash),
    row("AT89LV52", kMcuAt89Flash),
    row("AT89S53", kMcuAt89Serial),
    row("AT89LS53", kMcuAt89Serial),
    row("AT89C55", kMcuAt89Flash),
    row("AT89C55WD", kMcuAt89Flash),
    row("AT89S8252", kMcuAt89Serial),
    row("AT89LS8252", kMcuAt89Serial),
    row("AT90S2323", kMcuAvrParallel),
    row("AT90S1200", kMcuAvrParallel),
    row("AT90S2313", kMcuAvrParallel),
    row("AT90S2333", kMcuAvrParallel),
    row("AT90LS2333", kMcuAvrParallel),
    row("AT90S4433", kMcuAvrParallel),
    row("AT90LS4433", kMcuAvrParallel),
    row("AT90S4414", kMcuAvrParallel),
    row("AT90S8515", kMcuAvrParallel),
    row("ATmega603", kMcuAvrParallel),
    row("ATmega603L", kMcuAvrParallel),
    row("ATmega603 (S)", kMcuAvrSerial),
    row("ATmega603L(S)", kMcuAvrSerial),
    row("ATmega103", kMcuAvrParallel),
    row("ATmega103L", kMcuAvrParallel),
    row("ATmega103 (S)", kMcuAvrSerial),
    row("ATmega103L(S)", kMcuAvrSerial),
    row("8741", kMcu8748),
    row("8748", kMcu8748),
    row("8741A", kMcu8748),
    row("8742", kMcu8748),
    row("8748H", kMcu8748),
    row("8749H", kMcu8748),
    row("8048  (RO)", kMcu8048Rom),
    row("8048H (RO)", kMcu8048Rom),
    row("8049  (RO)", kMcu8048Rom),
    row("8050  (RO)", kMcu8048Rom),
    row("8755", kMcu8748),
    row("8744H", kMcu8751Nmos),
    row("8751H", kMcu8751Nmos),
    row("8751BH", kMcu8751Cmos),
    row("8752BH", kMcu8751Cmos),
    row("87C51", kMcu8751Cmos),
    row("87C52", kMcu8751Cmos),
    row("87C54", kMcu8751Cmos),
    row("87C58", kMcu8751Cmos),
    row("87C51FA", kMcu8751Cmos),
    row("87C51FB", kMcu8751Cmos),
    row("87C51FC", kMcu8751Cmos),
    row("87C51RA", kMcu8751Cmos),
    row("87C51RB", kMcu8751Cmos),
    row("87C51RC", kMcu8751Cmos),
    row("87C51GB", kMcu8751Cmos),
    row("87C151SA", kMcu87C251),
    row("87C151SB", kMcu87C251),
    row("87C251SA", kMcu87C251),
    row("87C251SB A", kMcu87C251),
    row("87C251SB C", kMcu87C251),
    row("87C251SP", kMcu87C251),
    row("87C251SQ", kMcu87C251),
    row("87C196KB", kMcu87C196),
    row("87C196KC", kMcu87C196),
    row("87C196KD", kMcu87C196),
    row("87C196JQ", kMcu87C196),
    row("87C196JR", kMcu87C196),
    row("87C196KQ", kMcu87C196),
    row("87C196KR", kMcu87C196),
    row("87C196KT", kMcu87C196),
    row("87C196MC", kMcu87C196),
    row("87C196MD", kMcu87C196),
    row("87C196NQ", kMcu87C196),
    row("87C196NT", kMcu87C196),
    row("PIC12C508", kPicOtp),
    row("PIC12C509", kPicOtp),
    row("PIC12C671", kPicOtp),
    row("PIC12C672", kPicOtp),
    row("PIC12CE673", kPicOtp),
    row("PIC12CE674", kPicOtp),
    row("PIC14000", kPicOtp),
    row("PIC16C505", kPicOtp),
    row("PIC16C54", kPicOtp),
    row("PIC16C554", kPicOtp),
    row("PIC16C556", kPicOtp),
    row("PIC16C558", kPicOtp),
    row("PIC16C55", kPicOtp),
    row("PIC16C56", kPicOtp),
    row("PIC16C57", kPicOtp),
    row("PIC16C58", kPicOtp),
    row("PIC16C61", kPicOtp),
    row("PIC16C62", kPicOtp),
    row("PIC16C62A", kPicOtp),
    row("PIC16C620", kPicOtp),
    row("PIC16C621", kPicOtp),
    row("PIC16C622", kPicOtp),
    row("PIC16C63", kPicOtp),
    row("PIC16C64", kPicOtp),
    row("PIC16C64A", kPicOtp),
    row("PIC16C642", kPicOtp),
    row("PIC16C65", kPicOtp),
    row("PIC16C65A", kPicOtp),
    row("PIC16C662", kPicOtp),
    row("PIC16C71", kPicOtp),
    row("PIC16C710", kPicOtp),
    row("PIC16C711", kPicOtp),
    row("PIC16C715", kPicOtp),
    row("PIC16C72", kPicOtp),
    row("PIC16C73", kPicOtp),
    row("PIC16C73A", kPicOtp),
    row("PIC16C74", kPicOtp),
    row("PIC16C74A", kPicOtp),
    row("PIC16C76", kPicOtp),
    row("PIC16C77", kPicOtp),
    row("PIC16C84", kPicFlash),
    row("PIC16F83", kPicFlash),
    row("PIC16F84", kPicFlash),
    row("PIC16F873", kPicFlash),
    row("PIC16F874", kPicFlash),
    row("PIC16F876", kPicFlash),
    row("PIC16F877", kPicFlash),
    row("PIC17C42", kPic17),
    row("PIC17C43", kPic17),
    row("PIC17C44", kPic17),
    row("PIC17C752", kPic17),
    row("PIC17C756", kPic17),
    row("PIC17C756A", kPic17),
    row("PIC17C762", kPic17),
    row("PIC17C766", kPic17),
    row("87C550", kMcu8751Cmos),
    row("Z86E03", kMcuZ86),
    row("Z86E04", kMcuZ86),
    row("Z86E06", kMcuZ86),
    row("Z86E07", kMcuZ86),
    row("Z86E08", kMcuZ86),
    row("Z86E21", kMcuZ86),
    row("Z86E22", kMcuZ86),
    row("Z86E23", kMcuZ86),
    row("Z86E30", kMcuZ86),
    row("Z86E31", kMcuZ86),
    row("Z86E40", kMcuZ86),
    // RAM
    row("537RU10", kRam),
    row("537RU17", kRam),
    row("62256", kRam),
    row("DS1230", kRam),
    // PLM
    row("556RT1", kPlm556),
    row("556RT2", kPlm556),
    // PAL
    row("1556HL8", kPal1556),
    row("1556HP4", kPal1556),
    row("1556HP6", kPal1556),
    row("1556HP8", kPal1556),
    row("PALCE16V8H", kPldEeCmos),
    row("PALCE16V8Q", kPldEeCmos),
    row("ATF16V8", kPldAtf),
    row("ATF20V8", kPldAtf),
    row("PAL16L8", kPalBipolar),
    row("PAL16R4", kPalBipolar),
    row("PAL16R6", kPalBipolar),
    row("PAL16R8", kPalBipolar),
    row("PAL10H8", kPalBipolar),
    row("PAL12H6", kPalBipolar),
    row("PAL14H4", kPalBipolar),
    row("PAL16H2", kPalBipolar),
    row("PAL16C1", kPalBipolar),
    row("PAL10L8", kPalBipolar),
    row("PAL12L6", kPalBipolar),
    row("PAL14L4", kPalBipolar),
    row("PAL16L2", kPalBipolar),
    row("PAL16X4", kPalBipolar),
    row("PAL16A4", kPalBipolar),
    row("PAL12L10", kPalBipolar),
    row("PAL14L8", kPalBipolar),
    row("PAL16L6", kPalBipolar),
    row("PAL18L4", kPalBipolar),
    row("PAL20L2", kPalBipolar),
    row("PAL20L8", kPalBipolar),
    row("PAL20L10", kPalBipolar),
    row("PAL20C1", kPalBipolar),
    row("PAL20X4", kPalBipolar),
    row("PAL20X8", kPalBipolar),
    row("PAL20X10", kPalBipolar),
    row("PAL20R4", kPalBipolar),
    row("PAL20R6", kPalBipolar),
    row("PAL20R8", kPalBipolar),
    // EPLD
    row("EPC1064", kConfigEprom),
    row("EPC1213", kConfigEprom),
    row("EP300", kEpldUv),
    row("EP600", kEpldAutoId),
    row("EP610", kEpldAutoId),
    row("EP910", kEpldLargeAutoId),
    row("EP1800", kEpldLarge),
    row("EPM7064LC44", kEpm7064),
    row("EPM7064LC68", kEpm7064),
    row("EPM7064LC84", kEpm7064),
    row("85C220", kEpldUv),
    row("85C224", kEpldUv),
    row("85C060", kEpldUv),
    row("85C090", kEpldUv),
    row("85C22V10", kEpldUv),
    row("5AC312", kEpldUv),
    row("5C180", kEpldUv),
    row("5AC324", kEpldUv),
    row("85C508", kEpldUv),
    row("85C960", kEpldUv),
    // Names outside the device table
    row("IFX740", kIfx),
    row("IFX780", kIfx),
    row("IFX740SRAM", kIfxSram),
    row("IFX780SRAM", kIfxSram),
};
// Catches a row that was added or lost without a change to the count. It does not check the order,
// which matters too: match_record tells names with the same first ten characters apart by
// position, such as MX28F1000PL and MX28F1000PPC, so swapping such rows would mix up their records
// in saved files. Names must also be unique, since a search stops at the first hit.
static_assert(std::size(kTables) == kParamTableCount);

}  // namespace

// The span points to constant data that lives for the whole program. ParamStore copies it, so
// loading a parameter file never changes these defaults.
std::span<const ParamTable> default_param_tables() { return kTables; }

}  // namespace rz
