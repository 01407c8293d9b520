// Device set-up: turns the selected device row into the current-device state
// that the buffer store, the files, the editors and the operations read.
#pragma once

namespace rz {

struct DeviceRecord;
struct DeviceState;
struct Settings;
struct OpsTexts;
class BufferStore;
class UiPort;

// Returns -1 when the fuse-map store could not be had, otherwise the
// pld_ident_capable flag.
int device_setup(const DeviceRecord& row, DeviceState& dev, Settings& settings, BufferStore& buffer, UiPort& ui,
                 const OpsTexts& texts);

}  // namespace rz
