// A PAL16L8 design with two test vectors, as a design tool writes it: pin 19
// is /(2 & 3), always enabled; the other outputs never are.
#pragma once
#include <string>

namespace rz::test {

inline std::string pal16l8Design() {
  std::string fields = "QP20*QF2048*QV2*F0*L0 " + std::string(32, '1') + "*L32 01110111111111111111111111111111*";
  fields += "V0001 C11000000N0XXXXXXXLN*\r\nV0002 010000000N0XXXXXXXHN*\r\n";
  return "\x02"
         "PAL16L8 design*\r\n" +
         fields +
         "\x03"
         "0000\r\n";
}

}  // namespace rz::test
