// Device set-up: the current-device state each kind of row gives.
#include <gtest/gtest.h>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "headless/harness.h"
#include "ops/device_setup.h"
#include "testing/recording_ui.h"
#include "texts/ops_texts.h"

namespace rz::test {
namespace {

// Runs device_setup on device rows and checks what it leaves in the DeviceState, Settings and
// BufferStore, and which messages reach the recording UI. Every test gets a fresh fixture, but
// within one test the state carries over from one setUp call to the next. Tests build on that:
// they plant marker values or set up another device first, then see what the next call overwrites
// or keeps.
class DeviceSetupTest : public ::testing::Test {
 protected:
  int setUp(const DeviceRecord& row) { return device_setup(row, dev, settings, buffer, ui, kOpsTextsEn); }
  // The name must be in the table, since the lookup result is dereferenced unchecked.
  int setUp(const char* name) { return setUp(deviceTable()[static_cast<size_t>(*findDeviceByName(name))]); }

  ScratchDirectory scratch{"rezoz-test", ScratchDirectory::Enter::Yes};
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  // Built from dev, settings and errors, so it has to be declared after them.
  BufferStore buffer{dev, settings, errors, scratch.path().string()};
  RecordingUi ui;
};

TEST_F(DeviceSetupTest, MasksWordModeBaseAndWindow) {
  struct Case {
    const char* device;
    uint16_t even, odd;
    bool words;
    int32_t base;
    uint16_t window;
  } cases[] = {
      {"556RT4", 0x0F0F, 0x000F, false, 0, 256},
      {"27C256", 0xFFFF, 0x00FF, false, 0, 4096},
      {"PIC16C54", 0x0FFF, 0x000F, true, 0, 1032},
      {"87C196KB", 0xFFFF, 0x00FF, true, 8192, 4096},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(findDeviceByName(c.device)) << c.device;
    EXPECT_EQ(setUp(c.device), 0) << c.device;
    EXPECT_EQ(dev.even_mask, c.even) << c.device;
    EXPECT_EQ(dev.odd_mask, c.odd) << c.device;
    EXPECT_EQ((settings.display_mode & kWordModeBit) != 0, c.words) << c.device;
    EXPECT_EQ(dev.dev_base, c.base) << c.device;
    EXPECT_EQ(dev.window_size, c.window) << c.device;
    EXPECT_EQ(buffer.window_size(), c.window) << c.device;
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DeviceSetupTest, PicValues) {
  struct Case {
    const char* device;
    uint16_t configSize;
    int32_t configAddress;
    uint16_t idAddress;
    uint16_t auxSize;
  } cases[] = {
      {"PIC17C44", 14, 0x1FC00, 0x1000, 0},
      {"PIC16F877", 2, 0x400E, 0x4000, 512},
      {"PIC16C84", 2, 0x400E, 0x4000, 128},
      {"PIC16C505", 2, 0x0FFF, 0x0800, 0},
  };
  for (const Case& c : cases) {
    // Zeroed for each row, so the 0xFF at index 13 must come from this call and not from the row
    // before; index 14 then shows where the fill ends.
    dev.config_image.fill(0);
    EXPECT_EQ(setUp(c.device), 0) << c.device;
    EXPECT_EQ(dev.config_size, c.configSize) << c.device;
    EXPECT_EQ(dev.config_address, c.configAddress) << c.device;
    EXPECT_EQ(dev.id_address, c.idAddress) << c.device;
    EXPECT_EQ(dev.aux_size, c.auxSize) << c.device;
    EXPECT_EQ(dev.config_image[13], 0xFF) << c.device;
    EXPECT_EQ(dev.config_image[14], 0x00) << c.device;  // only 14 are filled
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DeviceSetupTest, PicMissingFromTheTableTakesTheEndValues) {
  const DeviceRecord unknown{"PIC99X", 2056, "hex", 14, 0x80, 0, "pic99x", 8, kPic, 6};
  // The missing configuration entry is reported as an error message, yet set-up still returns 0
  // and fills in usable values.
  EXPECT_EQ(setUp(unknown), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Can't find configuration table for PIC99X");
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(dev.config_address, 0x400E);
  EXPECT_EQ(dev.id_address, 0x4000);
  EXPECT_EQ(dev.aux_size, 0);
  EXPECT_EQ(dev.config_size, 2);
}

TEST_F(DeviceSetupTest, SideImagesAreFilledOnlyForDevicesThatUseThem) {
  dev.aux_image.fill(0x12);
  setUp("27C256");
  EXPECT_EQ(dev.aux_image[0], 0x12);  // kept
  EXPECT_EQ(dev.key_blocks, 0);
  setUp("87C196KB");
  EXPECT_EQ(dev.aux_image[511], 0xFF);
  // Marked again because the 87C196KB set-up has just left 0xFF here; without this the last check
  // would pass even if 87C51 filled nothing.
  dev.aux_image.fill(0x12);
  setUp("87C51");
  EXPECT_EQ(dev.key_blocks, 4);
  EXPECT_EQ(dev.aux_image[0], 0xFF);
}

TEST_F(DeviceSetupTest, LogicDevicesReleaseTheBufferAndKeepTwoDisplayBits) {
  setUp("27C256");
  EXPECT_TRUE(buffer.pageTablePresent());
  // Set after the first set-up, which may change the mode itself. 0x0B is binary 1011: bits 0 and
  // 1 survive as 0x03, bit 3 is dropped.
  settings.display_mode = 0x0B;
  setUp("PAL16L8");
  EXPECT_FALSE(buffer.pageTablePresent());
  EXPECT_EQ(settings.display_mode, 0x03);
  EXPECT_TRUE(dev.family().fuseMap());
}

}  // namespace
}  // namespace rz::test
