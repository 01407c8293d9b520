// A file that hands out numbers one by one, to any number of processes and
// threads at once: each number goes to one taker only, and is gone from the
// file (synced to the disk) before the taker uses it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rz {

struct CounterTake {
  enum class Status {
    Taken,      // `number` is the taker's; the file holds number + 1
    Refused,    // `accept` turned `number` down; the file is unchanged
    Malformed,  // the file holds no decimal number (or the last one was given)
    Failed,     // the system refused; `reason` in its words
  };
  Status status = Status::Failed;
  uint64_t number = 0;
  std::string reason;
};

// Takes the next number of the counter `path`: one line of decimal text, or
// `start` while the file does not exist. An exclusive lock on `path`.lock
// serialises the takers; `accept` is asked under the lock whether the
// number may be taken, and the file is then replaced atomically by one
// holding the next number, synced with its directory, before the lock goes.
CounterTake takeCounterNumber(const std::string& path, uint64_t start, const std::function<bool(uint64_t)>& accept);

}  // namespace rz
