// The help viewer on a bare Tui with a small database: the context lookup,
// every key, the history ring, the scroll marks and the colours.
#include "buffer/help_viewer.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "core/settings.h"
#include "help_fixture.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace rz::testing {
namespace {

// Window of this database: 42 x 10 at column 19, row 7; 8 text rows of 40.
constexpr int kLeft = 19, kTop = 7, kWidth = 42, kHeight = 10, kRows = 8;

// The twelve values after @colours are, from the left, plain text (07), colours 1 to 7, the frame
// (0F), the title (70), a link (0A) and the selected link (4F); the attribute checks below rest on
// this order. "{2:coloured}" therefore shows in 12. Several tests depend on the exact line counts
// and link positions here, so a change to a topic moves their expected rows.
std::string fixtureSource() {
  std::string s =
      "@edition e\n@width 40\n@height 8\n"
      "@colours 07 11 12 13 14 15 16 17 0F 70 0A 4F\n"
      "@topic *\n@title Contents\n"
      "{Long|long} {Short|short} {Chain|c1} {Wide|wide}\n"
      "{2:coloured}\n"
      "@topic short\n@title Short\nshort 1\nshort 2\nshort 3\n"
      "@topic Two_words\n@title Two words\nfound by its blanks\n"
      "@topic romed\n@title Rom\nthe English one\n"
      "@topic wide\n@title Wide\n";
  // 60 characters, 20 more than a text row holds, so this topic can move sideways while the others
  // fit.
  s += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";
  s += "\n@topic long\n@title Long\n";
  for (int i = 1; i <= 30; ++i) {
    s += "line " + std::to_string(i);
    if (i == 2) s += " {a|short} {b|short}";
    if (i == 12) s += " {c|short}";
    if (i == 25) s += " {d|short}";
    s += "\n";
  }
  // 22 topics allow 21 jumps in a row, one more than the history ring holds. The last one has no
  // link.
  for (int i = 1; i <= 22; ++i) {
    s += "@topic c" + std::to_string(i) + "\n@title Chain " + std::to_string(i) + "\n";
    s += i < 22 ? "{next|c" + std::to_string(i + 1) + "}\n" : "the end\n";
  }
  return s;
}

// Keys for one run of the viewer with checks between them: a check runs when
// the viewer waits for its next key, so it sees the window as the user does.
// With nothing left the run ends at that wait (ScriptEnded).
class Steps : public KeySource {
 public:
  Steps& keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t k : codes) steps_.push_back({k, {}});
    return *this;
  }
  // A check is stored as a step with key 0. That key is not delivered, because keyAvailable
  // removes leading checks before it reports a key. An empty function would count as a real key 0.
  Steps& then(std::function<void()> check) {
    steps_.push_back({0, std::move(check)});
    return *this;
  }
  size_t remaining() const { return steps_.size(); }

  // Runs every check at the front of the queue, then tells whether a key is left. The check is
  // moved out before pop_front, which destroys the step that held it, and it is popped before it
  // runs, so remaining() no longer counts it.
  bool keyAvailable() override {
    while (!steps_.empty() && steps_.front().check) {
      auto check = std::move(steps_.front().check);
      steps_.pop_front();
      check();
    }
    return !steps_.empty();
  }
  // Needs a key at the front, so keyAvailable must have returned true first; on an empty queue
  // front() is undefined.
  uint16_t takeKey() override {
    const uint16_t k = steps_.front().key;
    steps_.pop_front();
    return k;
  }
  bool takeMouse(MouseState&) override { return false; }
  int mouseButtons() override { return 0; }
  // Throwing is the only way out of a viewer that waits with an empty script; without it the test
  // would hang. show() catches the exception.
  void waitingForInput() override { throw ScriptEnded(); }

 private:
  struct Step {
    uint16_t key;
    std::function<void()> check;
  };
  std::deque<Step> steps_;
};

// "*" and "romed" exist in both editions, so the title shows which edition was searched, while
// "short" is left out to test the fallback.
const char* kRussian =
    "@edition r\n@topic *\n@title Содержание\nтекст\n"
    "@topic romed\n@title Ром\nрусский\n";

