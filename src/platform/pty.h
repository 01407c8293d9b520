// A pseudo-terminal served from its master side, so that a program on the
// slave side (the link driver through termios) talks to a peer in this process
// exactly as to a serial device.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rz {

// The peer behind the pseudo-terminal.
class ByteServer {
 public:
  virtual ~ByteServer() = default;
  // Bytes the slave side has written.
  virtual void onBytes(const uint8_t* data, size_t count) = 0;
  // Moves up to `max` bytes of the peer's answer into `out`; returns how many.
  virtual size_t takeOutput(uint8_t* out, size_t max) = 0;
  // Nanoseconds until takeOutput() should be asked again while nothing comes
  // in (a paced peer: its next byte is due), or -1 when it waits for input.
  virtual int64_t nextEventInNs() { return -1; }
  // How many more bytes it takes now; what the slave side writes beyond that
  // waits in the pseudo-terminal.
  virtual size_t inputRoom() { return SIZE_MAX; }
};

class PtyMaster {
 public:
  // Opens a new pseudo-terminal; nullptr with `reason` set on failure.
  static std::unique_ptr<PtyMaster> open(std::string& reason);
  ~PtyMaster();
  PtyMaster(const PtyMaster&) = delete;
  PtyMaster& operator=(const PtyMaster&) = delete;

  // Path of the slave side, such as /dev/pts/7.
  const std::string& slavePath() const { return slavePath_; }
  // The line rate the slave side has set (0 when unknown).
  int slaveBaud() const;

  // Runs the peer until `stop` is set (checked at least every 50 ms) or the
  // pseudo-terminal fails. The slave side is kept open here as well, so the
  // line stays up between programs that open and close it. Output is written
  // as soon as the peer has it and the wait for its next due byte is kept to
  // the nanosecond, so a paced peer keeps the line's rate.
  void serve(ByteServer& server, const std::atomic<bool>& stop);

 private:
  PtyMaster(int master, int slave, std::string path) : master_(master), slave_(slave), slavePath_(std::move(path)) {}
  int master_;
  int slave_;
  std::string slavePath_;
};

// Sets `stop` on SIGINT and SIGTERM (with `hangUps` also on SIGPIPE, whose
// writes then fail with EPIPE, and on SIGHUP unless it is ignored, as nohup
// leaves it), and does nothing else there,
// so a serve loop ends and its owner can finish its work. One flag for the
// process.
void stopOnTermination(std::atomic<bool>& stop, bool hangUps = false);

}  // namespace rz
