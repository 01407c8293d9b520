/*
 * Rings the terminal bell once per tune, tracking when a real speaker would fall silent.
 */
#include "platform/bell_speaker.h"

#include <algorithm>

namespace rz {

BellSpeaker::BellSpeaker(ByteSink& out, std::function<uint64_t()> nowMs) : out_(out), nowMs_(std::move(nowMs)) {}

void BellSpeaker::tone(int hertz, int milliseconds) {
  if (hertz <= 0 || milliseconds <= 0) return;
  uint64_t now = nowMs_();
  uint64_t start = now;
  // Two 100 ms tones at 0 and 10 end at 200, so a third at 250 still rings nothing.
  if (sounded_ && now <= tuneEnd_ + kTuneGapMs) {
    start = std::max(now, tuneEnd_);  // this note follows the previous one
  } else {
    out_.write("\a");
    sounded_ = true;
  }
  tuneEnd_ = start + static_cast<uint64_t>(milliseconds);
}

}  // namespace rz
