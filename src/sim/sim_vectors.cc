// Test vectors against the chip in the socket: PAL and GAL logic is worked
// out from the programmed fuses; other chips answer what they were sent.
#include <algorithm>
#include <cstring>

#include "core/device_state.h"
#include "core/device_table.h"
#include "logic/fuse_map.h"
#include "sim/pal_logic.h"
#include "sim/programmer_sim.h"

namespace rz {
namespace {

const DeviceRecord* rowNamed(std::string_view name) {
  for (const DeviceRecord& d : deviceTable()) {
    if (d.name != nullptr && name == d.name) return &d;
  }
  return nullptr;
}

bool isSimulated(std::string_view name) {
  for (const char* n : simulatedLogicDevices()) {
    if (name == n) return true;
  }
  return false;
}

int readFuse(const void* context, uint32_t n) {
  return const_cast<FuseMap*>(static_cast<const FuseMap*>(context))->testFuse(n);
}

// Two sends of one vector differ only in its clock condition, one pin
// stepping between 0 and 1; anything else is a new vector.
bool sameVectorClocked(const std::vector<uint8_t>& last, const uint8_t* sent, int count) {
  if (last.size() != static_cast<size_t>(count)) return false;
  int changed = 0;
  for (int i = 0; i < count; ++i) {
    if (last[static_cast<size_t>(i)] == sent[i]) continue;
    const bool bits = (sent[i] == '0' || sent[i] == '1') &&
                      (last[static_cast<size_t>(i)] == '0' || last[static_cast<size_t>(i)] == '1');
    if (!bits || ++changed > 1) return false;
  }
  return changed == 1;
}

}  // namespace

std::string ProgrammerSim::logicDevice() const {
  if (!chip_) return {};
  if (socketHint_) {
    const std::string hint = socketHint_();
    const DeviceRecord* d = rowNamed(hint);
    if (d != nullptr && d->parameterKey != nullptr && chip_->key == d->parameterKey)
      return isSimulated(hint) ? hint : std::string{};
  }
  return isSimulated(chip_->name) ? chip_->name : std::string{};
}

std::vector<uint8_t> ProgrammerSim::answerVector(uint8_t flags, const uint8_t* sent, int count) {
  std::vector<uint8_t> response(sent, sent + count);
  // Flag 1 marks the first vector of a run: power comes on, unless this is
  // the same vector again with its clock stepped.
  const bool powerUp =
      !logic_ || ((flags & 1) && !((lastVectorFlags_ & 1) && sameVectorClocked(lastVector_, sent, count)));
  lastVector_.assign(sent, sent + count);
  lastVectorFlags_ = flags;
  if (powerUp) {
    logic_.reset();
    const std::string name = logicDevice();
    const DeviceRecord* d = name.empty() ? nullptr : rowNamed(name);
    ChipState* st = chipState();
    if (d != nullptr && st != nullptr) {
      DeviceState dev;
      dev.dev_name = d->name;
      dev.dev_size = d->imageSize;
      dev.blank_value = d->blankOnes() ? 0xFF : 0x00;
      dev.setKind(d->kind);
      FuseMap map;
      if (map.prepareStore(dev)) {
        map.setUpFuseMap(dev);
        if (map.statePlane() != nullptr) {
          std::memcpy(map.statePlane(), st->cells.data(), std::min<size_t>(map.planeSize(), st->cells.size()));
          if (auto arch = decodePal(name, readFuse, &map)) logic_ = std::make_unique<PalChip>(std::move(arch));
        }
      }
    }
  }
  if (logic_) logic_->apply(sent, response.data(), count);
  return response;
}

}  // namespace rz
