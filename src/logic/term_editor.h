// What the PAL and PLM editors share: two framed areas side by side, the
// panel that tells what the cursor stands on, their status line, and the keys
// that belong to the rest of the program.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "logic/logic_ports.h"
#include "tui/editor_loop.h"
#include "tui/tui.h"

namespace rz {

struct EditorsTexts;

// The term operations of both maps, over their term(t) and setTerm(t, w):
// an empty term at t, the last one lost; t taken out, the last one empty; two
// terms exchanged.
namespace terms {
template <typename Map>
void insert(Map& m, int t) {
  if (t < 0 || t >= Map::kTerms) return;
  for (int i = Map::kTerms - 1; i > t; --i) m.setTerm(i, m.term(i - 1));
  m.setTerm(t, typename Map::Term{});
}
template <typename Map>
void remove(Map& m, int t) {
  if (t < 0 || t >= Map::kTerms) return;
  for (int i = t; i < Map::kTerms - 1; ++i) m.setTerm(i, m.term(i + 1));
  m.setTerm(Map::kTerms - 1, typename Map::Term{});
}
template <typename Map>
void exchange(Map& m, int a, int b) {
  if (a < 0 || b < 0 || a >= Map::kTerms || b >= Map::kTerms) return;
  const auto ta = m.term(a);
  m.setTerm(a, m.term(b));
  m.setTerm(b, ta);
}

// The box of one difference of a compare: the running count, a rule, the
// map's line and the chip's. False when Esc closed it.
bool showDifference(LogicHost& host, const EditorsTexts& texts, int32_t count, const std::string& buffer,
                    const std::string& chip);
}  // namespace terms

class TermEditor : public EditorLoop {
 public:
  TermEditor(const TermEditor&) = delete;
  TermEditor& operator=(const TermEditor&) = delete;

  // The whole screen; clears editorLayoutChanged and dataChanged.
  void fullRedraw() override;
  // The data and the panel; clears dataChanged.
  void dataRedraw() override;
  // Edits go to the map at once: nothing is held back.
  void flushEdits() override {}

 protected:
  TermEditor(Tui& tui, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts);

  // False (after any message) when the map cannot be shown.
  bool canOpen() override = 0;
  // The editor's own keys, letters in upper case (an Alt key of the status
  // line, clicked while Alt is held, among them); false for a key it has no
  // use for.
  virtual bool handleKey(uint16_t k) = 0;
  virtual void mouseClick() = 0;
  // Brings the state inside the map.
  virtual void clampState() = 0;
  virtual void drawStatic() = 0;  // frames and heads
  virtual void drawData() = 0;    // cells and panel

  // The two frames, the left one up to `split`, with the title in it.
  void drawFrames(int split, int titleColumn, const char* title);
  // A rule across the left area with crossings at `bars`.
  void drawRule(int row, int split, std::span<const int> bars);
  struct PanelRow {
    const char* label;
    std::string value;
  };
  // The panel in the right area from row 3: labels, then their values.
  void drawPanel(int split, std::span<const PanelRow> rows);

  uint16_t& redrawFlags_;
  EditorHost& host_;
  const EditorsTexts& tx_;

 private:
  const Tui::StatusList& statusLine() const override { return status_; }
  // A command key runs, and the screen shows what it changed; the Alt
  // commands of the status line, clicked while Alt is held, are the editor's.
  bool commandKey(uint16_t k) override;
  void leftClick() override;
  void editKey(uint16_t k) override;
  Tui::StatusList status_;
};

}  // namespace rz
