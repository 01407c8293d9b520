// The main loop's editor: the ROM editor for memory devices; a logic device
// opens no editor while the editor of its kind is not part of the program.
#include <gtest/gtest.h>

#include <string>

#include "core/device_table.h"
#include "core/redraw.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

struct Case {
  const char* device;
  uint16_t nativeEditors;  // 0: "Use only JeDec editor" on
  bool romEditor;
};
const Case kCases[] = {
    {"27C256", 1, true},    {"27C256", 0, true},   {"PIC16F84", 1, true}, {"PAL16L8", 1, false},
    {"PAL16L8", 0, false},  {"PAL20L8", 1, false}, {"556RT1", 1, false},  {"5AC312", 1, false},
};

std::string name(const Case& c) { return std::string(c.device) + " " + std::to_string(c.nativeEditors); }

void chooseDevice(Headless& h, const Case& c) {
  h.app->currentDeviceIndex = *findDeviceByName(c.device);
  h.app->settings.nativeEditors = c.nativeEditors;
}

TEST(EditorChoice, EditOpensTheEditorOfTheDevice) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(name(c));
    Headless h;
    chooseDevice(h, c);
    h.press(key::Esc).press(key::AltE);
    EXPECT_EQ(h.run(), -1);
    Editor* editor = h.app->currentEditor();
    EXPECT_EQ(h.app->menuIndex, kEditMenu);
    if (c.romEditor) {
      ASSERT_EQ(editor, &h.app->romEditor());
      EXPECT_STREQ(editor->helpTopic(), "romed");
      EXPECT_EQ(h.text(1, 34, 12), " ROM Editor ");
      EXPECT_EQ(h.text(24, 0, 17), " Alt: W-Byte/Word");
    } else {
      EXPECT_EQ(editor, nullptr);
      // Back on the menu bar, over the empty desktop.
      EXPECT_EQ(h.text(24, 0, 10), " F1-Help  ");
      EXPECT_EQ(h.text(4, 1, 78), std::string(78, ' '));
    }
  }
}

// The refresh step redraws the chosen editor, or only drops the requests when
// the device has none.
TEST(EditorChoice, RefreshRedrawsTheChosenEditor) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(name(c));
    Headless h;
    chooseDevice(h, c);
    h.press(key::Esc);
    EXPECT_EQ(h.run(), -1);
    h.app->redrawFlags |= editorShown | editorLayoutChanged | dataChanged;
    h.app->refreshScreen();
    EXPECT_EQ(h.app->redrawFlags & (editorLayoutChanged | dataChanged), 0);
    EXPECT_EQ(h.text(1, 34, 12) == " ROM Editor ", c.romEditor);
  }
}

}  // namespace
}  // namespace rz::test
