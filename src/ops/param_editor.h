#pragma once

namespace rz {

class Tui;
class ParamStore;
struct DeviceState;
struct ParamsTexts;

// The "Programming Parameters" window for the current device's table.
void param_editor(Tui& tui, ParamStore& params, const DeviceState& dev, const ParamsTexts& texts);

}  // namespace rz
