// The 27C256 parameter block that the link targets and their seeds load: a
// length byte and 23 bytes, as the parameter builder makes it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "link/link.h"

namespace rz::fuzz {

inline void use27C256Parameters(Link& link) {
  link.setParameterBlockBuilder([](uint8_t* out) {
    constexpr uint8_t kBlock[] = {0x17, '2',  '7',  '2',  '5',  '6',  ' ',  ' ',  ' ',  ' ',  ' ',  0x02,
                                  0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00};
    std::copy(std::begin(kBlock), std::end(kBlock), out);
    return static_cast<int>(sizeof kBlock) - 1;
  });
}

}  // namespace rz::fuzz
