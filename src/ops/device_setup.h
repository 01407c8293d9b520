// Device set-up: turns the selected device row into the current-device state
// that the buffer store, the files, the editors and the operations read.
#pragma once
#include <cstdint>
#include <string>

namespace rz {

struct DeviceRecord;
struct DeviceState;
struct Settings;
struct OpsTexts;
class BufferStore;
class LogicDevices;
class UiPort;

// Returns -1 when the fuse-map store could not be had (after "No enough
// Memory ! (%ld byte)"), otherwise the pld_ident_capable flag. `logic`, when
// given, takes its share: the fuse-map store, the fuse geometry and the end
// of the last file's test vectors.
int device_setup(const DeviceRecord& row, DeviceState& dev, Settings& settings, BufferStore& buffer, UiPort& ui,
                 const OpsTexts& texts, LogicDevices* logic = nullptr);

// "No enough Memory ! (%ld byte)" for the fuse-map store of a device of
// `devSize` bytes.
std::string noFuseMemoryText(const OpsTexts& texts, uint32_t devSize);

}  // namespace rz
