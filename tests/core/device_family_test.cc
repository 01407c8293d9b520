#include "core/device_family.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/device_table.h"

namespace rz {
namespace {

const DeviceRecord& rowNamed(const char* name) { return deviceTable()[static_cast<size_t>(*findDeviceByName(name))]; }

// The editor of the main loop follows the device and the "Use only JeDec
// editor" option (nativeEditors 0 when it is on).
TEST(DeviceFamily, EditorChoice) {
  struct Case {
    const char* device;
    uint16_t nativeEditors;
    EditorKind editor;
  } cases[] = {
      {"PAL16L8", 1, EditorKind::Pal},   {"PAL16L8", 0, EditorKind::Jedec}, {"PAL20L8", 1, EditorKind::Jedec},
      {"PAL20L8", 0, EditorKind::Jedec}, {"27C256", 0, EditorKind::Rom},    {"27C256", 1, EditorKind::Rom},
      {"PIC16F84", 0, EditorKind::Rom},
  };
  for (const Case& c : cases) {
    const DeviceRecord& row = rowNamed(c.device);
    EXPECT_EQ(chooseEditor(deviceFamily(row), row.jedecOnly(), c.nativeEditors), c.editor)
        << c.device << " " << c.nativeEditors;
  }
}

// Every row's kind has its own entry, and what the table says of each row
// agrees with the row itself.
TEST(DeviceFamily, EveryRowFindsItsKind) {
  int memory = 0, logic = 0;
  for (const DeviceRecord& row : deviceTable()) {
    const DeviceFamily& f = deviceFamily(row);
    ASSERT_EQ(f.kind, row.kind) << row.name;
    EXPECT_EQ(f.memoryImage(), row.dataWidth() != 0) << row.name;
    EXPECT_EQ(imageStart(row), f.imageBase) << row.name;
    (f.memoryImage() ? memory : logic) += 1;
  }
  // The PLM, PAL and EPLD lists hold 59 rows; two of them are configuration
  // EPROMs, which keep a memory image.
  EXPECT_EQ(logic, 57);
  EXPECT_EQ(memory, 466 - 57);
}

TEST(DeviceFamily, PeculiaritiesOfTheirKinds) {
  EXPECT_EQ(deviceFamily(kRam).parameterLoadAttempts, 20);
  EXPECT_EQ(deviceFamily(kEprom).parameterLoadAttempts, 3);
  EXPECT_TRUE(deviceFamily(kRam).writesEveryBlock);
  EXPECT_FALSE(deviceFamily(kFlash).writesEveryBlock);
  EXPECT_EQ(deviceFamily(kMcu87C196).imageBase, 8192u);
  EXPECT_TRUE(deviceFamily(kPic).startsWithHex);
  EXPECT_TRUE(deviceFamily(kPlm).plm());
  EXPECT_EQ(deviceFamily(kPal20).printing, Printing::ArrayPalOnly);
  EXPECT_EQ(deviceFamily(kPld).printing, Printing::None);
}

TEST(DeviceFamily, NameTraitsMatchTheStartWithoutCase) {
  EXPECT_TRUE(hasNameTrait("ATF16V8", NameTrait::Atmel));
  EXPECT_TRUE(hasNameTrait("at22v10", NameTrait::Atmel));
  EXPECT_FALSE(hasNameTrait("PALCE16V8", NameTrait::Atmel));
  EXPECT_TRUE(hasNameTrait("PALCE16V8", NameTrait::Palce));
  EXPECT_TRUE(hasNameTrait("EP610", NameTrait::Ep600));
  EXPECT_TRUE(hasNameTrait("EPM7064", NameTrait::Epm7064));
  EXPECT_FALSE(hasNameTrait("EP", NameTrait::Ep600));
  EXPECT_FALSE(hasNameTrait(nullptr, NameTrait::Ep900));
}

}  // namespace
}  // namespace rz