class HelpViewerTest : public ::testing::Test {
 protected:
  // The members are initialised in the order they are declared, not in the order of this list: dir
  // before cwd, which needs its path, and the platform before tui and viewer, which are built on
  // it. Keep that order when adding members.
  explicit HelpViewerTest(const Edition& edition = englishEdition())
      : platform{clock, keys, nullptr, speaker, host, nullptr}, tui(platform, edition, settings), viewer(tui, edition) {
    // Both editions go into one database, so each fixture must pick its own topics from it.
    database = compileHelp(dir, {{"en.txt", fixtureSource()}, {"ru.txt", kRussian}});
    EXPECT_FALSE(database.empty());
    // Something to cover, to see it come back.
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) tui.cells().at(c, r) = Cell{static_cast<uint8_t>('a' + (r + c) % 26), 0x1E};
    EXPECT_EQ(viewer.help_open(dir.path().string() + "/", ""), 0);
  }

  // Shows help and runs the steps given so far; a run without Esc stops at
  // the last wait for a key, the window still on the screen.
  void show() {
    // Only the end of the script is caught; any other exception still fails the test.
    try {
      viewer.help_show();
    } catch (const ScriptEnded&) {
    }
  }

  // Cuts the title out of the top frame line by stripping the frame character 0xCD from both ends
  // and then one blank from each side. With " Long " at a = 17 and b = 22, substr(18, 4) gives
  // "Long". A line of nothing but frame gives an empty string.
  std::string title() const {
    std::string t = tui.cells().text(kTop, kLeft + 1, kWidth - 2);
    const size_t a = t.find_first_not_of("\xCD"), b = t.find_last_not_of("\xCD");
    return a == std::string::npos ? std::string() : t.substr(a + 1, b - a - 1);
  }
  // Text row r (0-based) of the window.
  std::string row(int r) const { return tui.cells().text(kTop + 1 + r, kLeft + 1, kWidth - 2); }
  // Column 0 is the first cell inside the frame, normally the blank margin. Mind the order of
  // arguments: at() takes the column first, text() the row.
  uint8_t attrAt(int r, int column) const { return tui.cells().at(kLeft + 1 + column, kTop + 1 + r).attr; }
  // Two cells of the bottom frame: the first is 0x18 when there is text above the window, the
  // second 0x19 when there is text below, and each is 0xC4 otherwise.
  std::string marks() const { return tui.cells().text(kTop + kHeight - 1, kLeft + kWidth - 4, 2); }
  // The column of `text` on row r, or -1.
  int columnOf(int r, const std::string& text) const {
    const size_t at = row(r).find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }
  // Looks at the first cell of the first match. If the text is not on the row, columnOf gives -1
  // and the attribute read is that of the left frame.
  uint8_t linkAttr(int r, const std::string& text) const { return attrAt(r, columnOf(r, text)); }

  ScratchDirectory dir;
  WorkingDirectory cwd{dir.path()};
  FakeClock clock;
  Steps keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Settings settings;
  Platform platform;
  Tui tui;
  HelpViewer viewer;
  std::string database;
};

constexpr uint8_t kLinkAttr = 0x0A, kSelectedAttr = 0x4F;

TEST_F(HelpViewerTest, FindsTheInnermostContextThatHasATopic) {
  // The title is read in a check before Esc, since the window is gone once help_show returns.
  auto titleAfterEsc = [&] {
    std::string seen;
    keys.then([&] { seen = title(); }).keys({key::Esc});
    show();
    return seen;
  };
  EXPECT_EQ(titleAfterEsc(), "Contents");  // nothing pushed: "*"

  viewer.help_push_context("Two words");
  viewer.help_push_context("no such topic");
  EXPECT_EQ(titleAfterEsc(), "Two words");  // blanks as "_", outward from the innermost

  viewer.help_pop_context();
  viewer.help_pop_context();
  viewer.help_pop_context();  // below the bottom: stays at "*"
  viewer.help_push_context("TWO WORDS");
  EXPECT_EQ(titleAfterEsc(), "Two words");
  viewer.help_pop_context();

  // The tenth slot takes every deeper context.
  for (int i = 0; i < 9; ++i) viewer.help_push_context("x");
  // The "*" and nine "x" fill all ten slots, so "short" overwrites the last "x". The pop lowers
  // the depth to ten again but does not bring that "x" back, so "short" is still the innermost
  // context.
  viewer.help_push_context("short");
  viewer.help_pop_context();
  EXPECT_EQ(titleAfterEsc(), "Short");
}

