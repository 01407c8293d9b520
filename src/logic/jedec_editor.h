// The JEDEC editor: the fuse map of any PLM or fuse-map device as rows of "0"
// and "1" in JEDEC fuse order, rowLength fuses a row, 19 rows on the screen
// and 72 columns (71 with arrows at the sides for longer rows). Edits single
// fuses and whole rows: zeroes, ones, exchange with a neighbour, a one-row
// store.
//
// Wiring: JedecEditor editor(tui, logic, logicHost, redrawFlags, host, *edition.editors);
// the main loop runs it for logic devices marked jedecOnly, and for all of
// them while "Use only JeDec editor" is on.
#pragma once
#include <bitset>
#include <cstdint>

#include "logic/logic_editor.h"
#include "texts/editors_texts.h"

namespace rz {

class JedecEditor : public LogicEditor {
 public:
  // Screen geometry.
  static constexpr int kRulerRow = 2;        // tens digits; the units on the row below
  static constexpr int kCurrentFuseRow = 3;  // "%05u" at column 1
  static constexpr int kFirstRow = 4;
  static constexpr int kMaxRows = 19;
  static constexpr int kNumberColumn = 1;  // "%05u" of a row's first fuse
  static constexpr int kLeftArrowColumn = 6;
  static constexpr int kFirstFuseColumn = 7;
  static constexpr int kMaxColumns = 72;       // rows this long are shown whole
  static constexpr int kScrolledColumns = 71;  // longer ones leave room for the right arrow
  static constexpr int kRowBufferFuses = 128;
  static constexpr uint8_t kLeftArrow = 0x1B;
  static constexpr uint8_t kRightArrow = 0x1A;

  JedecEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
              const EditorsTexts& texts);

  const char* helpTopic() const override { return "jeded"; }

  // ---- State, for the program and for tests --------------------------------
  uint32_t firstFuse() const { return firstFuse_; }
  int horizontalScroll() const { return hscroll_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorCol_; }
  uint32_t currentFuse() const;
  int visibleRows() const { return visibleRows_; }
  int visibleColumns() const { return visibleCols_; }

 protected:
  bool canShow() override;
  void adoptDevice() override;
  void drawContents() override;
  bool otherDevice() override;
  void drawData() override;
  void handleKey(uint16_t key) override;
  void mouseClick(int column, int row) override;
  void placeCursor() override;

 private:
  // Limits of the current device, recomputed on every full redraw.
  void computeLimits();
  void clampState();
  uint32_t totalRows() const;
  uint32_t rowOfCursor() const { return firstFuse_ / lineLength_ + static_cast<uint32_t>(cursorRow_); }
  uint32_t firstRowShown() const { return firstFuse_ / lineLength_; }
  int rowFuses(uint32_t row) const;  // lineLength, or the partial row's count
  bool fullRow(uint32_t row) const { return row < totalRows() && rowFuses(row) == lineLength_; }
  int columnIndex() const { return hscroll_ + cursorCol_; }

  // Cursor placement: the view follows with the least scrolling.
  void showColumn(int index);
  void showRow(uint32_t row);
  void pullBack();  // onto the last fuse when it stands beyond it
  void rowStart();
  void rowEnd();

  // Keys.
  void right();
  void left();
  void pageUp();
  void pageDown();
  void fillRow(int value);
  bool exchangeRows(uint32_t a, uint32_t b);

  // Drawing.
  void drawRuler();
  void drawRows();
  void drawRow(int screenRow);
  void drawCurrentFuse();

  const EditorsTexts& tx_;

  // Limits.
  uint16_t fuseCount_ = 0;
  int lineLength_ = 1;
  int visibleRows_ = 1;
  int visibleCols_ = 1;
  uint32_t lastFirstFuse_ = 0;
  int partialRow_ = 0;

  // Kept between openings.
  uint32_t firstFuse_ = 0;
  int hscroll_ = 0;
  int cursorCol_ = 0;
  int cursorRow_ = 0;
  std::bitset<kRowBufferFuses> rowBuffer_;
};

}  // namespace rz
