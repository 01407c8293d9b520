// The PLD macrocell editor: the fuse map of a PLD device one macrocell at a
// time, a grid of input rows against the macrocell's product lines (each cell
// a pair of fuses: the true and the complement connection of the input), and
// a panel of the macrocell's resource fuses and the turbo fuses. The 5AC312
// has a page of input macrocells behind its last macrocell.
//
// Wiring: PldEditor editor(tui, logic, logicHost, redrawFlags, host, *edition.editors);
// the main loop runs it for the PLD types with macrocell data.
#pragma once
#include <cstdint>

#include "logic/family_tables.h"
#include "logic/logic_editor.h"
#include "texts/editors_texts.h"

namespace rz {

class PldEditor : public LogicEditor {
 public:
  // Screen geometry.
  static constexpr int kHeaderRow = 3;
  static constexpr int kLabelRow = 4;
  static constexpr int kFirstGridRow = 5;
  static constexpr int kGridRows = 18;
  static constexpr int kFirstCellColumn = 15;  // the cell of line 0; a blank before each cell
  static constexpr int kTurboRow = 19;
  static constexpr int kMacrocellColumn = 20;

  // The four cell values: first fuse + 2 x second fuse.
  static constexpr char kCellChars[4] = {'.', 'H', 'L', '-'};

  PldEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
            const EditorsTexts& texts);

  const char* helpTopic() const override { return "plded"; }
  // The state of a fresh device (device set-up clears it).
  void resetState();

  // ---- State, for the program and for tests --------------------------------
  int macrocell() const { return macrocell_; }
  bool inputsPage() const { return inputs_; }
  bool inPanel() const { return panel_; }
  int firstRow() const { return firstRow_; }
  int cursorRow() const { return cursorRow_; }  // on the screen, 0-17
  int cursorLine() const { return cursorCol_ / 2; }
  // Product lines of the page shown, and the array row of one of them.
  int lineCount() const;
  int productLine(int line) const;
  // The fuses of one cell, of resource bit k and of a turbo fuse.
  uint32_t cellFuse(int inputRow, int line) const;
  uint32_t resourceFuse(int bit) const;
  uint32_t turboFuse(int index) const;
  uint32_t inputsFuse(int row, int bit) const;
  // 0-3, as shown by kCellChars.
  int cellValue(int inputRow, int line);

 protected:
  bool canShow() override;
  void enter() override;
  void adoptDevice() override;
  void drawContents() override { drawPage(); }
  bool otherDevice() override;
  void drawData() override;
  void handleKey(uint16_t key) override;
  void mouseClick(int column, int row) override;
  void placeCursor() override;

 private:
  // Per-device values, taken at every full redraw.
  struct Device {
    const PldRecord* record = nullptr;
    const PldMacrocellData* data = nullptr;
    int pldType = -1;
    uint16_t fuseCount = 0;
    int inputs = 0;  // input rows: rowLength / 2
    bool operator==(const Device& o) const {
      return pldType == o.pldType && fuseCount == o.fuseCount && inputs == o.inputs;
    }
  };
  Device currentDevice();
  void clampState();

  int macrocells() const { return dev_.record->macrocells; }
  int resourceCount() const { return dev_.record->resourcesPerMacrocell; }
  int turboCount() const { return dev_.record->turboFuses; }
  int panelRows() const { return inputs_ ? kInputsPageRows : resourceCount() + turboCount(); }
  int visibleRows() const { return dev_.inputs < kGridRows ? dev_.inputs : kGridRows; }
  int maxFirstRow() const { return dev_.inputs > kGridRows ? dev_.inputs - kGridRows : 0; }
  int lastColumn() const { return 2 * (lineCount() - 1); }  // W
  int inputRow() const { return firstRow_ + cursorRow_; }
  void setCell(int inputRow, int line, int value);
  int resourceValue(int bit);
  void setResource(int bit, int value);
  // The fuse of panel row `row` (a resource row, then the turbo rows).
  uint32_t panelFuse(int row) const;
  int panelScreenRow(int row) const;

  // Drawing.
  void drawPage();
  void drawHeader();
  void drawGrid();
  void drawGridRow(int screenRow);
  void drawCell(int screenRow, int line);
  void drawPanel();

  // Keys. The grid's keys answer whether the grid must be drawn again (the
  // view scrolled or many cells changed); the rest draw what they change.
  bool macrocellKey(uint16_t key, bool& page);
  bool gridKey(uint16_t key);
  void panelKey(uint16_t key);
  void inputsPanelKey(uint16_t key);
  bool nextCell();
  bool previousCell();
  bool rowDown();
  bool rowUp();
  void goToMacrocell(int m, bool inputsPage);
  void clearMacrocell();

  const EditorsTexts& tx_;
  Device dev_{};  // as of the last full redraw

  // Kept between openings.
  int macrocell_ = 0;
  int firstRow_ = 0;
  int cursorRow_ = 0;
  int cursorCol_ = 0;  // even, 0 to W
  int panelRow_ = 0;
  bool panel_ = false;
  bool inputs_ = false;
  int inputsRow_ = 0;
  int inputsBit_ = 0;
};

}  // namespace rz
