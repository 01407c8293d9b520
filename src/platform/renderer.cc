#include "platform/renderer.h"

#include <algorithm>
#include <cstring>

#include "texts/platform_texts.h"

namespace rz {
namespace {

// DOS colour index (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI colour number.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A short control sequence built without allocating.
struct Seq {
  char b[24];
  int n = 0;
  Seq& add(char c) {
    b[n++] = c;
    return *this;
  }
  Seq& add(const char* s) {
    while (*s) b[n++] = *s++;
    return *this;
  }
  Seq& num(int v) {
    char tmp[12];
    int k = 0;
    do {
      tmp[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (k > 0) b[n++] = tmp[--k];
    return *this;
  }
  // ESC [ n <final>, with n left out when it is 1.
  Seq& csi(int v, char final) {
    add("\x1b[");
    if (v != 1) num(v);
    return add(final);
  }
};

void keepShorter(Seq& best, const Seq& candidate) {
  if (candidate.n < best.n) best = candidate;
}

void appendNumber(std::string& s, int v) {
  Seq q;
  q.num(v);
  s.append(q.b, q.n);
}

}  // namespace

ScreenRenderer::ScreenRenderer(ByteSink& out, int codePage, ColourMode mode, const PlatformTexts& texts)
    : out_(out), glyphs_(glyphTable(codePage)), mode_(mode), texts_(texts) {
  frame_.reserve(16384);
}

std::string ScreenRenderer::sgr(ColourMode mode, int from, uint8_t to) {
  std::string s = "\x1b[";
  if (mode == ColourMode::Mono) {
    // Mono sequences are short: always start from a reset.
    s += '0';
    int bg = (to >> 4) & 7;
    bool bright = (to & 0x08) != 0;
    if (bright) s += ";1";
    if (bg != 0 && bg != 7 && !bright) s += ";2";
    if (to & 0x80) s += ";5";
    if (bg == 7) s += ";7";
    return s + 'm';
  }
  int fg = to & 0x0F, bg = (to >> 4) & 7;
  bool blink = (to & 0x80) != 0;
  int fgCode = fg < 8 ? 30 + kAnsiOf[fg] : 90 + kAnsiOf[fg - 8];
  int bgCode = 40 + kAnsiOf[bg];
  bool first = true;
  auto part = [&](int code) {
    if (!first) s += ';';
    appendNumber(s, code);
    first = false;
  };
  if (from < 0) {
    part(0);
    part(fgCode);
    part(bgCode);
    if (blink) part(5);
  } else {
    if ((from & 0x0F) != fg) part(fgCode);
    if (((from >> 4) & 7) != bg) part(bgCode);
    if (((from & 0x80) != 0) != blink) part(blink ? 5 : 25);
  }
  return s + 'm';
}

void ScreenRenderer::invalidate() {
  valid_ = false;
  tooSmallShown_ = false;
  curCol_ = curRow_ = kUnknown;
  attr_ = kUnknown;
  cursorShown_ = kUnknown;
}

void ScreenRenderer::setTerminalSize(int cols, int rows) {
  termCols_ = cols;
  termRows_ = rows;
  invalidate();
}

void ScreenRenderer::present(const CellScreen& screen) {
  frame_.clear();
  if (tooSmall()) {
    if (!tooSmallShown_) showTooSmall();
  } else {
    if (!valid_)
      paintAll(screen);
    else
      paintDamage(screen);
    placeCursor(screen);
  }
  if (!frame_.empty()) out_.write(frame_);
}

void ScreenRenderer::showTooSmall() {
  invalidate();
  std::string msg = texts_.terminalTooSmall;
  msg += " (";
  msg += texts_.terminalNow;
  msg += ' ';
  appendNumber(msg, termCols_);
  msg += " x ";
  appendNumber(msg, termRows_);
  msg += "). ";
  msg += texts_.terminalQuit;
  frame_ += "\x1b[0m\x1b[2J\x1b[?25l";
  // Broken into lines at blanks and placed line by line, so the terminal
  // never wraps or scrolls; one byte of the code page is one column. A word
  // wider than the terminal is cut.
  const size_t width = termCols_ > 0 ? static_cast<size_t>(termCols_) : 0;
  size_t at = 0;
  for (int row = 0; row < termRows_ && width > 0 && at < msg.size(); ++row) {
    while (at < msg.size() && msg[at] == ' ') ++at;
    size_t end = std::min(msg.size(), at + width);
    if (end < msg.size() && msg[end] != ' ') {
      size_t blank = msg.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    frame_ += "\x1b[";
    appendNumber(frame_, row + 1);
    frame_ += "H";
    for (size_t i = at; i < end; ++i) frame_.append(glyphs_[static_cast<uint8_t>(msg[i])].view());
    at = end;
  }
  tooSmallShown_ = true;
  cursorShown_ = 0;
}

void ScreenRenderer::paintAll(const CellScreen& screen) {
  frame_ += "\x1b[0m\x1b[2J";
  attr_ = kUnknown;
  curCol_ = curRow_ = kUnknown;
  for (int row = 0; row < kScreenRows; ++row)
    for (int col = 0; col < kScreenCols; ++col) emitCell(col, row, screen.at(col, row));
  valid_ = true;
}

void ScreenRenderer::paintDamage(const CellScreen& screen) {
  for (int row = 0; row < kScreenRows; ++row) {
    const Cell* now = &screen.cells()[row * kScreenCols];
    Cell* was = &known_[row * kScreenCols];
    if (std::memcmp(now, was, sizeof(Cell) * kScreenCols) == 0) continue;
    int first = 0, last = kScreenCols - 1;
    while (now[first] == was[first]) ++first;
    while (now[last] == was[last]) --last;
    for (int col = first; col <= last;) {
      if (!(now[col] == was[col])) {
        emitCell(col, row, now[col]);
        ++col;
        continue;
      }
      // A run of unchanged cells: sending them again can be cheaper than a
      // cursor move, when they need no change of attribute.
      int next = col;
      while (now[next] == was[next]) ++next;  // `last` differs, so this stops
      int rewrite = 0;
      bool sameAttr = true;
      for (int c = col; c < next; ++c) {
        sameAttr = sameAttr && now[c].attr == attr_;
        rewrite += glyphs_[now[c].ch].size;
      }
      if (sameAttr && curRow_ == row && curCol_ == col && rewrite <= moveCost(next, row)) {
        for (int c = col; c < next; ++c) emitCell(c, row, now[c]);
      }
      col = next;
    }
  }
}

void ScreenRenderer::placeCursor(const CellScreen& screen) {
  bool visible = screen.cursorVisible && CellScreen::inside(screen.cursorCol, screen.cursorRow);
  if (visible) {
    moveTo(screen.cursorCol, screen.cursorRow);
    if (cursorShown_ != 1) frame_ += "\x1b[?25h";
    cursorShown_ = 1;
  } else {
    if (cursorShown_ != 0) frame_ += "\x1b[?25l";
    cursorShown_ = 0;
  }
}

void ScreenRenderer::emitCell(int col, int row, Cell cell) {
  moveTo(col, row);
  if (cell.attr != attr_) {
    frame_ += sgr(mode_, attr_, cell.attr);
    attr_ = cell.attr;
  }
  frame_.append(glyphs_[cell.ch].view());
  known_[row * kScreenCols + col] = cell;
  curCol_ = col + 1;  // kPastEnd after the last column: only CR or absolute moves
}

namespace {

// The shortest sequence that takes the cursor from (fromCol, fromRow) to
// (col, row); unknown positions allow only absolute moves.
Seq bestMove(int fromCol, int fromRow, int col, int row, int unknown, int pastEnd) {
  Seq best;
  best.add("\x1b[");
  if (row != 0 || col != 0) best.num(row + 1);
  if (col != 0) best.add(';').num(col + 1);
  best.add('H');
  if (fromRow == unknown || fromCol == unknown) return best;
  bool colKnown = fromCol != pastEnd;
  if (fromRow == row) {
    if (colKnown && col > fromCol) keepShorter(best, Seq{}.csi(col - fromCol, 'C'));
    if (colKnown && col < fromCol) keepShorter(best, Seq{}.csi(fromCol - col, 'D'));
    if (col == 0) keepShorter(best, Seq{}.add('\r'));
    if (col > 0) keepShorter(best, Seq{}.add('\r').csi(col, 'C'));
    keepShorter(best, Seq{}.add("\x1b[").num(col + 1).add('G'));
  } else {
    if (colKnown && col == fromCol) {
      keepShorter(best, row > fromRow ? Seq{}.csi(row - fromRow, 'B') : Seq{}.csi(fromRow - row, 'A'));
      keepShorter(best, Seq{}.add("\x1b[").num(row + 1).add('d'));
    }
    if (row == fromRow + 1) {
      if (col == 0) keepShorter(best, Seq{}.add("\r\n"));
      if (col > 0) keepShorter(best, Seq{}.add("\r\n").csi(col, 'C'));
    }
  }
  return best;
}

}  // namespace

int ScreenRenderer::moveCost(int col, int row) const {
  if (curCol_ == col && curRow_ == row) return 0;
  return bestMove(curCol_, curRow_, col, row, kUnknown, kPastEnd).n;
}

void ScreenRenderer::moveTo(int col, int row) {
  if (curCol_ == col && curRow_ == row) return;
  Seq s = bestMove(curCol_, curRow_, col, row, kUnknown, kPastEnd);
  frame_.append(s.b, s.n);
  curCol_ = col;
  curRow_ = row;
}

}  // namespace rz
