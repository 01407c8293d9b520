/*
 * Runs the help window: finds the topic for the innermost pushed context, shows it over the saved
 * screen and follows the keys until the reader leaves. help_show() picks the starting place and
 * restores what lay beneath; view() loops over topics and, inside that, over keys. Drawing and
 * scrolling share `place_`, whose link number counts in the list visibleLinks() builds for the
 * current top line, so a change of `top` calls for a new link number too. Without an open database
 * help_show() returns at once.
 */
#include "buffer/help_viewer.h"

#include <algorithm>

#include "buffer/image_files.h"
#include "texts/edition.h"
#include "tui/list_view.h"

namespace rz {
namespace {

constexpr uint8_t kUpArrow = 0x18, kDownArrow = 0x19, kRule = 0xC4;

// What a monochrome screen can tell apart: plain, bright and reverse.
constexpr std::array<uint8_t, help::kColourCount> kMonoColours = {0x07, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                                                  0x0F, 0x0F, 0x07, 0x0F, 0x0F, 0x70};

}  // namespace

// An edition without an id falls back to 'e'. Slot 0 stays "*", as pushes write from slot 1 on, so
// the search in help_show() ends at the contents topic.
HelpViewer::HelpViewer(Tui& tui, const Edition& edition)
    : tui_(tui), edition_(edition), editionChar_(edition.id != nullptr ? edition.id[0] : 'e') {
  contexts_[0] = "*";
}

int HelpViewer::help_open(const std::string& program_dir, const std::string& program_file) {
  // Once the separate file opens, its result is final: a damaged one gives its error and the
  // program file is not tried.
  if (FileStream f = open_in_program_dir("rezoz.hlp", program_dir)) return help_open(std::move(f), false);
  if (program_file.empty()) return help::kNoDatabase;
  return help_open(FileStream::open(program_file, "rb"), true);
}

int HelpViewer::help_open(FileStream file, bool appended) {
  return appended ? db_.openAppended(std::move(file)) : db_.open(std::move(file), 0, -1);
}

// The depth goes on counting past the slots so that pops stay paired: at depth 12 the name goes
// into slot 9, the last.
void HelpViewer::help_push_context(const char* name) {
  ++depth_;
  std::string& slot = contexts_[static_cast<size_t>(std::min(depth_, kContextSlots - 1))];
  slot = name != nullptr ? name : "";
  if (slot.size() > kContextLength) slot.resize(kContextLength);
}

void HelpViewer::help_pop_context() {
  if (depth_ > 0) --depth_;
}

uint32_t HelpViewer::lookup(const std::string& context) const {
  std::string name = context;
  std::replace(name.begin(), name.end(), ' ', '_');
  return db_.find(editionChar_, name, edition_.foldCase);
}

// A text width of 75 or 76 gives a window of 78, if the screen has room: the frame is added and
// the sum made even. A height outside 2 to 22 falls back to 15, which leaves 13 text rows.
HelpViewer::Geometry HelpViewer::geometry() const {
  const int w = db_.textWidth(), h = db_.textHeight();
  // A width beyond the screen (a damaged header) is held to the screen.
  const int width = w > 9 ? std::min((w + 3) & ~1, kScreenCols) : 60;
  const int height = h >= 2 && h <= 22 ? h + 2 : 15;
  return {(kScreenCols - width) / 2, (kScreenRows - height) / 2, width, height};
}

uint8_t HelpViewer::colour(int index) const {
  // Run colours come straight from the file, so an index outside the table is drawn in the normal
  // colour.
  if (index < 0 || index >= help::kColourCount) index = help::kNormal;
  return monochrome_ ? kMonoColours[static_cast<size_t>(index)] : db_.colours()[static_cast<size_t>(index)];
}

void HelpViewer::help_show() {
  if (!available()) return;
  uint32_t found = 0;
  for (int slot = std::min(depth_, kContextSlots - 1); slot >= 0 && found == 0; --slot)
    found = lookup(contexts_[static_cast<size_t>(slot)]);
  if (found == 0) found = lookup("*");
  if (found == 0) return;
  place_ = Place{found, 0, 0, 0};

  const Geometry g = geometry();
  const int right = g.left + g.width - 1, bottom = g.top + g.height - 1;
  std::vector<Cell> under;
  tui_.saveRect(g.left, g.top, right, bottom, under);
  CellScreen& cells = tui_.cells();
  const int cursorCol = cells.cursorCol, cursorRow = cells.cursorRow;
  const bool cursorVisible = cells.cursorVisible;
  cells.cursorVisible = false;
  view(g);
  tui_.restoreRect(g.left, g.top, right, bottom, under);
  cells.cursorCol = cursorCol;
  cells.cursorRow = cursorRow;
  cells.cursorVisible = cursorVisible;
}

void HelpViewer::push(const Place& place) {
  history_[static_cast<size_t>(historyIndex_)] = place;
  historyIndex_ = (historyIndex_ + 1) % kHistorySize;
}

// Steps back round the ring past empty places, from index 0 to 19. The index stays on the place
// returned, so the next push() overwrites it; with an empty ring it ends where it began.
bool HelpViewer::goBack() {
  for (int i = 0; i < kHistorySize; ++i) {
    historyIndex_ = (historyIndex_ + kHistorySize - 1) % kHistorySize;
    if (history_[static_cast<size_t>(historyIndex_)].offset != 0) {
      place_ = history_[static_cast<size_t>(historyIndex_)];
      return true;
    }
  }
  return false;
}

std::vector<HelpViewer::VisibleLink> HelpViewer::visibleLinks(const Geometry& g) const {
  std::vector<VisibleLink> out;
  const int last = std::min(place_.top + g.rows(), db_.lineCount());
  // Body lines count from 1 and `top` from 0: with top 4 and 10 rows the lines are 5 to 14, or
  // fewer at the end.
  for (int line = place_.top + 1; line <= last; ++line)
    for (const help::Link& k : db_.links(line)) out.push_back({line, k});
  return out;
}

void HelpViewer::drawFrame(const Geometry& g) {
  const int right = g.left + g.width - 1, bottom = g.top + g.height - 1;
  tui_.drawFrame(g.left, g.top, right, bottom, colour(help::kFrame) | kDoubleFrame);
  std::string title = db_.lineText(0);
  if (static_cast<int>(title.size()) > g.width - 4) title.resize(static_cast<size_t>(std::max(0, g.width - 4)));
  tui_.gotoXY(g.left + (g.width - static_cast<int>(title.size())) / 2, g.top);
  tui_.putTextAttr(title, colour(help::kTitle));
}

void HelpViewer::drawText(const Geometry& g, const std::vector<VisibleLink>& links) {
  const int columns = g.columns(), margin = db_.margin();
  std::vector<Cell> row(static_cast<size_t>(std::max(columns, 0)));
  // Colours a stretch of a line given in columns of its text (before the margin).
  auto paint = [&](int start, int length, uint8_t attr) {
    // With a margin of 2, start 5 and shift 3 the stretch begins in column 4; parts scrolled off
    // either side are skipped.
    for (int c = margin + start - place_.shift, n = 0; n < length; ++c, ++n)
      if (c >= 0 && c < columns) row[static_cast<size_t>(c)].attr = attr;
  };
  for (int r = 0; r < g.rows(); ++r) {
    const int line = place_.top + 1 + r;
    std::fill(row.begin(), row.end(), Cell{' ', colour(help::kNormal)});
    if (line <= db_.lineCount()) {
      const std::string text = db_.lineText(line);
      for (int c = 0; c < columns; ++c) {
        const size_t at = static_cast<size_t>(c + place_.shift);
        if (at < text.size()) row[static_cast<size_t>(c)].ch = static_cast<uint8_t>(text[at]);
      }
      for (const help::Run& run : db_.runs(line)) paint(run.start, run.length, colour(run.colour));
      // Links are painted after the runs, so their colour wins where both cover a cell.
      for (size_t i = 0; i < links.size(); ++i) {
        if (links[i].line != line) continue;
        const bool selected = static_cast<int>(i) == place_.link;
        paint(links[i].link.start, links[i].link.length, colour(selected ? help::kSelectedLink : help::kLink));
      }
    }
    tui_.putCells(g.left + 1, g.top + 1 + r, columns, row.data());
  }
  const bool above = place_.top > 0, below = place_.top + g.rows() < db_.lineCount();
  const int markColumn = g.left + g.width - 4, markRow = g.top + g.height - 1;
  tui_.putCharAttrAt(markColumn, markRow, above ? kUpArrow : kRule, colour(help::kFrame));
  tui_.putCharAttrAt(markColumn + 1, markRow, below ? kDownArrow : kRule, colour(help::kFrame));
}

void HelpViewer::nextLink(const Geometry& g) {
  const int before = static_cast<int>(visibleLinks(g).size());
  if (place_.link + 1 < before) {
    ++place_.link;
    return;
  }
  if (place_.top + g.rows() >= db_.lineCount()) return;
  // One line further: the selected link moves up by the links that left the
  // screen with the top line; the next one is selected when it came into view.
  const int left = db_.linkCount(place_.top + 1);
  ++place_.top;
  const int after = static_cast<int>(visibleLinks(g).size());
  // With link 2 of three selected (counting from 0) and one link on the line that left, `next` is
  // 2. Three links after scrolling select the new one; with only two, the clamp gives 1, the same
  // link under its new number.
  const int next = before > 0 ? place_.link + 1 - left : 0;
  if (next >= 0 && next < after) {
    place_.link = next;
  } else {
    place_.link = std::clamp(next - 1, 0, std::max(after - 1, 0));
  }
}

void HelpViewer::previousLink() {
  if (place_.link > 0) {
    --place_.link;
    return;
  }
  if (place_.top == 0) return;
  --place_.top;
  // The line that came into view at the top brings the previous link, its
  // last one; without links there the first link stays selected.
  const int entered = db_.linkCount(place_.top + 1);
  place_.link = entered > 0 ? entered - 1 : 0;
}

// The outer loop runs once per topic loaded, the inner once per key. A case that changes the topic
// sets `place_` and then `reload`, which leads back to loadTopic().
void HelpViewer::view(const Geometry& g) {
  for (;;) {
    if (!db_.loadTopic(place_.offset)) return;
    place_.top = ListView(db_.lineCount(), g.rows(), place_.top).first();
    // `place_` may come from the history or a link: a longest line of 90 in 76 columns allows a
    // shift of at most 14.
    place_.shift = std::clamp(place_.shift, 0, std::max(0, db_.longestLine() - g.columns()));
    drawFrame(g);
    for (bool reload = false; !reload;) {
      std::vector<VisibleLink> links = visibleLinks(g);
      const int count = static_cast<int>(links.size());
      const int lastLink = std::max(count - 1, 0);
      // PgUp and CtrlEnd set the link to the count less one, which is -1 on a page without links;
      // this brings it back to 0 before it serves as an index.
      place_.link = std::clamp(place_.link, 0, lastLink);
      drawText(g, links);
      ListView text(db_.lineCount(), g.rows(), place_.top);
      const uint16_t k = tui_.readKeyRaw();
      switch (k) {
        case key::Tab:
        case key::Right:
        case key::Down:
          nextLink(g);
          break;
        case key::ShiftTab:
        case key::Up:
        case key::Left:
          previousLink();
          break;
        case key::Enter:
          // A link with target 0, or a page without links, falls through to the contents topic.
          if (count > 0 && links[static_cast<size_t>(place_.link)].link.target != 0) {
            push(place_);
            place_ = Place{links[static_cast<size_t>(place_.link)].link.target, 0, 0, 0};
            reload = true;
            break;
          }
          [[fallthrough]];
        case key::F1:
        case key::CtrlF1:
          if (uint32_t contents = lookup("*")) {
            push(place_);
            place_ = Place{contents, 0, 0, 0};
            reload = true;
          }
          break;
        case key::Backspace:
        case key::AltF1:
          reload = goBack();
          break;
        case key::Home:
          place_.link = 0;
          break;
        case key::End:
          place_.link = lastLink;
          break;
        case key::PgUp:
          // After paging back the last link is selected, so Up walks on through the page from its
          // bottom; PgDn starts at the first link for Down.
          if (text.pageBack()) {
            place_.top = text.first();
            place_.link = static_cast<int>(visibleLinks(g).size()) - 1;
          }
          break;
        case key::PgDn:
          if (text.pageOn()) {
            place_.top = text.first();
            place_.link = 0;
          }
          break;
        case key::CtrlLeft:
          place_.shift = std::max(0, place_.shift - 1);
          break;
        case key::CtrlRight:
          if (place_.shift < db_.longestLine() - g.columns()) ++place_.shift;
          break;
        case key::CtrlEnd:
        case key::CtrlPgDn:
          if (place_.top != text.lastFirst()) {
            place_.top = text.lastFirst();
            place_.link = static_cast<int>(visibleLinks(g).size()) - 1;
          }
          break;
        case key::CtrlHome:
        case key::CtrlPgUp:
          if (place_.top != 0) {
            place_.top = 0;
            place_.link = 0;
          }
          break;
        case key::Esc:
          // Saved so that Backspace can return here the next time help is opened.
          push(place_);
          return;
        default:
          break;
      }
    }
  }
}

}  // namespace rz
