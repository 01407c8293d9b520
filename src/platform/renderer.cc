#include "platform/renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_texts.h"

namespace rz {
namespace {

// DOS colour index (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI colour number.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Up to this many runs a frame is sent in its cheapest order; more (a new
// screen) go row by row.
constexpr int kMaxOrderedRuns = 8;
// What a scroll costs beyond the rows it exposes, counted in cells.
constexpr int kShiftOverhead = 16;
// ESC 7 where the cursor is to end up, ESC 8 at the end: position (and
// attributes) back for four bytes.
constexpr int kSaveRestore = 4;

// A short control sequence built without allocating.
struct Seq {
  char b[32];
  int n = 0;
  Seq& add(char c) {
    b[n++] = c;
    return *this;
  }
  Seq& add(const char* s) {
    while (*s) b[n++] = *s++;
    return *this;
  }
  Seq& add(const Seq& s) {
    std::memcpy(b + n, s.b, static_cast<size_t>(s.n));
    n += s.n;
    return *this;
  }
  Seq& repeat(char c, int count) {
    while (count-- > 0) b[n++] = c;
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

Seq sgrSeq(ColourMode mode, int from, uint8_t to) {
  Seq s;
  s.add("\x1b[");
  if (mode == ColourMode::Mono) {
    // Mono sequences are short: always start from a reset.
    s.add('0');
    int bg = (to >> 4) & 7;
    bool bright = (to & 0x08) != 0;
    if (bright) s.add(";1");
    if (bg != 0 && bg != 7 && !bright) s.add(";2");
    if (to & 0x80) s.add(";5");
    if (bg == 7) s.add(";7");
    return s.add('m');
  }
  int fg = to & 0x0F, bg = (to >> 4) & 7;
  bool blink = (to & 0x80) != 0;
  int fgCode = fg < 8 ? 30 + kAnsiOf[fg] : 90 + kAnsiOf[fg - 8];
  int bgCode = 40 + kAnsiOf[bg];
  bool first = true;
  auto part = [&](int code) {
    if (!first) s.add(';');
    s.num(code);
    first = false;
  };
  if (from < 0) {
    if (from != ScreenRenderer::kReset) part(0);
    part(fgCode);
    part(bgCode);
    if (blink) part(5);
  } else {
    if ((from & 0x0F) != fg) part(fgCode);
    if (((from >> 4) & 7) != bg) part(bgCode);
    if (((from & 0x80) != 0) != blink) part(blink ? 5 : 25);
  }
  return s.add('m');
}

// Moves within a column. Line feeds move straight down: the terminal's output
// processing is off, so no carriage return is added. They and RI never scroll,
// as they are used only towards a row of the screen.
Seq verticalMove(int fromRow, int row) {
  Seq best;
  if (fromRow == row) return best;
  if (row > fromRow) {
    best.csi(row - fromRow, 'B');
    if (row - fromRow <= 3) keepShorter(best, Seq{}.repeat('\n', row - fromRow));
  } else {
    best.csi(fromRow - row, 'A');
    if (fromRow - row == 1) keepShorter(best, Seq{}.add("\x1bM"));
  }
  keepShorter(best, Seq{}.csi(row + 1, 'd'));
  return best;
}

// Moves within a row; `fromCol` is kUnknown where only absolute moves will do.
Seq horizontalMove(int fromCol, int col) {
  if (fromCol == col) return Seq{};
  Seq best;
  best.csi(col + 1, 'G');
  keepShorter(best, col == 0 ? Seq{}.add('\r') : Seq{}.add('\r').csi(col, 'C'));
  if (fromCol >= 0 && col > fromCol) keepShorter(best, Seq{}.csi(col - fromCol, 'C'));
  if (fromCol >= 0 && col < fromCol) {
    keepShorter(best, Seq{}.csi(fromCol - col, 'D'));
    if (fromCol - col <= 3) keepShorter(best, Seq{}.repeat('\b', fromCol - col));
  }
  return best;
}

// The shortest sequence that takes the cursor from (fromCol, fromRow) to
// (col, row); unknown positions allow only absolute moves, and after column
// 79 (a wrap may be pending) the column must be set absolutely.
Seq bestMove(int fromCol, int fromRow, int col, int row) {
  Seq best;
  best.add("\x1b[");
  if (row != 0 || col != 0) best.num(row + 1);
  if (col != 0) best.add(';').num(col + 1);
  best.add('H');
  if (fromRow == ScreenRenderer::kUnknown || fromCol == ScreenRenderer::kUnknown) return best;
  const Seq v = verticalMove(fromRow, row);
  const Seq h = horizontalMove(fromCol == ScreenRenderer::kPastEnd ? ScreenRenderer::kUnknown : fromCol, col);
  if (v.n + h.n < best.n) best = Seq{}.add(v).add(h);
  return best;
}

int moveCost(int fromCol, int fromRow, int col, int row) {
  if (fromCol == col && fromRow == row) return 0;
  return bestMove(fromCol, fromRow, col, row).n;
}

// A hash of a row, eight bytes of cells at a time; equal hashes only select
// candidates, which are then compared cell by cell.
uint64_t rowHash(const Cell* cells) {
  static_assert(sizeof(Cell) * kScreenCols % 8 == 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(cells);
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < sizeof(Cell) * kScreenCols; i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  return h;
}

int cellsDiffering(const Cell* a, const Cell* b) {
  int n = 0;
  for (int c = 0; c < kScreenCols; ++c) n += a[c] == b[c] ? 0 : 1;
  return n;
}

}  // namespace

ScreenRenderer::ScreenRenderer(ByteSink& out, int codePage, ColourMode mode, const PlatformTexts& texts)
    : out_(out), glyphs_(glyphTable(codePage)), mode_(mode), texts_(texts) {
  frame_.reserve(16384);
  runs_.reserve(kScreenRows * kScreenCols / 2);
  order_.reserve(kScreenRows * kScreenCols / 2);
}

std::string ScreenRenderer::sgr(ColourMode mode, int from, uint8_t to) {
  const Seq s = sgrSeq(mode, from, to);
  return std::string(s.b, static_cast<size_t>(s.n));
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
  saveCol_ = saveRow_ = kUnknown;
  saved_ = false;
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
  attr_ = kReset;
  curCol_ = curRow_ = kUnknown;
  stale_.fill(true);
  valid_ = true;
  collectRuns(screen);
  for (const Run& run : runs_) emitRun(screen, run);
}

void ScreenRenderer::paintDamage(const CellScreen& screen) {
  // A few block moves at most: each one must leave fewer cells to send.
  for (int i = 0; i < 4; ++i) {
    const Shift s = bestShift(screen);
    if (s.by == 0) break;
    applyShift(s);
  }
  collectRuns(screen);
  orderRuns(screen);
  saveIfThere(curCol_, curRow_);
  for (const Run& run : order_) emitRun(screen, run);
}

void ScreenRenderer::saveIfThere(int col, int row) {
  if (saved_ || col != saveCol_ || row != saveRow_ || col == kUnknown) return;
  frame_ +=
      "\x1b"
      "7";
  saved_ = true;
  savedAttr_ = attr_;
}

bool ScreenRenderer::rowDiffers(const CellScreen& screen, int row) const {
  return stale_[row] ||
         std::memcmp(&screen.cells()[row * kScreenCols], &known_[row * kScreenCols], sizeof(Cell) * kScreenCols) != 0;
}

// The block move of whole rows that saves the most cells, if any: row r of
// the frame equals known row r + by over rows [p, m], and the rows the move
// exposes are counted as sent in full.
ScreenRenderer::Shift ScreenRenderer::bestShift(const CellScreen& screen) {
  Shift best;
  const Cell* now = screen.cells().data();
  const Cell* was = known_.data();
  std::array<int, kScreenRows> inPlace{};         // cells to send without a move
  std::array<int, kScreenRows + 1> exposedSum{};  // prefix sums of (inPlace - a full row)
  int changedRows = 0;
  for (int r = 0; r < kScreenRows; ++r) {
    inPlace[r] = stale_[r]                ? kScreenCols
                 : !rowDiffers(screen, r) ? 0
                                          : cellsDiffering(now + r * kScreenCols, was + r * kScreenCols);
    changedRows += inPlace[r] > 0 ? 1 : 0;
    exposedSum[r + 1] = exposedSum[r] + inPlace[r] - kScreenCols;
  }
  if (changedRows < 2) return best;
  std::array<uint64_t, kScreenRows> nowHash{};
  for (int r = 0; r < kScreenRows; ++r) {
    if (inPlace[r] > 0) nowHash[r] = rowHash(now + r * kScreenCols);
    if (!stale_[r] && !knownHashSet_[r]) {
      knownHash_[r] = rowHash(was + r * kScreenCols);
      knownHashSet_[r] = true;
    }
  }
  // Only moves that bring at least two changed rows exactly into place are
  // worth a closer look.
  std::array<int, 2 * kScreenRows> exact{};  // by the move, offset by kScreenRows
  for (int r = 0; r < kScreenRows; ++r) {
    if (inPlace[r] == 0) continue;
    for (int src = 0; src < kScreenRows; ++src)
      if (src != r && !stale_[src] && knownHash_[src] == nowHash[r]) ++exact[src - r + kScreenRows];
  }
  for (int by = -(kScreenRows - 1); by < kScreenRows; ++by) {
    if (exact[by + kScreenRows] < 2) continue;
    auto source = [&](int r) { return r + by >= 0 && r + by < kScreenRows && !stale_[r + by]; };
    std::array<int, kScreenRows> saved{};
    for (int r = 0; r < kScreenRows; ++r)
      if (source(r)) saved[r] = inPlace[r] - cellsDiffering(now + r * kScreenCols, was + (r + by) * kScreenCols);
    for (int p = 0; p < kScreenRows; ++p) {
      int sum = 0;
      for (int m = p; m < kScreenRows && source(m); ++m) {
        sum += saved[m];
        // Rows exposed: below the block when it moves up, above when down.
        const int exposed = by > 0 ? exposedSum[m + by + 1] - exposedSum[m + 1] : exposedSum[p] - exposedSum[p + by];
        const int gain = sum + exposed - kShiftOverhead;
        if (gain > best.gain) {
          best.gain = gain;
          best.by = by;
          best.top = by > 0 ? p : p + by;
          best.bottom = by > 0 ? m + by : m;
        }
      }
    }
  }
  return best;
}

// Moves rows [top, bottom] by the terminal: a scroll region over them and
// line delete (up) or insert (down) at its top. The attributes are reset
// first so that the exposed lines, here and in any columns beyond the
// screen, are filled as the terminal's clear left them; they are repainted
// in full all the same. Resetting the region homes the cursor on most
// terminals; its position is taken as unknown.
void ScreenRenderer::applyShift(const Shift& s) {
  if (attr_ != kReset) {
    frame_ += "\x1b[0m";
    attr_ = kReset;
  }
  Seq q;
  q.add("\x1b[").num(s.top + 1).add(';').num(s.bottom + 1).add('r');
  q.csi(s.top + 1, 'H');
  q.csi(s.by > 0 ? s.by : -s.by, s.by > 0 ? 'M' : 'L');
  q.add("\x1b[r");
  frame_.append(q.b, q.n);
  curCol_ = curRow_ = kUnknown;

  const int n = s.by > 0 ? s.by : -s.by;
  auto moveRow = [&](int to, int from) {
    std::memcpy(&known_[to * kScreenCols], &known_[from * kScreenCols], sizeof(Cell) * kScreenCols);
    stale_[to] = stale_[from];
    knownHash_[to] = knownHash_[from];
    knownHashSet_[to] = knownHashSet_[from];
  };
  if (s.by > 0) {
    for (int r = s.top; r + n <= s.bottom; ++r) moveRow(r, r + n);
    for (int r = s.bottom - n + 1; r <= s.bottom; ++r) stale_[r] = true;
  } else {
    for (int r = s.bottom; r - n >= s.top; --r) moveRow(r, r - n);
    for (int r = s.top; r < s.top + n; ++r) stale_[r] = true;
  }
}

// The changed cells of each row as runs.
void ScreenRenderer::collectRuns(const CellScreen& screen) {
  runs_.clear();
  for (int row = 0; row < kScreenRows; ++row) {
    if (!rowDiffers(screen, row)) continue;
    const Cell* now = &screen.cells()[row * kScreenCols];
    const Cell* was = &known_[row * kScreenCols];
    const bool all = stale_[row];
    auto changed = [&](int col) { return all || !(now[col] == was[col]); };
    for (int col = 0; col < kScreenCols;) {
      if (!changed(col)) {
        ++col;
        continue;
      }
      Run run{row, col, col, glyphs_[now[col].ch].size, now[col].attr, now[col].attr};
      while (run.last + 1 < kScreenCols && changed(run.last + 1)) {
        ++run.last;
        run.body += sgrCost(now[run.last - 1].attr, now[run.last].attr) + glyphs_[now[run.last].ch].size;
      }
      run.lastAttr = now[run.last].attr;
      runs_.push_back(run);
      col = run.last + 1;
    }
  }
}

// Bytes that send `run` from the cursor at (col, row) in attribute `attr`:
// a cursor move, or writing the cells up to the run again when the run lies
// ahead in the same row and that is no dearer (`rewrite` tells which).
int ScreenRenderer::approachCost(const CellScreen& screen, int col, int row, int attr, const Run& run,
                                 bool* rewrite) const {
  const int viaMove = moveCost(col, row, run.first, run.row) + sgrCost(attr, run.firstAttr);
  int cost = viaMove;
  if (rewrite != nullptr) *rewrite = false;
  if (row == run.row && col >= 0 && col < run.first) {  // kPastEnd lies beyond any run
    const Cell* now = &screen.cells()[row * kScreenCols];
    int again = 0;
    for (int c = col; c < run.first && again <= viaMove; ++c) {
      again += sgrCost(attr, now[c].attr) + glyphs_[now[c].ch].size;
      attr = now[c].attr;
    }
    again += sgrCost(attr, run.firstAttr);
    if (again <= viaMove) {
      cost = again;
      if (rewrite != nullptr) *rewrite = true;
    }
  }
  return cost + run.body;
}

// The order of the runs that costs the fewest bytes, cursor moves and
// attribute changes between them and the final cursor placement included: a
// search over subsets, as the runs of a key's frame are few.
void ScreenRenderer::orderRuns(const CellScreen& screen) {
  const int n = static_cast<int>(runs_.size());
  order_ = runs_;
  if (n <= 1 || n > kMaxOrderedRuns) return;
  const bool cursorWanted = screen.cursorVisible && CellScreen::inside(screen.cursorCol, screen.cursorRow);
  auto endCol = [](const Run& r) { return r.last + 1; };  // kPastEnd after column 79
  constexpr int kFull = 1 << kMaxOrderedRuns;
  constexpr int kInf = 1 << 28;
  std::array<std::array<int, kMaxOrderedRuns>, kFull> cost;
  std::array<std::array<int8_t, kMaxOrderedRuns>, kFull> from;
  std::array<std::array<int, kMaxOrderedRuns>, kMaxOrderedRuns> step{};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j)
        step[i][j] = approachCost(screen, endCol(runs_[i]), runs_[i].row, runs_[i].lastAttr, runs_[j], nullptr);
  const int all = (1 << n) - 1;
  for (int mask = 1; mask <= all; ++mask) cost[mask].fill(kInf);
  for (int j = 0; j < n; ++j) {
    cost[1 << j][j] = approachCost(screen, curCol_, curRow_, attr_, runs_[j], nullptr);
    from[1 << j][j] = -1;
  }
  for (int mask = 1; mask <= all; ++mask)
    for (int i = 0; i < n; ++i) {
      if (!(mask & (1 << i)) || cost[mask][i] >= kInf) continue;
      for (int j = 0; j < n; ++j) {
        if (mask & (1 << j)) continue;
        const int c = cost[mask][i] + step[i][j];
        if (c < cost[mask | (1 << j)][j]) {
          cost[mask | (1 << j)][j] = c;
          from[mask | (1 << j)][j] = static_cast<int8_t>(i);
        }
      }
    }
  // The cursor can be sent back to a place the frame passes anyway.
  bool passed = curCol_ == screen.cursorCol && curRow_ == screen.cursorRow;
  for (const Run& r : runs_) passed = passed || (r.first == screen.cursorCol && r.row == screen.cursorRow);
  auto finalCost = [&](const Run& r) {
    if (!cursorWanted) return 0;
    const int move = moveCost(endCol(r), r.row, screen.cursorCol, screen.cursorRow);
    return passed ? std::min(move, kSaveRestore) : move;
  };
  int last = 0, bestCost = kInf;
  for (int i = 0; i < n; ++i) {
    const int c = cost[all][i] + finalCost(runs_[i]);
    if (c < bestCost) {
      bestCost = c;
      last = i;
    }
  }
  if (passed && cursorWanted &&
      kSaveRestore < moveCost(endCol(runs_[last]), runs_[last].row, screen.cursorCol, screen.cursorRow)) {
    saveCol_ = screen.cursorCol;
    saveRow_ = screen.cursorRow;
  }
  for (int mask = all, k = n - 1; k >= 0; --k) {
    order_[k] = runs_[last];
    const int prev = from[mask][last];
    mask &= ~(1 << last);
    last = prev;
  }
}

void ScreenRenderer::emitRun(const CellScreen& screen, const Run& run) {
  bool rewrite = false;
  approachCost(screen, curCol_, curRow_, attr_, run, &rewrite);
  const int first = rewrite ? curCol_ : run.first;
  moveTo(first, run.row);
  const Cell* now = &screen.cells()[run.row * kScreenCols];
  for (int col = first; col <= run.last; ++col) {
    saveIfThere(col, run.row);
    setAttr(now[col].attr);
    frame_.append(glyphs_[now[col].ch].view());
  }
  std::memcpy(&known_[run.row * kScreenCols + first], now + first,
              sizeof(Cell) * static_cast<size_t>(run.last - first + 1));
  if (first == 0 && run.last == kScreenCols - 1) stale_[run.row] = false;
  knownHashSet_[run.row] = false;
  curCol_ = run.last + 1;  // kPastEnd after the last column: only absolute moves
  curRow_ = run.row;
}

void ScreenRenderer::placeCursor(const CellScreen& screen) {
  bool visible = screen.cursorVisible && CellScreen::inside(screen.cursorCol, screen.cursorRow);
  if (saved_) {
    frame_ +=
        "\x1b"
        "8";
    curCol_ = saveCol_;
    curRow_ = saveRow_;
    attr_ = savedAttr_;
  }
  if (visible) {
    moveTo(screen.cursorCol, screen.cursorRow);
    if (cursorShown_ != 1) frame_ += "\x1b[?25h";
    cursorShown_ = 1;
  } else {
    if (cursorShown_ != 0) frame_ += "\x1b[?25l";
    cursorShown_ = 0;
  }
}

void ScreenRenderer::setAttr(uint8_t attr) {
  if (attr_ == attr) return;
  const Seq s = sgrSeq(mode_, attr_, attr);
  frame_.append(s.b, static_cast<size_t>(s.n));
  attr_ = attr;
}

int ScreenRenderer::sgrCost(int from, uint8_t to) const { return from == to ? 0 : sgrSeq(mode_, from, to).n; }

void ScreenRenderer::moveTo(int col, int row) {
  if (curCol_ == col && curRow_ == row) return;
  const Seq s = bestMove(curCol_, curRow_, col, row);
  frame_.append(s.b, static_cast<size_t>(s.n));
  curCol_ = col;
  curRow_ = row;
}

}  // namespace rz
