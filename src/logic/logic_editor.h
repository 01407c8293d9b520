// What the logic-device editors share: the host they stand on, the frame, the
// status line with its keys, and the key loop with the global keys (menu-bar
// keys leave, command keys run the main menu's command and redraw).
//
// The fuses are edited in place through setFuse and testFuse, so there is
// nothing to write back when the editor is left or a command runs.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/keys.h"
#include "logic/logic_devices.h"
#include "logic/logic_ports.h"
#include "tui/editor_loop.h"
#include "tui/tui.h"

namespace rz {

class LogicEditor : public EditorLoop {
 public:
  LogicEditor(const LogicEditor&) = delete;
  LogicEditor& operator=(const LogicEditor&) = delete;

  // The help context the main loop pushes while the editor runs.
  const char* helpTopic() const override = 0;
  int titleColumn() const override { return titleColumn_; }
  // The whole editor screen; clears editorLayoutChanged and dataChanged.
  void fullRedraw() override;
  // The fuses only (a full redraw when the device changed since the last
  // one); clears dataChanged.
  void dataRedraw() override;
  void flushEdits() override {}

 protected:
  // `statusKeys` holds the key each entry of the status line stands for when
  // it is clicked.
  LogicEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
              const char* title, int titleColumn, std::span<const char* const> status,
              std::span<const uint16_t> statusKeys);

  // Whether the current device has what the editor shows.
  virtual bool canShow() = 0;
  // The full redraw's share: take the current device's limits and bring the
  // kept state inside them, then draw everything inside the frame.
  virtual void adoptDevice() = 0;
  virtual void drawContents() = 0;
  // The data redraw's share, unless the device changed since the last full
  // redraw.
  virtual bool otherDevice() = 0;
  virtual void drawData() = 0;
  // A key that is neither global nor Esc or F10.
  virtual void handleKey(uint16_t key) = 0;
  // A left click inside the screen.
  virtual void mouseClick(int column, int row) = 0;

  void clearFlags(uint16_t bits) { redrawFlags_ &= static_cast<uint16_t>(~bits); }

  LogicDevices& logic_;
  uint16_t& redrawFlags_;

 private:
  // The editor opens unless the current device has nothing it can show, or
  // its fuse-map store is missing (after the store check's message).
  bool canOpen() override;
  const Tui::StatusList& statusLine() const override { return status_; }
  // The status line names the editor's own Alt keys: a click on an entry is
  // that key, whether Alt is held or not.
  bool ownKey(uint16_t& key) override;
  // False when the device no longer suits the editor after the command.
  bool commandKey(uint16_t key) override;
  void leftClick() override { mouseClick(tui_.mouseColumn(), tui_.mouseRow()); }
  void editKey(uint16_t key) override { handleKey(key); }
  // The frame, the title on its top line, the device title and the file name.
  void drawFrame();

  LogicHost& logicHost_;
  EditorHost& host_;
  const char* title_;
  int titleColumn_;
  bool drawnOnce_ = false;
  Tui::StatusList status_;
  std::vector<uint16_t> statusKeys_;
};

}  // namespace rz
