/*
 * Supplies the common half of a split-screen editor, leaving map-specific work to virtual methods
 * of a derived class. Keys and clicks go to that class's handlers, and the data is then repainted.
 * A redraw brings the state into range, paints, places the cursor, then clears its bits in a flag
 * word held by reference. Command keys are divided between the editor and the host.
 */
#include "logic/term_editor.h"

#include <algorithm>
#include <cstdio>

#include "core/redraw.h"
#include "texts/editors_texts.h"

namespace rz {
namespace {

constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kTeeLeft = 0xC3;
constexpr uint8_t kTeeRight = 0xB4;
constexpr uint8_t kTeeDown = 0xC2;
constexpr uint8_t kTeeUp = 0xC1;
constexpr uint8_t kCross = 0xC5;
constexpr int kTop = 1, kBottom = 23, kRight = 79;
constexpr int kPanelRow = 3;
constexpr int kLabelOffset = 2;  // from the split
constexpr int kValueOffset = 12;

}  // namespace

bool terms::showDifference(LogicHost& host, const EditorsTexts& texts, int32_t count, const std::string& buffer,
                           const std::string& chip) {
  char countText[96];
  std::snprintf(countText, sizeof countText, texts.palDifferences, static_cast<int>(count));
  // The rule is as wide as the longest of the three texts, so it spans them all.
  const size_t width = std::max({std::string_view(countText).size(), buffer.size(), chip.size()});
  const BoxLine lines[] = {
      {1, countText}, {1, std::string(width, static_cast<char>(kHorizontal))}, {1, buffer}, {1, chip}};
  return host.keyBox(MessageKind::Warning, "", 0, lines) != key::Esc;
}

TermEditor::TermEditor(Tui& tui, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts)
    : EditorLoop(tui),
      redrawFlags_(redrawFlags),
      host_(host),
      tx_(texts),
      status_(std::begin(texts.palStatus), std::end(texts.palStatus)) {}

void TermEditor::leftClick() {
  mouseClick();
  drawData();
}

void TermEditor::editKey(uint16_t k) {
  // Only a to z are folded; other codes, Alt keys included, pass unchanged. A key that handleKey
  // refuses causes no repaint.
  if (handleKey(k >= 'a' && k <= 'z' ? static_cast<uint16_t>(k - 'a' + 'A') : k)) drawData();
}

void TermEditor::fullRedraw() {
  // Clamping comes first because the drawing relies on a state inside the map.
  clampState();
  drawStatic();
  drawData();
  placeCursor();
  // Painting everything also covers a pending data change, so both bits go; other bits stay set.
  redrawFlags_ &= static_cast<uint16_t>(~(editorLayoutChanged | dataChanged));
}

void TermEditor::dataRedraw() {
  clampState();
  drawData();
  placeCursor();
  redrawFlags_ &= static_cast<uint16_t>(~dataChanged);
}

// A command of the main menu; afterwards the screen shows what it changed.
bool TermEditor::commandKey(uint16_t k) {
  // These keys count as handled even when handleKey has no use for them, so they never reach the
  // host.
  if (k >= key::AltF2 && k <= key::AltF9) {
    editKey(k);
    return true;
  }
  showCommandResult(host_.runCommandKey(k), redrawFlags_, host_);
  return true;
}

void TermEditor::drawFrames(int split, int titleColumn, const char* title) {
  const uint8_t frame = tui_.colour(frameColour);
  tui_.fillRect(1, kTop + 1, kRight - 1, kBottom - 1, tui_.colour(editorTextColour));
  tui_.drawFrame(0, kTop, split, kBottom, frame);
  tui_.drawFrame(split, kTop, kRight, kBottom, frame);
  // Both frames share column `split`, so the tees must follow them to replace the corners where
  // they meet.
  tui_.putCharAttrAt(split, kTop, kTeeDown, frame);
  tui_.putCharAttrAt(split, kBottom, kTeeUp, frame);
  tui_.gotoXY(titleColumn, kTop);
  tui_.putTextAttr(title, tui_.colour(titleColour));
  host_.drawFrameTitles();
}

void TermEditor::drawRule(int row, int split, std::span<const int> bars) {
  const uint8_t frame = tui_.colour(frameColour);
  tui_.putCharAttrAt(0, row, kTeeLeft, frame);
  tui_.gotoXY(1, row);
  // With split 40 this fills 39 cells, columns 1 to 39, between the two tees.
  tui_.repeatCharAttr(kHorizontal, frame, split - 1);
  for (const int c : bars) tui_.putCharAttrAt(c, row, kCross, frame);
  tui_.putCharAttrAt(split, row, kTeeRight, frame);
}

void TermEditor::drawPanel(int split, std::span<const PanelRow> rows) {
  const uint8_t text = tui_.colour(editorTextColour);
  int row = kPanelRow;
  for (const PanelRow& r : rows) {
    tui_.gotoXY(split + 1, row);
    // Blanking the row first keeps a shorter value from leaving the tail of an older one.
    tui_.repeatCharAttr(' ', text, kRight - split - 1);
    tui_.gotoXY(split + kLabelOffset, row);
    // Labels are cut to 12 - 2 - 1 = 9 characters, which leaves a blank column before the value.
    tui_.putTextAttr(std::string_view(r.label).substr(0, kValueOffset - kLabelOffset - 1), text);
    tui_.gotoXY(split + kValueOffset, row);
    tui_.putTextAttr(r.value, text);
    ++row;
  }
}

}  // namespace rz
