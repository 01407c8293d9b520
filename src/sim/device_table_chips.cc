// The one place where the simulator looks into the program's device table.
#include "core/device_family.h"
#include "core/device_table.h"
#include "sim/chip_model.h"

namespace rz {

ChipResolver deviceTableResolver() {
  // Several devices share one parameter key and only the key reaches the
  // programmer: the largest of them is put in the socket, so every one of
  // them fits.
  return [](std::string_view key) -> std::optional<ChipModel> {
    const DeviceRecord* chosen = nullptr;
    for (const DeviceRecord& d : deviceTable()) {
      if (d.parameterKey == nullptr || key != d.parameterKey) continue;
      if (chosen == nullptr || d.imageSize > chosen->imageSize) chosen = &d;
    }
    if (chosen == nullptr) return std::nullopt;
    const PicConfigEntry* pic = nullptr;
    if (deviceFamily(*chosen).picAreas) {
      int row = findPicConfig(chosen->name);
      auto table = picConfigTable();
      if (!table.empty()) pic = row >= 0 ? &table[static_cast<size_t>(row)] : &table.back();
    }
    return chipModelFor(*chosen, pic);
  };
}

}  // namespace rz
