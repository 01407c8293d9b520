#pragma once
#include <vector>

#include "platform/speaker.h"

namespace rz {

// Test double: keeps every tone in order.
class RecordingSpeaker : public Speaker {
 public:
  struct Tone {
    int hertz;
    int milliseconds;
    friend bool operator==(const Tone&, const Tone&) = default;
  };
  void tone(int hertz, int milliseconds) override { tones.push_back({hertz, milliseconds}); }
  std::vector<Tone> tones;
};

}  // namespace rz
