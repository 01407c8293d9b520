// The PC speaker on a terminal: the bell. A tune (tones that follow each
// other without a pause, such as the three-note error tune) rings one bell.
// Tones do not block: the bell has no pitch or length to wait for.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/byte_sink.h"
#include "platform/speaker.h"

namespace rz {

class BellSpeaker : public Speaker {
 public:
  // A tone that starts within this time of the previous tone's end belongs
  // to the same tune.
  static constexpr uint64_t kTuneGapMs = 50;

  BellSpeaker(ByteSink& out, std::function<uint64_t()> nowMs);
  void tone(int hertz, int milliseconds) override;

 private:
  ByteSink& out_;
  std::function<uint64_t()> nowMs_;
  bool sounded_ = false;
  uint64_t tuneEnd_ = 0;  // when the tune would have finished on a speaker
};

}  // namespace rz
