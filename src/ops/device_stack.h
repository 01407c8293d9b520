// The device side of a program, wired together: the link to the programmer,
// the buffer store, the image files, the parameter tables, the operations and
// the logic devices with the maps of the PAL and PLM devices. The full-screen
// program and the batch runner each hold one over their own UI port.
#pragma once
#include <cstdint>
#include <functional>

#include "buffer/buffer_store.h"
#include "buffer/image_files.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "logic/pal_editor.h"
#include "logic/plm_editor.h"
#include "ops/logic_bridge.h"
#include "ops/operations.h"
#include "ops/parameters.h"

namespace rz {

class OpsUi;
class PortOpener;
class TickClock;
struct DeviceRecord;
struct DeviceState;
struct Edition;
struct Settings;

class DeviceStack {
 public:
  // `row` answers the device table's row of the current device.
  DeviceStack(Settings& settings, DeviceState& dev, TickClock& clock, PortOpener& ports, OpsUi& ui,
              const Edition& edition, Operations::CurrentRow row);
  DeviceStack(const DeviceStack&) = delete;
  DeviceStack& operator=(const DeviceStack&) = delete;

  Link link;
  BufferStore buffer;
  ImageFiles files;
  ParamStore params;
  Operations ops;
  LogicBridge logicBridge;
  LogicDevices logic;
  PalArray palArray;
  PlmArray plmArray;

 private:
  int buildParameterBlock(uint8_t* out);

  DeviceState& dev_;
  Operations::CurrentRow row_;
};

}  // namespace rz
