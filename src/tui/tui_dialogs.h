// The dialogs: message boxes, the confirmation, the input fields, the
// configuration-byte editor and the progress window. They are the user
// interface the back-end subsystems report through (UiPort).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ports/ui_port.h"
#include "tui/tui_menus.h"

namespace rz {

class TuiDialogs : public TuiMenus, public UiPort {
 public:
  TuiDialogs(Platform& platform, const Edition& edition, const Settings& settings);

  void closeWindow() override { TuiScreen::closeWindow(); }

  // ---- Input fields ---------------------------------------------------------
  using KeyFilter = std::function<bool(uint16_t)>;
  // Classes: 1 file name, 2 decimal, 3 octal, 4 hexadecimal, other printable.
  int inputLine(std::string& text, int maxLength, int mode, int cursorSpec, const KeyFilter& keyFilter = {});
  int inputFileName(std::string& text, const char* defaultExtension);
  static void addDefaultExtension(std::string& text, const char* extension, size_t maxLength = 79);
  static bool hasWildcards(std::string_view text);
  int editConfigBytes(int left, int top, uint16_t* values, int radix, int count, uint16_t mask);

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

 private:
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

}  // namespace rz
