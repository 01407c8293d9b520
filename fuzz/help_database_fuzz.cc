// The help database as the program opens it: the bytes are a rezoz.hlp, or a
// program file that may end in an appended database. The reader is walked
// directly (every topic the index and the links reach, every line), then the
// viewer shows three contexts on a headless screen with keys that follow
// links, scroll and page. Whatever the bytes hold, nothing is read outside
// what was loaded, a line never passes the line buffer, the viewer draws a
// window centred on the screen, and closing it gives the screen back as it
// was.
//
// Input: 4 steering bytes, the keys, then the file.
//   0    bit 0 the Russian edition, bit 1 a program file with the database
//        appended, bit 2 an unseekable stream, bit 3 reads fail from [1]
//        bytes before the end, bit 4 monochrome, bit 5 the last show is left
//        open (the keys run out) rather than closed with Esc
//   1    see bit 3
//   2    bits 0-1, 2-3: the context pushed before the second and the third
//        show (the first shows the outermost context)
//   3    key counts: bits 0-3 the first show, 4-7 the second; the third
//        takes as many as the second
//   then one byte per key, an index into the viewer's keys
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "buffer/file_stream.h"
#include "buffer/help_database.h"
#include "buffer/help_viewer.h"
#include "core/keys.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"
#include "tui/tui.h"

namespace {

using namespace rz;
using fuzz::MemoryFile;

constexpr uint16_t kViewerKeys[] = {
    key::Tab,       key::Right,     key::Down,     key::ShiftTab, key::Up,       key::Left, key::Enter, key::F1,
    key::CtrlF1,    key::Backspace, key::AltF1,    key::Home,     key::End,      key::PgUp, key::PgDn,  key::CtrlLeft,
    key::CtrlRight, key::CtrlEnd,   key::CtrlPgDn, key::CtrlHome, key::CtrlPgUp, 'x'};
constexpr size_t kKeyCount = sizeof kViewerKeys / sizeof kViewerKeys[0];

// Names as the program pushes them: an editor, a dialog title with blanks, a
// menu title, and one that no database has.
const char* const kContexts[] = {"romed", "Load file", "Device", "no such topic"};

constexpr size_t kMaxTopicsWalked = 16;

// Every topic reached from the index and through the links, line by line.
void walk(help::Database& db, const Edition& edition) {
  std::vector<uint32_t> todo;
  for (const help::Entry& e : db.entries()) {
    if (e.offset == 0) continue;
    // The first entry of its edition and name is the one found.
    RZ_FUZZ_CHECK(db.find(e.edition, e.name, edition.foldCase) != 0);
    todo.push_back(e.offset);
  }
  std::set<uint32_t> seen;
  while (!todo.empty() && seen.size() < kMaxTopicsWalked) {
    const uint32_t offset = todo.back();
    todo.pop_back();
    if (!seen.insert(offset).second || !db.loadTopic(offset)) continue;
    RZ_FUZZ_CHECK(db.topicOffset() == offset);
    RZ_FUZZ_CHECK(db.lineCount() >= 0 && db.lineCount() <= help::kMaxTopicLines);
    for (int line = 0; line <= db.lineCount(); ++line) {
      RZ_FUZZ_CHECK(db.lineText(line).size() <= static_cast<size_t>(help::kLineBuffer));
      const std::vector<help::Link> links = db.links(line);
      RZ_FUZZ_CHECK(static_cast<int>(links.size()) == db.linkCount(line));
      for (const help::Run& r : db.runs(line)) RZ_FUZZ_CHECK(r.start >= 0 && r.start < 256 && r.length < 256);
      for (const help::Link& k : links)
        if (k.target != 0) todo.push_back(k.target);
    }
  }
  // Beyond the lines there is nothing, and no topic at offset 0.
  RZ_FUZZ_CHECK(db.lineText(db.lineCount() + 1).empty() && db.links(-1).empty());
  RZ_FUZZ_CHECK(!db.loadTopic(0) && db.lineCount() == -1);
}

constexpr Cell kCover{0xB0, 0x5A};  // no frame or text cell of the viewer looks like it

void cover(CellScreen& cells) {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) cells.at(c, r) = kCover;
  cells.cursorCol = 7;
  cells.cursorRow = 3;
  cells.cursorVisible = true;
}

