#pragma once
#include <cstdint>

namespace rz {

// CLOCK_MONOTONIC in nanoseconds and milliseconds.
uint64_t monotonicNs();
inline uint64_t monotonicMs() { return monotonicNs() / 1000000; }

}  // namespace rz
