// The one place where the simulator looks into the program's device table.
#include "shell/device_table.h"
#include "sim/chip_model.h"

namespace rz {

ChipResolver deviceTableResolver() {
  return [](std::string_view key) -> std::optional<ChipModel> {
    for (const DeviceRecord& d : deviceTable()) {
      if (d.parameterKey == nullptr || key != d.parameterKey) continue;
      const PicConfigEntry* pic = nullptr;
      if (d.kind == kPic) {
        int row = findPicConfig(d.name);
        auto table = picConfigTable();
        if (!table.empty()) pic = row >= 0 ? &table[static_cast<size_t>(row)] : &table.back();
      }
      return chipModelFor(d, pic);
    }
    return std::nullopt;
  };
}

}  // namespace rz
