// The dialogs of the four device commands of the Commands menu: which lock
// bit to program, which sectors or blocks to erase, which sectors to protect,
// which configuration bits or bytes to write. Each is a pick list or a bit
// list that ends in a special write of the operations. The program holds one
// for its run; each command builds its lists afresh for the current device.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "texts/shell_texts.h"
#include "tui/tui.h"

namespace rz {

class App;
struct DeviceRecord;
struct DeviceState;
struct DialogTexts;

class DeviceDialogs {
 public:
  explicit DeviceDialogs(App& app);

  void lockBits();
  void erase();
  void protection();
  void configuration();

  // Appends the "All" line and a line per sector of the current device to
  // `items`, each with its address range as right text; the number of
  // sectors.
  int sectorList(std::vector<MenuItem>& items);
  // Runs a bit list with its status line until Esc, then closes `owner`, the
  // three-item dialog it cascades from.
  void bitList(MenuHeader& list, MenuHeader& owner);
  // The three-item Read / Edit / Program dialog, until Esc: Read reads the
  // configuration, Edit runs `edit` (given the dialog), Program runs the
  // special write `entry` with `argument`.
  void configDialog(uint16_t argument, uint16_t entry, const ItemText (&items)[3],
                    const std::function<void(MenuHeader&)>& edit);

 private:
  // Sector lines beyond this would not fit the screen; no layout has more.
  static constexpr int kMaxSectorLines = 20;
  struct SectorLine {
    char label[32];
    char range[24];
  };

  const DeviceRecord& row() const;
  void runEraseRange();
  void rangeKey(int value);
  void showRangeValue(int value);
  void editDeviceCode(MenuHeader& dialog);
  void editFamilyBits(MenuHeader& dialog);
  void editPicBits(MenuHeader& dialog);
  uint16_t configWord() const;
  void setConfigWord(uint16_t word);

  App& app_;
  Tui& tui_;
  DeviceState& dev_;
  const DialogTexts& tx_;
  const Tui::StatusList eraseRangeStatus_, bitListStatus_;
  std::array<SectorLine, kMaxSectorLines + 1> lines_{};
  // The erase range: "from" and "to" with their texts.
  uint32_t rangeFrom_ = 0, rangeTo_ = 0;
  char rangeText_[2][20] = {};
};

}  // namespace rz