class RussianHelpViewerTest : public HelpViewerTest {
 protected:
  // TEST_F constructs its fixture without arguments, so another edition needs a class of its own.
  RussianHelpViewerTest() : HelpViewerTest(russianEdition()) {}
};

TEST_F(RussianHelpViewerTest, TakesTheTopicsOfItsEdition) {
  viewer.help_push_context("romed");
  // The source is UTF-8, but the screen holds code page 866 bytes, which is what the titles are
  // compared with.
  keys.then([&] { EXPECT_EQ(title(), "\x90\xAE\xAC"); }).keys({key::Esc});  // Ром
  show();
  viewer.help_pop_context();
  viewer.help_push_context("short");  // English only: the Russian "*"
  keys.then([&] { EXPECT_EQ(title(), "\x91\xAE\xA4\xA5\xE0\xA6\xA0\xAD\xA8\xA5"); });
  show();
}

TEST_F(HelpViewerTest, WindowShowsTheTopicAndGivesTheScreenBack) {
  // Copied before the cursor is switched on; only the cells are compared with it, and the cursor
  // is checked separately.
  const CellScreen before = tui.cells();
  tui.cells().cursorVisible = true;
  viewer.help_push_context("long");
  keys.then([&] {
        EXPECT_EQ(title(), "Long");
        EXPECT_EQ(tui.cells().at(kLeft, kTop).ch, 0xC9);
        EXPECT_EQ(tui.cells().at(kLeft, kTop).attr, 0x0F);
        EXPECT_EQ(tui.cells().at(kLeft + kWidth / 2, kTop).attr, 0x70);  // title colour
        EXPECT_EQ(row(0), " line 1" + std::string(33, ' '));
        EXPECT_EQ(row(kRows - 1).substr(0, 8), " line 8 ");
        EXPECT_EQ(attrAt(0, 3), 0x07);
        EXPECT_EQ(linkAttr(1, "a"), kSelectedAttr);
        EXPECT_EQ(linkAttr(1, "b"), kLinkAttr);
        EXPECT_EQ(marks(), "\xC4\x19");
        EXPECT_FALSE(tui.cells().cursorVisible);
      })
      .keys({key::Esc});
  show();
  // Zero proves that the checks ran and Esc was taken. Had the viewer returned early, the skipped
  // checks would otherwise pass unnoticed.
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(tui.cells().cells(), before.cells());
  EXPECT_TRUE(tui.cells().cursorVisible);
}

TEST_F(HelpViewerTest, ColourRunsAndMonochrome) {
  keys.then([&] {
        EXPECT_EQ(attrAt(1, 1), 0x12);  // colour 2
        EXPECT_EQ(attrAt(1, 0), 0x07);
        EXPECT_EQ(linkAttr(0, "Long"), kSelectedAttr);
      })
      .keys({key::Esc});
  show();
  viewer.setMonochrome(true);
  keys.then([&] {
    EXPECT_EQ(attrAt(1, 1), 0x0F);
    EXPECT_EQ(linkAttr(0, "Long"), 0x70);
    EXPECT_EQ(linkAttr(0, "Short"), 0x0F);
  });
  show();
}