bool covered(const CellScreen& cells) {
  for (const Cell& c : cells.cells())
    if (!(c == kCover)) return false;
  return cells.cursorCol == 7 && cells.cursorRow == 3 && cells.cursorVisible;
}

// What stands on the screen while the viewer waits: one window, centred as
// its geometry is (left + right = 79; top + bottom = 23 or 24).
void check_window(const CellScreen& cells) {
  int left = kScreenCols, right = -1, top = kScreenRows, bottom = -1;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      if (!(cells.at(c, r) == kCover)) {
        left = std::min(left, c), right = std::max(right, c);
        top = std::min(top, r), bottom = std::max(bottom, r);
      }
  RZ_FUZZ_CHECK(right >= 0);  // the frame at least
  RZ_FUZZ_CHECK(left + right == kScreenCols - 1);
  RZ_FUZZ_CHECK(top + bottom == kScreenRows - 2 || top + bottom == kScreenRows - 1);
  RZ_FUZZ_CHECK(right - left + 1 >= 12 && bottom - top + 1 >= 4);
  RZ_FUZZ_CHECK(!cells.cursorVisible);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Steering in(data, size);
  const uint8_t flags = in.byte();
  const uint8_t fail_before_end = in.byte();
  const uint8_t contexts = in.byte();
  const uint8_t counts = in.byte();
  const int shows[3] = {counts & 15, counts >> 4, counts >> 4};
  std::vector<uint16_t> keys[3];
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < shows[s]; ++i) keys[s].push_back(kViewerKeys[in.byte() % kKeyCount]);

  const bool russian = (flags & 1) != 0, appended = (flags & 2) != 0;
  const MemoryFile::Shape shape = MemoryFile::steered(flags, fail_before_end, in.rest_size());
  const Edition& edition = russian ? russianEdition() : englishEdition();

  // The reader on its own.
  {
    MemoryFile file(in.rest(), in.rest_size());
    help::Database db;
    FileStream stream(file.open(shape));
    RZ_FUZZ_CHECK(static_cast<bool>(stream));
    const int r = appended ? db.openAppended(std::move(stream)) : db.open(std::move(stream), 0, -1);
    RZ_FUZZ_CHECK(r == help::kOpened || r == help::kNoDatabase || r == help::kBadDatabase);
    RZ_FUZZ_CHECK((r == help::kOpened) == db.isOpen());
    RZ_FUZZ_CHECK(r != help::kNoDatabase || appended);
    if (r == help::kOpened) walk(db, edition);
  }

  // The viewer, as F1 runs it.
  FakeClock clock;
  ScriptedInput input;
  RecordingSpeaker speaker;
  FakeHost host;
  Settings settings;
  Platform platform{clock, input, nullptr, speaker, host, nullptr, (flags & 16) != 0};
  Tui tui(platform, edition, settings);
  HelpViewer viewer(tui, edition);
  viewer.setMonochrome(platform.monochrome);
  MemoryFile file(in.rest(), in.rest_size());
  const int opened = viewer.help_open(FileStream(file.open(shape)), appended);
  RZ_FUZZ_CHECK((opened == help::kOpened) == viewer.available());
  if (!viewer.available()) return 0;

  for (int s = 0; s < 3; ++s) {
    if (s > 0) viewer.help_push_context(kContexts[(contexts >> (2 * (s - 1))) & 3]);
    const bool leave_open = s == 2 && (flags & 32) != 0;
    input.clear();
    for (uint16_t k : keys[s]) input.key(k);
    if (!leave_open) input.key(key::Esc);
    cover(tui.cells());
    try {
      viewer.help_show();
    } catch (const ScriptEnded&) {
      // Only where the keys were meant to run out; the window stays.
      RZ_FUZZ_CHECK(leave_open);
      check_window(tui.cells());
      return 0;
    }
    RZ_FUZZ_CHECK(covered(tui.cells()));
    for (int i = 0; i < HelpViewer::kHistorySize; ++i) {
      // A place in the history is one the viewer could show.
      const HelpViewer::Place& p = viewer.history()[static_cast<size_t>(i)];
      RZ_FUZZ_CHECK(p.top >= 0 && p.shift >= 0 && p.link >= 0);
    }
  }
  return 0;
}
