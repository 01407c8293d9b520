#pragma once
#include <cstdint>

namespace rz {

// The PC speaker. On a terminal a tone is the bell; the test double records.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int hertz, int milliseconds) = 0;
};

}  // namespace rz
