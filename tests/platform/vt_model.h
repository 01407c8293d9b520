// A small model of an xterm-like terminal: replays what the renderer wrote
// and keeps the resulting screen, so tests compare pictures, not bytes. It
// knows the sequences the renderer may use and records anything else as an
// error. Line feeds and reverse index that scroll are counted apart from line
// insert/delete in a scroll region: the renderer moves rows only with the
// latter. Erased and inserted cells take the current attributes, as on a
// terminal with background colour erase.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rz::test {

// Colours are kept as the raw SGR numbers, so a red foreground is 31 and a red background 41. Bold
// and faint are separate flags, since both can be on until code 22 clears the two together.
struct VtAttr {
  int fg = 39, bg = 49;  // SGR colour codes; 39/49 = default
  bool bold = false, faint = false, blink = false, reverse = false;
  friend bool operator==(const VtAttr&, const VtAttr&) = default;
};

struct VtCell {
  char32_t ch = U' ';
  VtAttr attr;
};

// Bytes pass one at a time through a three-state parser: ground, after ESC, and inside CSI.
// Printable characters end in put(), control sequences change the cursor, attributes, region or
// cells. The parser state lives in members, so a sequence or a UTF-8 character may be split
// between two feed() calls.
class VtModel {
 public:
  VtModel(int cols, int rows)
      : regionBottom(rows - 1), cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols * rows)) {}

  void feed(std::string_view bytes) {
    for (char c : bytes) byte(static_cast<unsigned char>(c));
  }

  // Zero-based and unchecked. Cells lie row after row: with 80 columns, at(5, 2) is cell 165.
  const VtCell& at(int col, int row) const { return cells_[static_cast<size_t>(row * cols_ + col)]; }
  // A negative count means up to the right edge, and a longer one is cut there: on 80 columns,
  // from 78 with count 5 gives two characters.
  std::u32string row(int r, int from = 0, int count = -1) const {
    std::u32string s;
    if (count < 0) count = cols_ - from;
    for (int c = from; c < from + count && c < cols_; ++c) s.push_back(at(c, r).ch);
    return s;
  }

  int cursorCol = 0, cursorRow = 0;
  bool cursorVisible = true;
  int bells = 0;
  int scrolls = 0;                      // by line feed or reverse index
  // Counts commands, not lines: one delete of three lines adds 1.
  int lineMoves = 0;                    // line inserts and deletes
  int regionTop = 0, regionBottom = 0;  // the scroll region, rows inclusive
  std::vector<std::string> errors;

 private:
  void byte(unsigned char b) {
    if (state_ == State::Esc) return escape(b);
    if (state_ == State::Csi) return csi(b);
    if (utf8Left_ > 0) {
      // The interrupted character is dropped, but the byte that broke it falls through and is
      // handled as a fresh one, so an ESC here still starts a sequence.
      if ((b & 0xC0) != 0x80) {
        errors.push_back("broken UTF-8");
        utf8Left_ = 0;
      } else {
        // Each continuation byte adds six bits: E2 95 94 goes 0x2, 0x95, 0x2554, which is ╔.
        cp_ = (cp_ << 6) | (b & 0x3F);
        if (--utf8Left_ == 0) put(cp_);
        return;
      }
    }
    if (b == 0x1B) {
      state_ = State::Esc;
    } else if (b == '\r') {
      cursorCol = 0;
      wrap_ = false;
    } else if (b == '\n') {
      lineFeed();
    } else if (b == '\b') {
      if (cursorCol > 0) --cursorCol;
      wrap_ = false;
    } else if (b == '\a') {
      ++bells;
    } else if (b < 0x20) {
      errors.push_back("control byte " + std::to_string(b));
    } else if (b < 0x80) {
      put(b);
    } else if ((b & 0xE0) == 0xC0) {
      cp_ = b & 0x1F, utf8Left_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp_ = b & 0x0F, utf8Left_ = 2;
    } else {
      // Stray continuation bytes and leads of four-byte characters end here, so nothing above
      // U+FFFF can be drawn.
      errors.push_back("unexpected byte");
    }
  }

  void escape(unsigned char b) {
    if (b == '[') {
      state_ = State::Csi;
      params_.clear();
      return;
    }
    state_ = State::Ground;
    if (b == 'M') {  // reverse index
      wrap_ = false;
      // Only the region's top row scrolls. Elsewhere the cursor goes up one row, and on row 0
      // above a region it stays.
      if (cursorRow == regionTop) {
        ++scrolls;
        shiftLines(regionTop, regionBottom, -1);
      } else if (cursorRow > 0) {
        --cursorRow;
      }
      return;
    }
    if (b == '7') {  // save cursor: position and attributes
      // The pending wrap is saved too, so a restore in the last column still wraps before the next
      // character.
      saved_ = {cursorCol, cursorRow, attr_, wrap_};
      return;
    }
    if (b == '8') {
      cursorCol = saved_.col;
      cursorRow = saved_.row;
      attr_ = saved_.attr;
      wrap_ = saved_.wrap;
      return;
    }
    if (b != '>' && b != '=') errors.push_back(std::string("ESC ") + static_cast<char>(b));
  }

  void csi(unsigned char b) {
    // Parameter and intermediate bytes are collected; the first byte outside this range is the
    // final one and selects the action.
    if (b >= 0x20 && b <= 0x3F) {
      params_.push_back(static_cast<char>(b));
      return;
    }
    state_ = State::Ground;
    if (!params_.empty() && params_[0] == '?') {  // private modes: cursor, screens, mouse
      if (params_ == "?25") cursorVisible = b == 'h';
      return;
    }
    std::vector<int> p;
    // -1 marks an omitted number: ";5" gives {-1, 5} and an empty string gives {-1}, so p is never
    // empty.
    int cur = -1;
    for (char c : params_) {
      if (c == ';') {
        p.push_back(cur);
        cur = -1;
      } else {
        cur = (cur < 0 ? 0 : cur * 10) + (c - '0');
      }
    }
    p.push_back(cur);
    // Omitted and zero both yield the default, so "CSI H" and "CSI 0;0H" go to the top left
    // corner.
    auto arg = [&](size_t i, int dflt) { return i < p.size() && p[i] > 0 ? p[i] : dflt; };
    wrap_ = false;
    switch (b) {
      case 'H':
        // The sequence is one-based with the row first, move() zero-based with the column first:
        // "CSI 3;10H" becomes move(9, 2).
        move(arg(1, 1) - 1, arg(0, 1) - 1);
        break;
      case 'G':
        move(arg(0, 1) - 1, cursorRow);
        break;
      case 'd':
        move(cursorCol, arg(0, 1) - 1);
        break;
      case 'C':
        move(cursorCol + arg(0, 1), cursorRow);
        break;
      case 'D':
        move(cursorCol - arg(0, 1), cursorRow);
        break;
      case 'A':
        move(cursorCol, cursorRow - arg(0, 1));
        break;
      case 'B':
        move(cursorCol, cursorRow + arg(0, 1));
        break;
      case 'J':
        if (arg(0, 0) != 2) errors.push_back("partial erase");
        for (VtCell& c : cells_) c = VtCell{U' ', attr_};
        break;
      case 'm':
        sgr(p);
        break;
      case 'r': {  // scroll region; homes the cursor
        const int top = arg(0, 1) - 1, bottom = arg(1, rows_) - 1;
        // A region needs at least two rows, all on the screen. A bad one leaves the old region and
        // the cursor as they were.
        if (top >= bottom || bottom >= rows_) {
          errors.push_back("bad scroll region");
          break;
        }
        regionTop = top;
        regionBottom = bottom;
        move(0, 0);
        break;
      }
      case 'L':
      case 'M':
        if (cursorRow < regionTop || cursorRow > regionBottom) {
          errors.push_back("line insert/delete outside the scroll region");
          break;
        }
        ++lineMoves;
        // Only rows from the cursor to the region's bottom move. With region 2 to 10 and the
        // cursor on 5, deleting two lines brings rows 7-10 to 5-8 and blanks 9 and 10.
        shiftLines(cursorRow, regionBottom, b == 'M' ? arg(0, 1) : -arg(0, 1));
        cursorCol = 0;
        break;
      default:
        errors.push_back(std::string("CSI ") + params_ + static_cast<char>(b));
    }
  }

  void sgr(const std::vector<int>& p) {
    // Codes apply in order, so "0;1;33" resets first and then sets bold and colour. An omitted
    // number resets, as 0 does.
    for (int v : p) {
      if (v <= 0)
        attr_ = VtAttr{};
      else if (v == 1)
        attr_.bold = true;
      else if (v == 2)
        attr_.faint = true;
      else if (v == 22)
        attr_.bold = attr_.faint = false;
      else if (v == 5)
        attr_.blink = true;
      else if (v == 25)
        attr_.blink = false;
      else if (v == 7)
        attr_.reverse = true;
      else if (v == 27)
        attr_.reverse = false;
      else if ((v >= 30 && v <= 37) || v == 39 || (v >= 90 && v <= 97))
        attr_.fg = v;
      else if ((v >= 40 && v <= 47) || v == 49)
        attr_.bg = v;
      else
        errors.push_back("SGR " + std::to_string(v));
    }
  }

  // Clamps to the screen, not to the scroll region.
  void move(int col, int row) {
    cursorCol = col < 0 ? 0 : (col >= cols_ ? cols_ - 1 : col);
    cursorRow = row < 0 ? 0 : (row >= rows_ ? rows_ - 1 : row);
  }

  void lineFeed() {
    wrap_ = false;
    // Below the region a line feed never scrolls: on the screen's last row the cursor simply
    // stays.
    if (cursorRow == regionBottom) {
      ++scrolls;
      shiftLines(regionTop, regionBottom, 1);
    } else if (cursorRow + 1 < rows_) {
      ++cursorRow;
    }
  }

  // Rows [top, bottom] move up by `by` lines (down when negative); the lines
  // that come in are blank in the current attributes.
  void shiftLines(int top, int bottom, int by) {
    auto rowAt = [&](int r) { return cells_.begin() + static_cast<std::ptrdiff_t>(r * cols_); };
    // Capped at the region's height, so an oversized count blanks the region instead of running
    // past it.
    const int n = std::min(by < 0 ? -by : by, bottom - top + 1);
    if (by > 0) {
      std::move(rowAt(top + n), rowAt(bottom + 1), rowAt(top));
      std::fill(rowAt(bottom + 1 - n), rowAt(bottom + 1), VtCell{U' ', attr_});
    } else {
      // Source and target overlap. Moving down has to copy from the end, or rows would be
      // overwritten before they were read.
      std::move_backward(rowAt(top), rowAt(bottom + 1 - n), rowAt(bottom + 1));
      std::fill(rowAt(top), rowAt(top + n), VtCell{U' ', attr_});
    }
  }

  void put(char32_t ch) {
    // The wrap is delayed until another character comes, so filling the bottom right corner does
    // not scroll the screen.
    if (wrap_) {
      cursorCol = 0;
      lineFeed();
    }
    cells_[static_cast<size_t>(cursorRow * cols_ + cursorCol)] = VtCell{ch, attr_};
    if (cursorCol + 1 < cols_)
      ++cursorCol;
    else
      wrap_ = true;
  }

  enum class State { Ground, Esc, Csi };
  int cols_, rows_;
  std::vector<VtCell> cells_;
  State state_ = State::Ground;
  std::string params_;
  VtAttr attr_;
  bool wrap_ = false;
  struct Saved {
    int col = 0, row = 0;
    VtAttr attr;
    bool wrap = false;
  } saved_;
  // The character being assembled and the number of continuation bytes it still lacks.
  char32_t cp_ = 0;
  int utf8Left_ = 0;
};

}  // namespace rz::test
