// The text user interface: direct cell output, the window stack, the key
// reader, sounds, menus, pick lists, the status line, message boxes, the
// confirmation dialog and the input fields.
#pragma once
#include <array>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "platform/platform.h"
#include "tui/ui_port.h"

namespace rz {

struct Edition;
struct Settings;
struct TuiTexts;

enum Colour : uint8_t {
  editorTextColour,
  frameColour,
  editorMarkColour,
  spareColour1,
  aboutColour,
  warningColour,
  infoColour,
  errorColour,
  spareColour2,
  titleColour,
  spareColour3,
  buttonColour,
  progressColour,
  confirmColour,
  chooserColour,
  spareColour4,
  chooserListColour,
  chooserMarkColour,
  desktopColour,
  hotKeyColour,
  menuColour,
  menuSelectColour,
  disabledColour,
  kColourSlots
};

// Where openDialog puts its box and the title. The box is centred across the
// screen and, by height, in rows 1-21, then moved by `rowOffset`.
struct DialogLayout {
  enum class Width : uint8_t {
    Fixed,        // `width` is the inside width; the title is centred
    AroundTitle,  // the title and `width` blanks beside it; the title starts a blank in
  };
  Width widthKind = Width::Fixed;
  int width = 0;
  bool titleOnFrame = true;  // else on the first inside line
  int rowOffset = 0;

  // A box `insideWidth` wide with its title on the top frame.
  static constexpr DialogLayout framed(int insideWidth, int rowOffset = 0) {
    return {Width::Fixed, insideWidth, true, rowOffset};
  }
  // The same with the title on the first inside line.
  static constexpr DialogLayout titled(int insideWidth, int rowOffset = 0) {
    return {Width::Fixed, insideWidth, false, rowOffset};
  }
  // As wide as the title and `blanks` more, the title on the first inside line.
  static constexpr DialogLayout aroundTitle(int blanks, int rowOffset = 0) {
    return {Width::AroundTitle, blanks, false, rowOffset};
  }
};

// Frame attribute: bit 7 selects the double-line style.
inline constexpr uint8_t kDoubleFrame = 0x80;

struct MenuItem {
  const char* text = "";
  const char* rightText = nullptr;
  std::function<void()> handler;
  uint8_t itemFlags = 0;  // kItemDisabled, kItemHidden
  uint8_t hotIndex = 0;
  // The help context pushed while the handler runs; none: the item's text.
  const char* helpContext = nullptr;
};
inline constexpr uint8_t kItemDisabled = 0x80;
inline constexpr uint8_t kItemHidden = 0x40;

struct MenuHeader {
  uint8_t column = 0;  // 1 + left frame column; 0 = cascade from the parent item
  uint8_t row = 0;     // top frame row; 0 = below the parent item; 1 = a menu-bar pull-down
  uint8_t width = 0;   // inside width
  uint8_t rightColumn = 0;
  uint8_t current = 0;
  uint16_t menuFlags = 0;
  std::vector<MenuItem> items;
  int count() const { return static_cast<int>(items.size()); }
};
inline constexpr uint16_t kCloseAfterChoice = 0x01;
inline constexpr uint16_t kRedrawAll = 0x20;

// What the menu driver needs from the program around it.
class TuiHost {
 public:
  virtual ~TuiHost() = default;
  // Runs the command of a command key (F2-F9, Alt-X); 1 asks for a refresh.
  virtual int runCommandKey(uint16_t key) = 0;
  // Redraws what the refresh flags ask for (the editor under the menus).
  virtual void refreshScreen() = 0;
  // Whether the refresh flags ask for more than the editor image being there.
  virtual bool refreshWanted() = 0;
  // Help topics (the help viewer).
  virtual void helpPushContext(const char*) {}
  virtual void helpPopContext() {}
  // F1 pressed while waiting for a key.
  virtual void helpShow() {}
};

// What a key is to the program as a whole (Tui::classifyKey).
enum class KeyClass {
  Other,    // the current view's own
  MenuBar,  // opens a pull-down of the menu bar
  Command,  // runs a command of the main menu (F2-F9, Alt-X)
};

class Tui : public UiPort {
 public:
  Tui(Platform& platform, const Edition& edition, const Settings& settings);
  ~Tui() override;
  Tui(const Tui&) = delete;
  Tui& operator=(const Tui&) = delete;

  void setHost(TuiHost* host) { host_ = host; }
  CellScreen& cells() { return cells_; }
  const CellScreen& cells() const { return cells_; }
  const Edition& edition() const { return edition_; }
  const TuiTexts& texts() const { return *texts_; }

