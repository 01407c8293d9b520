// The main loop's editor: the ROM editor for memory devices, a logic device's
// own editor unless it is JEDEC-only or "Use only JeDec editor" is on.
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
  const char* topic;
  const char* title;  // on the top frame line at `column`
  int column;
};
const Case kCases[] = {
    {"27C256", 1, "romed", " ROM Editor ", 34},    {"27C256", 0, "romed", " ROM Editor ", 34},
    {"PIC16F84", 1, "romed", " ROM Editor ", 34},  {"PAL16L8", 1, "paled", " PAL Editor ", 27},
    {"PAL16L8", 0, "jeded", " JeDec Editor ", 26}, {"PAL20L8", 1, "jeded", " JeDec Editor ", 26},
    {"PAL20L8", 0, "jeded", " JeDec Editor ", 26}, {"556RT1", 1, "plmed", " PLM Editor ", 23},
    {"5AC312", 1, "plded", " PLD Editor ", 30},    {"5AC312", 0, "jeded", " JeDec Editor ", 26},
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
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->helpTopic(), c.topic);
    EXPECT_EQ(h.text(1, c.column, static_cast<int>(std::string(c.title).size())), c.title);
    EXPECT_NE(h.text(24, 0, 10), " F1-Help  ") << "the editor's own status line";
  }
}

// The refresh step redraws the chosen editor.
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
    EXPECT_EQ(h.text(1, c.column, static_cast<int>(std::string(c.title).size())), c.title);
  }
}

}  // namespace
}  // namespace rz::test
