/*
 * Builds the device-side objects over shared settings and device state, then joins them where they
 * depend on each other in both directions. The link, the files and the operations are constructed
 * before the logic subsystem and the array maps, so the constructor body hands them those later
 * objects through setters and callbacks. The callbacks look up the row and the logic type when
 * called, so they follow a change of device.
 */
#include "ops/device_stack.h"

#include <span>

#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "ops/ops_ui.h"
#include "texts/edition.h"

namespace rz {

// Members are built in the header's declaration order, which this list repeats. ops gets its copy
// of row before row_ takes the original by move, so row_ has to stay declared after ops.
DeviceStack::DeviceStack(Settings& settings, DeviceState& dev, TickClock& clock, PortOpener& ports, OpsUi& ui,
                         const Edition& edition, Operations::CurrentRow row)
    : link(settings, clock, ports, ui, *edition.link, dev),
      buffer(dev, settings, link),
      files(buffer, dev, settings, ui, link, *edition.buffer),
      params(*edition.params, ui),
      ops(ui, link, buffer, dev, settings, *edition.ops, *edition.link, row),
      logicBridge(ops, link, ui, settings),
      logic(dev, buffer, {ui, link, logicBridge, logicBridge}, *edition.logic),
      palArray(logic.fuseMap(), dev, logicBridge, logicBridge, *edition.editors),
      plmArray(logic.fuseMap(), logicBridge, logicBridge, *edition.editors),
      dev_(dev),
      row_(std::move(row)) {
  files.set_logic_handler(&logic);
  ops.setLogic(&logic);
  // The PLM words and the array PALs' terms move through their maps.
  ops.setEditorTransfers(
      {.programPlm = [this] { return plmArray.programPlm(); },
       .transferPlm = [this](int mode) { return plmArray.transferPlm(mode); },
       .verifyPlmRead = [this](int attempts, uint32_t& at) { return plmArray.verifyPlmRead(attempts, at); },
       .comparePalArray = [this](int mode) { return palArray.comparePalArray(mode); }});
  link.setParameterBlockBuilder([this](uint8_t* out) { return buildParameterBlock(out); });
  // The blank-check time-out counts the device's cells, whatever view of the
  // buffer an editor shows.
  link.setCellCount([this] {
    // A device of 65536 bytes with 2 bytes per word has 32768 cells. A width of zero or less
    // counts as 1 to avoid dividing by zero.
    const int perWord = bytesPerWord(row_());
    return dev_.dev_size / static_cast<uint32_t>(perWord > 0 ? perWord : 1);
  });
}

// out must have room for kParamBlockSize bytes, since the span is made from the bare pointer
// without a check.
int DeviceStack::buildParameterBlock(uint8_t* out) {
  return params.build_parameter_block(std::span<uint8_t, kParamBlockSize>(out, kParamBlockSize), dev_,
                                      {.parameterKey = row_().parameterKey,
                                       .pldType = logic.pldType(),
                                       .switchFuseLayout = [this](int variant) { logic.switchFuseLayout(variant); }});
}

}  // namespace rz