  // ---- Positioning and plain output -------------------------------------
  void gotoXY(int column, int row);
  void gotoInWindow(int column, int row);
  void setWindowOrigin(int column, int row) { originCol_ = column, originRow_ = row; }
  int windowOriginColumn() const { return originCol_; }
  int windowOriginRow() const { return originRow_; }
  void putText(std::string_view text);
  void putTextAttr(std::string_view text, uint8_t attr);
  void putTextCurrent(std::string_view text) { putTextAttr(text, currentAttr_); }
  void putCells(int column, int row, int count, const Cell* cells);
  void repeatChar(uint8_t ch, int count);
  void repeatCharAttr(uint8_t ch, uint8_t attr, int count);
  void putCharAttr(uint8_t ch, uint8_t attr);
  void putCharAttrAt(int column, int row, uint8_t ch, uint8_t attr);
  void putCharAt(int column, int row, uint8_t ch);
  void putBlank() { putCharOnly(' '); }
  void putBlankCurrent() { putCharAttr(' ', currentAttr_); }
  void putBlankAttr(uint8_t attr) { putCharAttr(' ', attr); }
  void setAttrOnly(uint8_t attr);
  void putCharOnly(uint8_t ch);
  void setCurrentAttr(uint8_t attr) { currentAttr_ = attr; }
  uint8_t currentAttr() const { return currentAttr_; }
  int currentColumn() const { return writePos_ % kScreenCols; }
  int currentRow() const { return writePos_ / kScreenCols; }
  void putKeyText(std::string_view text, uint8_t keyAttr, uint8_t textAttr);
  // Formatted output through the 82-byte format buffer: longer results are cut.
  void printHere(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int printAttr(uint8_t attr, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int printCentered(int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Formats into the format buffer and returns it (valid until the next format).
  const char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* vformat(const char* format, va_list args);

  // ---- Areas and windows --------------------------------------------------
  struct WindowRecord {
    int left, top, right, bottom;
    std::vector<Cell> saved;
  };
  void fillRect(int left, int top, int right, int bottom, uint8_t attr);
  void drawFrame(int left, int top, int right, int bottom, uint8_t frameAttr);
  void saveRect(int left, int top, int right, int bottom, std::vector<Cell>& store) const;
  void restoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& store);
  WindowRecord& openWindow(int left, int top, int right, int bottom);
  WindowRecord& openFramedWindow(int left, int top, int right, int bottom, uint8_t frameAttr);
  void closeWindow() override;
  void scrollWindowUp();
  void swapWindows(int direction);
  WindowRecord& openDialog(std::string_view title, DialogLayout layout, int height, uint8_t colour);
  int openWindowCount() const { return static_cast<int>(windows_.size()); }
  const WindowRecord& currentWindow() const;

  // ---- Cursor, mouse, colours --------------------------------------------
  bool hideCursor();
  void showCursor();
  void detectMouse();
  uint16_t pollMouse();
  void adaptColours(bool monochrome);
  uint8_t colour(Colour slot) const { return colours_[slot]; }
  int mouseColumn() const { return mouseCol_; }
  int mouseRow() const { return mouseRow_; }
  void forgetDoubleClick() { lastPressTick_ = kNoPress; }
  // Returns non-zero (with the code's hit bits set) for a cancel, a press on
  // the frame or outside; 0 with the inside row in the low bits.
  uint16_t hitTestWindow(uint16_t& code);
  enum class LineHit { Cancel, NotOnLine, Found, BeyondEnd };
  LineHit hitTestLine(uint16_t& code, int row, const std::vector<const char*>& texts, int startColumn);

  // ---- Keyboard and sounds -------------------------------------------------
  uint16_t readKeyRaw();
  uint16_t readKey();
  // readKey, but 0 (no key has that code) when `ticks` clock ticks pass with
  // nothing typed; F1 shows help and the wait starts again.
  uint16_t readKeyWithin(std::optional<uint32_t> ticks);
  uint16_t readKeyUpper();
  int escPressed();
  // Takes a waiting key, if any, and tells whether it was Esc; no window is
  // touched (the link asks this while it waits for the programmer).
  bool escTyped();
  // Takes a waiting key, if any: whether one was typed.
  bool keyTyped();
  uint16_t foldCase(uint16_t key) const;
  bool sameLetter(uint16_t a, uint16_t b) const;
  void beep();
  void errorTune();

  // ---- Input fields ---------------------------------------------------------
  using KeyFilter = std::function<bool(uint16_t)>;
  // Classes: 1 file name, 2 decimal, 3 octal, 4 hexadecimal, other printable.
  int inputLine(std::string& text, int maxLength, int mode, int cursorSpec, const KeyFilter& keyFilter = {});
  int inputFileName(std::string& text, const char* defaultExtension);
  static void addDefaultExtension(std::string& text, const char* extension, size_t maxLength = 79);
  static bool hasWildcards(std::string_view text);
  int editConfigBytes(int left, int top, uint16_t* values, int radix, int count, uint16_t mask);

  // ---- Menus -----------------------------------------------------------------
  int runMenu(MenuHeader& header);
  void drawMenuItem(const MenuHeader& header, int index, int left, int top);
  void drawSelection(int left, int row, int width, bool selected, int hotIndex);
  int visibleLine(const MenuHeader& header, int index) const;
  int itemAtLine(const MenuHeader& header, int line) const;
  // The pick-mode word: non-zero makes Enter, Space, Home, PgUp, End, PgDn
  // choices and records which of them ended the pick.
  uint16_t pickMode = 0;

  struct MenuBarTitle {
    const char* text;
    uint16_t altKey;
    MenuHeader* pullDown;  // none for Edit
  };
  void setMenuBar(std::vector<MenuBarTitle> titles) { menuBar_ = std::move(titles); }
  int runMenuBar(uint16_t& pendingKey, int index);
  void drawMenuBar(int selected);
  void drawMenuTitle(int index, bool highlighted);
  // A click on a menu-bar title or on a command of the status line becomes
  // that title's Alt key or that command key.
  KeyClass classifyKey(uint16_t& keyCode);

  // ---- Status line -------------------------------------------------------------
  using StatusList = std::vector<const char*>;
  void pushStatusLine(const StatusList* plain, const StatusList* alt);
  void popStatusLine();
  void drawStatusLine();
  const StatusList& statusLineEntries() const;

  // ---- Message boxes and confirmation -------------------------------------------
  void showMessageAttr(uint8_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void showMessage(MessageKind kind, std::string_view text) override;
  // 0 for Yes, -1 for No.
  int confirmBox(std::string_view question, bool defaultNo);
  bool confirm(std::string_view question, bool defaultNo) override { return confirmBox(question, defaultNo) == 0; }

  // ---- The progress window (device operations, large file loads) ---------------
  void progressOpen(const ProgressWindow& window) override;
  void progressRetitle(std::string_view title) override;
  void progressBar(int percent) override;
  bool progressCancelled() override;
  void progressClose() override;
  // Thirds of a cell the bar shows.
  int progressThirds() const { return progress_.thirds; }

  // Puts the cells on the terminal now. Every wait for a key does, once the
  // keys already typed are handled; the platform also shows them while the
  // program waits for the link or the clock.
  void present();
  // The same, unless a frame went out very recently (for screens that change
  // fast, such as a progress bar).
  void presentSoon();
  // The next frame sends every cell again: repairs a terminal that something
  // else wrote over.
  void repaintTerminal();

  // The help context of a dialog, for as long as it runs (HelpContextScope).
  void pushHelpContext(const std::string& name) {
    if (host_ != nullptr) host_->helpPushContext(name.c_str());
  }
  void popHelpContext() {
    if (host_ != nullptr) host_->helpPopContext();
  }

 private:
  uint16_t nextInput(std::optional<uint32_t> withinTicks);
  void clampedPut(int pos, uint8_t ch, const uint8_t* attr);
  void refreshUnderMenus();
  bool selectable(const MenuHeader& h, int index) const {
    return index >= 0 && index < h.count() && h.items[index].itemFlags < 0x40;
  }
  uint16_t ownAltKey(const MenuHeader& h) const;
  bool anySelectable(const MenuHeader& h) const;
  // The next item that can be chosen after `from`, round the end; `from` when none.
  int nextSelectable(const MenuHeader& h, int from, int direction) const;
  // The first item that can be chosen from the top (direction 1) or the
  // bottom (-1); `none` when there is none.
  int endSelectable(const MenuHeader& h, int direction, int none) const;

  Platform& platform_;
  const Edition& edition_;
  const Settings& settings_;
  const TuiTexts* texts_;
  TuiHost* host_ = nullptr;
  CellScreen cells_;

  int writePos_ = 0;
  uint8_t currentAttr_ = 0x07;
  int originCol_ = 0, originRow_ = 0;
  std::vector<WindowRecord> windows_;  // open windows above the base entry

  std::array<uint8_t, kColourSlots> colours_;
  char formatBuffer_[82] = {};

  bool cursorHidden_ = false;
  int mouseButtons_ = 0;
  MouseState mouse_;
  int mouseCol_ = 0, mouseRow_ = 0;
  static constexpr uint32_t kNoPress = 0xFFFFFFFF;
  uint32_t lastPressTick_ = kNoPress;
  int lastPressCol_ = -1, lastPressRow_ = -1;

  struct CascadePos {
    uint8_t column = 0, row = 0;
  };
  std::array<CascadePos, 10> cascade_{};
  int cascadeDepth_ = 0;

  std::vector<MenuBarTitle> menuBar_;

  struct StatusLevel {
    const StatusList* plain;
    const StatusList* alt;
  };
  std::vector<StatusLevel> statusStack_;
  bool altHeld_ = false;
  const StatusList noStatus_;
  const StatusList configKeys_;  // the configuration-byte editor's keys

  // Whether the progress window is still the topmost window (a link failure
  // report closes it as the topmost one).
  bool progressShown() const;
  struct ProgressState {
    bool open = false;
    size_t depth = 0;  // windows open with it, itself included
    int left = 0, top = 0, right = 0;
    int column = 0, row = 0, cells = 0;  // the bar
    int thirds = 0;                      // drawn so far, three to a cell
  };
  ProgressState progress_;
};

// Makes a dialog's title its help context while the dialog runs.
class HelpContextScope {
 public:
  HelpContextScope(Tui& tui, std::string_view name) : tui_(tui) { tui_.pushHelpContext(std::string(name)); }
  ~HelpContextScope() { tui_.popHelpContext(); }
  HelpContextScope(const HelpContextScope&) = delete;
  HelpContextScope& operator=(const HelpContextScope&) = delete;

 private:
  Tui& tui_;
};

}  // namespace rz