TEST_F(HelpViewerTest, LinksAreSteppedAndTheTextScrollsWhereNoneIsLeft) {
  auto top = [&] { return row(0).substr(0, row(0).find(' ', 6)); };
  viewer.help_push_context("long");
  keys.keys({key::Tab})
      .then([&] {
        EXPECT_EQ(linkAttr(1, "b"), kSelectedAttr);
        EXPECT_EQ(linkAttr(1, "a"), kLinkAttr);
      })
      // No further link on the screen: a line on each key, until c comes in.
      .keys({key::Right, key::Down, key::Down})
      .then([&] {
        EXPECT_EQ(top(), " line 4");
        EXPECT_EQ(row(kRows - 1).find('c'), std::string::npos);
      })
      .keys({key::Down})
      .then([&] {
        EXPECT_EQ(top(), " line 5");
        EXPECT_EQ(linkAttr(kRows - 1, "c"), kSelectedAttr);
        EXPECT_EQ(marks(), "\x18\x19");
      })
      // Back up: the lines without links scroll by, then b of line 2 comes.
      .keys({key::Up, key::Left, key::ShiftTab})
      .then([&] {
        EXPECT_EQ(top(), " line 2");
        EXPECT_EQ(linkAttr(0, "b"), kSelectedAttr);
      })
      .keys({key::Home})
      .then([&] { EXPECT_EQ(linkAttr(0, "a"), kSelectedAttr); })
      .keys({key::End})
      .then([&] { EXPECT_EQ(linkAttr(0, "b"), kSelectedAttr); })
      .keys({key::Up})
      .then([&] { EXPECT_EQ(linkAttr(0, "a"), kSelectedAttr); })
      .keys({key::Up})
      .then([&] {
        EXPECT_EQ(top(), " line 1");
        EXPECT_EQ(linkAttr(1, "a"), kSelectedAttr);
      })
      .keys({key::Up, key::ShiftTab})  // at the top on the first link: nothing moves
      .then([&] {
        EXPECT_EQ(top(), " line 1");
        EXPECT_EQ(linkAttr(1, "a"), kSelectedAttr);
      });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, PagesAndEnds) {
  auto top = [&] { return row(0).substr(0, row(0).find(' ', 6)); };
  viewer.help_push_context("long");
  // A page moves 7 lines, so the top goes 1, 8, 15, 22 and then 23 instead of 29, as 23 to 30 are
  // the last 8 lines.
  keys.keys({key::PgDn})
      .then([&] {
        EXPECT_EQ(top(), " line 8");  // a page is the window less a line
        EXPECT_EQ(linkAttr(4, "c"), kSelectedAttr);
      })
      .keys({key::PgDn, key::PgDn})
      .then([&] {
        EXPECT_EQ(top(), " line 22");
        EXPECT_EQ(marks(), "\x18\x19");
      })
      .keys({key::PgDn})
      .then([&] {
        EXPECT_EQ(top(), " line 23");  // never beyond the last screen
        EXPECT_EQ(row(kRows - 1).substr(0, 8), " line 30");
        EXPECT_EQ(marks(), "\x18\xC4");
      })
      .keys({key::PgDn})
      .then([&] { EXPECT_EQ(top(), " line 23"); })
      .keys({key::PgUp})
      .then([&] { EXPECT_EQ(top(), " line 16"); })
      .keys({key::CtrlHome})
      .then([&] {
        EXPECT_EQ(top(), " line 1");
        EXPECT_EQ(linkAttr(1, "a"), kSelectedAttr);
      })
      .keys({key::CtrlEnd})
      .then([&] {
        EXPECT_EQ(top(), " line 23");
        EXPECT_EQ(linkAttr(2, "d"), kSelectedAttr);
      })
      .keys({key::CtrlPgUp})
      .then([&] { EXPECT_EQ(top(), " line 1"); })
      .keys({key::CtrlPgDn})
      .then([&] { EXPECT_EQ(top(), " line 23"); })
      .keys({key::PgUp, key::PgUp, key::PgUp, key::PgUp})
      .then([&] {
        EXPECT_EQ(top(), " line 1");
        EXPECT_EQ(linkAttr(1, "b"), kSelectedAttr);  // PgUp selects the last link on the screen
      });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

// Three lines and no links: the keys have nothing to scroll or select, so the screen must stay the
// same cell for cell.
TEST_F(HelpViewerTest, ShortTopicDoesNotPage) {
  CellScreen shown;
  viewer.help_push_context("short");
  keys.then([&] {
        shown = tui.cells();
        EXPECT_EQ(marks(), "\xC4\xC4");
      })
      .keys({key::PgDn, key::CtrlEnd, key::CtrlPgDn, key::PgUp, key::Down, key::Tab, key::CtrlRight})
      .then([&] { EXPECT_EQ(tui.cells().cells(), shown.cells()); });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, LongLinesMoveSideways) {
  viewer.help_push_context("wide");
  keys.keys({key::CtrlRight}).then([&] { EXPECT_EQ(row(0), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"); });
  // With the first key that makes 31, more than the limit of 61 - 40 = 21 columns. At 21 the
  // margin and the 20 letters A to T are off the left edge, so the row starts with U.
  for (int i = 0; i < 30; ++i) keys.keys({key::CtrlRight});
  // The longest line (61 with its margin) stops with its end at the frame.
  keys.then([&] { EXPECT_EQ(row(0), "UVWXYZabcdefghijklmnopqrstuvwxyz01234567"); })
      .keys({key::CtrlLeft, key::CtrlLeft})
      .then([&] { EXPECT_EQ(row(0).substr(0, 3), "STU"); });
  for (int i = 0; i < 30; ++i) keys.keys({key::CtrlLeft});
  keys.then([&] { EXPECT_EQ(row(0).substr(0, 3), " AB"); });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, EnterFollowsALinkAndBackspaceReturnsToThePlace) {
  viewer.help_push_context("long");
  keys.keys({key::PgDn, key::Enter})  // line 8 on top, c selected
      .then([&] {
        EXPECT_EQ(title(), "Short");
        EXPECT_EQ(viewer.history()[0].top, 7);
      })
      .keys({key::Backspace})
      .then([&] {
        EXPECT_EQ(title(), "Long");
        EXPECT_EQ(row(0).substr(0, 8), " line 8 ");
        EXPECT_EQ(linkAttr(4, "c"), kSelectedAttr);
      })
      .keys({key::Enter, key::AltF1})
      .then([&] { EXPECT_EQ(title(), "Long"); })
      .keys({key::Esc});
  show();
  // Without a link Enter is F1: the contents; Ctrl-F1 and F1 too.
  viewer.help_push_context("short");
  keys.keys({key::Enter})
      .then([&] { EXPECT_EQ(title(), "Contents"); })
      .keys({key::Backspace})
      .then([&] { EXPECT_EQ(title(), "Short"); })
      .keys({key::CtrlF1})
      .then([&] { EXPECT_EQ(title(), "Contents"); })
      .keys({key::Backspace, key::F1})
      .then([&] { EXPECT_EQ(title(), "Contents"); });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, TwentyOneJumpsOverwriteTheOldestPlace) {
  viewer.help_push_context("c1");
  for (int i = 0; i < 21; ++i) keys.keys({key::Enter});
  keys.then([&] {
    EXPECT_EQ(title(), "Chain 22");
    // The 21 places left behind are Chain 1 to 21. The last one wraps round into slot 0 over Chain
    // 1, and the index moves on to 1.
    EXPECT_EQ(viewer.historyIndex(), 1);
    // Offset 0 marks an empty entry, so this shows that the ring is full.
    for (const HelpViewer::Place& p : viewer.history()) EXPECT_NE(p.offset, 0u);
  });
  // The checks run later, inside show(), so i is captured by value; a reference would dangle by
  // then.
  for (int i = 21; i >= 2; --i)
    keys.keys({key::Backspace}).then([this, i] { EXPECT_EQ(title(), "Chain " + std::to_string(i)); });
  // Chain 1 is gone; the ring comes round to the newest place again.
  keys.keys({key::Backspace}).then([&] { EXPECT_EQ(title(), "Chain 21"); });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, GoingBackSkipsEmptyPlacesAndIsKeptWhenHelpCloses) {
  const CellScreen before = tui.cells();
  viewer.help_push_context("c1");
  keys.keys({key::Backspace})  // nothing to go back to
      .then([&] { EXPECT_EQ(title(), "Chain 1"); })
      .keys({key::Enter, key::Enter, key::Backspace, key::Backspace})
      .then([&] { EXPECT_EQ(title(), "Chain 1"); })
      .keys({key::Backspace})  // past the empty entries to the newest
      .then([&] { EXPECT_EQ(title(), "Chain 2"); })
      .keys({key::Esc});
  show();
  EXPECT_EQ(tui.cells().cells(), before.cells());
  // Reopened elsewhere, Backspace returns to where help was closed.
  viewer.help_push_context("short");
  keys.keys({key::Backspace}).then([&] { EXPECT_EQ(title(), "Chain 2"); });
  show();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpViewerTest, TopicThatCannotBeReadClosesTheWindow) {
  // Spoil the "short" topic's tag: following a link to it closes help.
  const HelpLayout at = helpLayout(database);
  help::Database db = openDatabase(dir.file("rezoz.hlp"));
  // find gives an offset counted from the start of the topics block, hence the sum with at.topics
  // below.
  const uint32_t shortTopic = db.find('e', "short", englishEdition().foldCase);
  std::string bytes = database;
  bytes[at.topics + shortTopic] = 'X';
  writeAll(dir.path() / "rezoz.hlp", bytes);
  // A new viewer opens the spoiled file; an empty directory name means the current one, which cwd
  // has set to dir.
  HelpViewer damaged(tui, englishEdition());
  ASSERT_EQ(damaged.help_open("", ""), 0);
  const CellScreen before = tui.cells();
  // On the contents page Tab moves from Long to Short and Enter follows it into the spoiled topic.
  // Esc is there to be left over: if the window stayed open, it would be taken and the count would
  // be 0.
  keys.keys({key::Tab, key::Enter, key::Esc});
  damaged.help_show();  // returns by itself, Esc unused
  EXPECT_EQ(keys.remaining(), 1u);
  EXPECT_EQ(tui.cells().cells(), before.cells());
  damaged.help_push_context("short");
  damaged.help_show();
  EXPECT_EQ(keys.remaining(), 1u);
  EXPECT_EQ(tui.cells().cells(), before.cells());
}

TEST_F(HelpViewerTest, WithoutADatabaseF1DoesNothing) {
  std::filesystem::remove(dir.path() / "rezoz.hlp");
  HelpViewer none(tui, englishEdition());
  EXPECT_EQ(none.help_open("", ""), 2);
  EXPECT_EQ(none.help_open("", dir.file("no-such-program")), 2);
  EXPECT_FALSE(none.available());
  const CellScreen before = tui.cells();
  keys.keys({key::Esc});
  none.help_show();
  EXPECT_EQ(keys.remaining(), 1u);
  EXPECT_EQ(tui.cells().cells(), before.cells());

  // A file that is found but refused gives 11, unlike the 2 for no database at all.
  writeAll(dir.path() / "rezoz.hlp", "VAZHelp but nothing else");
  EXPECT_EQ(none.help_open("", ""), 11);
  EXPECT_FALSE(none.available());
}

TEST_F(HelpViewerTest, AppendedDatabaseServesWithoutTheFile) {
  writeAll(dir.path() / "program", withAppendedHelp("#!program", database));
  // With the file gone, only the copy at the end of the program can supply the topics.
  std::filesystem::remove(dir.path() / "rezoz.hlp");
  HelpViewer appended(tui, englishEdition());
  ASSERT_EQ(appended.help_open(dir.path().string() + "/", dir.file("program")), 0);
  appended.help_push_context("Two words");
  keys.then([&] { EXPECT_EQ(title(), "Two words"); });
  // show() runs the fixture's own viewer, so this one needs its own catch.
  try {
    appended.help_show();
  } catch (const ScriptEnded&) {
  }
}

TEST_F(HelpViewerTest, WindowBeyondTheScreenIsHeldToIt) {
  std::string bytes = database;
  // 255 columns are cut to 80. The 15 rows include the frame: centred on 25 they start at row 5
  // and end at row 19, where the corners are checked.
  bytes[help::kWidthAt] = static_cast<char>(0xFF);
  bytes[help::kHeightAt] = 30;
  writeAll(dir.path() / "rezoz.hlp", bytes);
  HelpViewer wide(tui, englishEdition());
  ASSERT_EQ(wide.help_open("", ""), 0);
  // 80 columns from column 0, and the 15 rows a bad height gives.
  keys.then([&] {
    EXPECT_EQ(tui.cells().at(0, 5).ch, 0xC9);
    EXPECT_EQ(tui.cells().at(79, 5).ch, 0xBB);
    EXPECT_EQ(tui.cells().at(0, 19).ch, 0xC8);
  });
  try {
    wide.help_show();
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace
}  // namespace rz::testing
