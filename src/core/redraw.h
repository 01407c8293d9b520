// Refresh requests: any part may set bits of the program's redraw flags; the
// main loop's refresh step acts on them and the redraws clear them.
#pragma once
#include <cstdint>

namespace rz {

inline constexpr uint16_t editorShown = 0x01;
inline constexpr uint16_t dataChanged = 0x02;
inline constexpr uint16_t editorLayoutChanged = 0x04;
inline constexpr uint16_t fileNameChanged = 0x08;
inline constexpr uint16_t deviceChanged = 0x10;

}  // namespace rz
