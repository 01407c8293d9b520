#include <deque>
#include <string>
#include <vector>

#include "tui/tui_fixture.h"

namespace rz::test {
namespace {

class MenuTest : public TuiTest {
 protected:
  MenuHeader list(int column, int row, int width, std::vector<std::string> labels) {
    MenuHeader h{.column = static_cast<uint8_t>(column),
                 .row = static_cast<uint8_t>(row),
                 .width = static_cast<uint8_t>(width),
                 .rightColumn = 0,
                 .items = {}};
    for (auto& s : labels) {
      MenuItem m;
      m.text = texts_.emplace_back(std::move(s)).c_str();
      h.items.push_back(m);
    }
    return h;
  }
  std::deque<std::string> texts_;  // the labels outlive every menu of a test
};

// The script ends while a menu waits; the box is then still on the screen.
template <typename F>
void untilWaiting(F&& f) {
  // Only ScriptEnded is caught, so any other exception still fails the test.
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

TEST_F(MenuTest, BoxIsKeptOnTheScreen) {
  MenuHeader h = list(75, 20, 10, {"one", "two", "three", "four", "five"});
  untilWaiting([&] { tui.runMenu(h); });
  // Column 75 would push the box off the right edge, so it is moved back to columns 68 to 79. Five
  // items need rows 17 to 23 with the frame, which leaves row 24 to the status line.
  const auto& w = tui.currentWindow();
  EXPECT_EQ(w.right, 79);
  EXPECT_EQ(w.left, 78 - 10);
  EXPECT_EQ(w.bottom, 23);
  EXPECT_EQ(w.top, 22 - 5);
}

TEST_F(MenuTest, HotLettersSkipDisabledItemsAndTakeTheFirstMatch) {
  MenuHeader h = list(10, 3, 12, {"Intel", "ITT", "Alpha", "Beta"});
  for (auto& i : h.items) i.hotIndex = 0;
  h.menuFlags = kCloseAfterChoice;
  press('i');
  // Both "Intel" and "ITT" answer to i. The first one wins here, and the second only once the
  // first is disabled.
  EXPECT_EQ(tui.runMenu(h), 0);
  EXPECT_EQ(h.current, 0);
  h.items[0].itemFlags = kItemDisabled;
  press('i');
  EXPECT_EQ(tui.runMenu(h), 0);
  EXPECT_EQ(h.current, 1);
  h.items[2].itemFlags = kItemDisabled;
  press('a');  // disabled: nothing happens, the menu stays open
  // The disabled item's letter does not end the menu, so a second key must be queued or the script
  // would run out.
  press(key::Esc);
  EXPECT_EQ(tui.runMenu(h), key::Esc);
  EXPECT_EQ(h.current, 1);
}

TEST_F(MenuTest, CursorKeysSkipUnselectableItemsAndWrap) {
  MenuHeader h = list(10, 3, 12, {"a", "b", "c", "d"});
  h.items[1].itemFlags = kItemDisabled;
  h.items[3].itemFlags = kItemHidden;
  h.menuFlags = kCloseAfterChoice;
  // The header keeps its current item between runs: Down goes from 0 past the disabled 1 to 2, the
  // next run starts at 2 and wraps to 0, and End stops at 2 because 3 is hidden.
  press(key::Down);
  press(key::Enter);
  tui.runMenu(h);
  EXPECT_EQ(h.current, 2);
  press(key::Down);  // wraps past the hidden last item to the first
  press(key::Enter);
  tui.runMenu(h);
  EXPECT_EQ(h.current, 0);
  press(key::End);
  press(key::Enter);
  tui.runMenu(h);
  EXPECT_EQ(h.current, 2);
  // Hidden items take no line.
  untilWaiting([&] { tui.runMenu(h); });
  // Three visible lines plus one gives 4: the disabled item still takes a line, the hidden one
  // does not.
  EXPECT_EQ(tui.currentWindow().bottom - tui.currentWindow().top, 4);
}

TEST_F(MenuTest, LeftAndRightLeaveOnlyTopLevelPullDowns) {
  MenuHeader top = list(5, 1, 12, {"x", "y"});
  press(key::Left);
  EXPECT_EQ(tui.runMenu(top), key::Left);
  MenuHeader sub = list(30, 6, 12, {"x", "y"});
  // This menu ignores Left and goes on waiting, so Esc has to end it.
  press(key::Left);
  press(key::Esc);
  EXPECT_EQ(tui.runMenu(sub), key::Esc);
}

TEST_F(MenuTest, HandlersRunAndCanCloseTheirMenu) {
  MenuHeader h = list(10, 3, 12, {"first", "second"});
  int runs = 0;
  h.items[1].handler = [&] {
    ++runs;
    // The flag is set while runMenu is running on the same header, so it has to be read after the
    // handler returns, not once at the start.
    if (runs == 2) h.menuFlags |= kCloseAfterChoice;
  };
  press(key::Down);
  press(key::Enter);  // runs, the menu stays
  press(key::Enter);  // runs and closes
  EXPECT_EQ(tui.runMenu(h), 0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(tui.openWindowCount(), 0);
}

// The help topics a host is asked to push and pop.
class HelpContexts : public TuiHost {
 public:
  int runCommandKey(uint16_t) override { return 0; }
  void refreshScreen() override {}
  bool refreshWanted() override { return false; }
  void helpPushContext(const char* name) override { stack.emplace_back(name); }
  // pop_back on an empty vector is undefined, so each pop must follow a push.
  void helpPopContext() override { stack.pop_back(); }
  std::vector<std::string> stack;
};

TEST_F(MenuTest, HandlersRunUnderTheirHelpContext) {
  HelpContexts help;
  tui.setHost(&help);
  MenuHeader h = list(10, 3, 12, {"Load file", "Save file"});
  h.items[1].helpContext = "saving";
  std::vector<std::string> seen;
  // The top of the stack is read inside the handler, while its context is still pushed. An item
  // without a helpContext is pushed under its label.
  for (auto& item : h.items) item.handler = [&] { seen.push_back(help.stack.back()); };
  press(key::Enter);
  press(key::Down);
  press(key::Enter);
  press(key::Esc);
  EXPECT_EQ(tui.runMenu(h), key::Esc);
  // The host is local to this test and dies before the fixture's tui, so it is detached first.
  tui.setHost(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Load file", "saving"}));
  EXPECT_TRUE(help.stack.empty());
}

TEST_F(MenuTest, CascadeOpensNextToTheChosenItem) {
  MenuHeader parent = list(11, 3, 12, {"a", "b", "c"});
  // Column and row 0 give no place of its own; the child is expected beside the parent's chosen
  // item.
  MenuHeader child = list(0, 0, 8, {"x"});
  int childLeft = -1, childTop = -1;
  parent.items[2].handler = [&] {
    untilWaiting([&] { tui.runMenu(child); });
    childLeft = tui.currentWindow().left;
    childTop = tui.currentWindow().top;
    // The inner untilWaiting has swallowed the first ScriptEnded. Throwing another ends the
    // parent's run as soon as the child is measured.
    throw ScriptEnded{};
  };
  press(key::End);
  press(key::Enter);
  untilWaiting([&] { tui.runMenu(parent); });
  EXPECT_EQ(childLeft, 10 + 3);
  EXPECT_EQ(childTop, 3 + 3 + 1);  // one row below the item on row 6
}

TEST_F(MenuTest, MouseSelectsChoosesAndCancels) {
  tui.detectMouse();
  MenuHeader h = list(11, 3, 12, {"a", "b", "c"});
  h.menuFlags = kCloseAfterChoice;
  // A double click on the third line chooses it.
  mouse(13, 6, true);
  // The release makes the next state a new press; a button held on the same cell reports nothing.
  mouse(13, 6, false);
  mouse(13, 6, true);
  mouse(13, 6, false);
  EXPECT_EQ(tui.runMenu(h), 0);
  EXPECT_EQ(h.current, 2);
  // A press outside cancels.
  mouse(50, 20, true);
  mouse(50, 20, false);
  EXPECT_EQ(tui.runMenu(h), key::Esc);
}

TEST_F(MenuTest, PickModeRecordsTheEndingKey) {
  MenuHeader h = list(11, 3, 12, {"a", "b"});
  h.menuFlags = kCloseAfterChoice;
  tui.pickMode = 1;
  press(key::PgDn);
  EXPECT_EQ(tui.runMenu(h), 0);
  // A nonzero pickMode is overwritten with the key that ended the menu, and the run still returns
  // 0.
  EXPECT_EQ(tui.pickMode, key::PgDn);
}

TEST_F(MenuTest, StatusLineEntriesAndClicks) {
  Tui::StatusList plain = {" F1-Help  ", "F2-Save  ", "F10-Menu"};
  tui.pushStatusLine(&plain, &plain);
  EXPECT_EQ(row(24, 0, 27), " F1-Help  F2-Save  F10-Menu");
  EXPECT_EQ(tui.cells().at(1, 24).attr, tui.colour(hotKeyColour));
  EXPECT_EQ(tui.cells().at(3, 24).attr, tui.colour(menuColour));
  EXPECT_EQ(tui.cells().at(79, 24).attr, tui.colour(menuColour));
  tui.detectMouse();
  mouse(12, 24, true);
  uint16_t code = tui.pollMouse();
  EXPECT_EQ(tui.classifyKey(code), KeyClass::Command);
  EXPECT_EQ(code, key::F2);
  mouse(2, 24, false);
  tui.pollMouse();
  mouse(2, 24, true);
  code = tui.pollMouse();
  EXPECT_EQ(tui.classifyKey(code), KeyClass::Other);  // " F1-Help  " carries no command label
}

TEST_F(MenuTest, MessageBoxSounds) {
  // The box waits for a key, so one is queued before each showMessage.
  press(' ');
  tui.showMessage(MessageKind::Error, "Can't write PROM");
  EXPECT_EQ(speaker.tones, (std::vector<RecordingSpeaker::Tone>{{90, 150}, {150, 150}, {70, 150}}));
  speaker.tones.clear();
  press(' ');
  tui.showMessage(MessageKind::Info, "No difference found");
  EXPECT_EQ(speaker.tones, (std::vector<RecordingSpeaker::Tone>{{500, 150}}));
  speaker.tones.clear();
  // The Tui is already built, so this also checks that the setting is looked up when the sound is
  // due.
  settings.soundOff = 1;
  press(' ');
  tui.showMessage(MessageKind::Warning, "x");
  EXPECT_TRUE(speaker.tones.empty());
  EXPECT_EQ(tui.openWindowCount(), 0);
}

TEST_F(MenuTest, ConfirmKeys) {
  struct Case {
    std::vector<uint16_t> keys;
    bool defaultNo;
    int answer;
  } cases[] = {{{'y'}, true, 0},
               {{'N'}, false, -1},
               {{key::Esc}, false, -1},
               {{key::Enter}, false, 0},
               {{key::Enter}, true, -1},
               {{key::Tab, key::Enter}, false, -1},
               {{key::Left, key::Right, key::Enter}, true, -1},
               {{'x', 'Y'}, true, 0}};
  for (const auto& c : cases) {
    for (uint16_t k : c.keys) press(k);
    EXPECT_EQ(tui.confirmBox("Exit programmer ?", c.defaultNo), c.answer);
  }
  EXPECT_EQ(tui.openWindowCount(), 0);
}

TEST_F(MenuTest, ConfirmLayoutAndMouse) {
  untilWaiting([&] { tui.confirmBox("Exit programmer ?", false); });
  const auto& w = tui.currentWindow();
  EXPECT_EQ(w.right - w.left - 1, 19);  // question length + 2
  EXPECT_EQ(row(w.top + 1, w.left + 2, 17), "Exit programmer ?");
  // With the inside width of 19 this is 2 after integer division, so the Yes button starts four
  // columns right of the frame.
  int c = (19 - 14) / 2;
  EXPECT_EQ(row(w.top + 2, w.left + 2 + c, 5), " Yes ");
  EXPECT_EQ(row(w.top + 2, w.left + 2 + c + 8, 4), " No ");
  EXPECT_EQ(tui.cells().at(w.left + 2 + c, w.top + 2).attr, tui.colour(buttonColour));
  // The interrupted confirmBox left its window open; it is closed before the next one is drawn.
  tui.closeWindow();
  tui.detectMouse();
  // Six columns past the start of Yes is two columns before the No label, and it already counts as
  // No.
  mouse(w.left + 2 + c + 6, w.top + 2, true);
  mouse(w.left + 2 + c + 6, w.top + 2, false);
  EXPECT_EQ(tui.confirmBox("Exit programmer ?", false), -1);
  // With confirmations switched off nothing is drawn and the answer is Yes.
  settings.noConfirmation = 1;
  // This is a copy of the cells, not a reference, so the comparison can see a change. No key is
  // queued, so a box that waited would throw.
  auto before = tui.cells().cells();
  EXPECT_EQ(tui.confirmBox("Exit programmer ?", true), 0);
  EXPECT_EQ(tui.cells().cells(), before);
}

class RussianMenuTest : public TuiTest {
 protected:
  RussianMenuTest() : TuiTest(russianEdition()) {}
};

TEST_F(RussianMenuTest, CyrillicHotLettersAndYesKeys) {
  std::string label = "\x8F\xE0\xAE\xA3";  // "Прог" in code page 866
  MenuHeader h{.column = 10, .row = 3, .width = 10, .rightColumn = 0, .items = {}};
  MenuItem a, p;
  a.text = "abc";
  p.text = label.c_str();
  h.items = {a, p};
  h.menuFlags = kCloseAfterChoice;
  press('g');  // the Latin key that carries П
  tui.runMenu(h);
  EXPECT_EQ(h.current, 1);
  // Д and д in code page 866, then the Latin key that carries them. The casts give the list one
  // element type, which a loop over a braced list needs.
  for (uint16_t k : {uint16_t{0x84}, uint16_t{0xA4}, uint16_t{'L'}, uint16_t{'l'}}) {
    press(k);
    EXPECT_EQ(tui.confirmBox("?", true), 0);
  }
  press('n');
  EXPECT_EQ(tui.confirmBox("?", false), -1);
}

}  // namespace
}  // namespace rz::test
