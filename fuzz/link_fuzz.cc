// The link's answer and data-frame readers fed whatever a peer may send: a
// programmer's answers cut short, noise, escapes in odd places, a flood that
// overruns the receive ring. Every call ends (time-outs run on a fake clock),
// stays inside its buffer (each is exactly as long as the call was told) and
// returns one of its documented results.
//
// Input: 5 steering bytes, then the peer's bytes (see PeerPort).
//   0  the call (see kCalls)
//   1  bits 0-2 retry index, 3-5 answer time-out index, 6 BIOS mode,
//      7 the line stops taking bytes after [3] of them
//   2  count - 1 for the block calls; the time-out of a bare answer wait
//   3  see bit 7 of [1]
//   4  low 4 bits: peer bytes the port has ready at each poll, minus 1;
//      bit 4: an eager peer
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/device_state.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "link/link.h"
#include "parameter_block.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "ports/ui_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/link_texts.h"

namespace {

using rz::fuzz::Steering;

// The programmer's side of the line: what it is sent is counted and dropped;
// what it sends are the fuzz bytes, a few at each poll. A well-behaved peer
// answers each frame: its bytes come as answers, each in pieces of a length
// byte and that many bytes (a piece of 255 goes on in the next one), an
// answer released once the program has sent something and then polls without
// sending. An eager peer sends every byte whenever it is polled.
class PeerPort : public rz::SerialPort {
 public:
  PeerPort(const uint8_t* bytes, size_t size, size_t per_poll, bool eager, long write_limit)
      : bytes_(bytes), size_(size), per_poll_(per_poll), eager_(eager), write_limit_(write_limit) {}
  void setSpeed(int) override {}
  void setBreak(bool) override {}
  void setModemLines(bool, bool) override {}
  bool writeByte(uint8_t) override {
    sending_ = true;
    asked_ = true;
    return write_limit_ < 0 || written_++ < write_limit_;
  }
  size_t drain(uint8_t* out, size_t max) override {
    if (eager_) {
      answer_ = size_ - pos_;
    } else if (sending_) {
      sending_ = false;  // still listening
      return 0;
    } else if (answer_ == 0 && (asked_ || goes_on_) && pos_ < size_) {
      asked_ = false;
      const size_t length = bytes_[pos_++];
      goes_on_ = length == 255;
      answer_ = std::min(length, size_ - pos_);
    }
    const size_t n = std::min({max, per_poll_, answer_});
    std::copy_n(bytes_ + pos_, n, out);
    pos_ += n;
    answer_ -= n;
    return n;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t pos_ = 0;
  size_t answer_ = 0;  // bytes of the current answer not yet sent
  size_t per_poll_;
  bool eager_;
  bool sending_ = false;
  bool asked_ = false;
  bool goes_on_ = false;  // the answer has another piece
  long write_limit_;
  long written_ = 0;
};

class PeerOpener : public rz::PortOpener {
 public:
  explicit PeerOpener(std::unique_ptr<PeerPort> port) : port_(std::move(port)) {}
  std::unique_ptr<rz::SerialPort> open(int, Failure& error) override {
    error = {};
    return std::move(port_);
  }

 private:
  std::unique_ptr<PeerPort> port_;
};

bool answer_or_timeout(int16_t r) { return r >= -1 && r <= 0xFF; }

enum Call : uint8_t { WaitAnswer, ReceiveData, Identify, ReadBlock, WriteBlock, BlankCheck, Vector, Detect, kCalls };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Steering in(data, size);
  const auto call = static_cast<Call>(in.byte() % kCalls);
  const uint8_t line = in.byte();
  const int count = in.byte() + 1;
  const uint8_t write_limit = in.byte();
  const uint8_t peer = in.byte();
  const size_t per_poll = (peer & 15) + 1;

  rz::Settings settings;
  settings.retry_index = line & 7;
  settings.answer_timeout_index = (line >> 3) & 7;
  settings.link_bios_mode = (line >> 6) & 1;
  settings.link_speed_code = settings.link_bios_mode ? 7 : 11;
  rz::FakeClock clock(1000000);  // a tick per idle turn: time-outs stay cheap
  PeerOpener opener(std::make_unique<PeerPort>(in.rest(), in.rest_size(), per_poll, (peer & 16) != 0,
                                               (line & 0x80) ? long{write_limit} : -1L));
  rz::RecordingUi ui;
  rz::DeviceState device;
  rz::Link link(settings, clock, opener, ui, rz::kLinkTextsEn, device);
  rz::fuzz::use27C256Parameters(link);
  link.driver().link_port_init();

  // Exactly `count` bytes, so that a write past the end is caught.
  std::vector<uint8_t> buffer(static_cast<size_t>(count));
  std::vector<uint8_t> out(static_cast<size_t>(count), 0x0F);
  int16_t r = 0;
  switch (call) {
    case WaitAnswer:
      r = link.link_wait_answer(count);
      RZ_FUZZ_CHECK(answer_or_timeout(r));
      break;
    case ReceiveData:
      r = link.link_receive_data(buffer.data(), count, rz::kDataByteTicks);
      RZ_FUZZ_CHECK(answer_or_timeout(r) || r == rz::kDataOverload);
      break;
    case Identify:
      r = link.link_identify(buffer.data(), count);
      RZ_FUZZ_CHECK(r == 0 || r == -1);
      break;
    case ReadBlock:
      r = link.link_read_block(buffer.data(), count);
      RZ_FUZZ_CHECK(r == 0 || r == -1 || r == rz::ANS_OVERLOAD);
      break;
    case WriteBlock:
      r = link.link_write_block(out.data(), count);
      RZ_FUZZ_CHECK(r == 0 || r == -1 || r == rz::ANS_WRITE_FAILED || r == rz::ANS_NOT_CLEAR || r == rz::ANS_OVERLOAD);
      break;
    case BlankCheck:
      r = link.link_blank_check();
      RZ_FUZZ_CHECK(r == 0 || r == 1 || r == -1 || r == rz::ANS_OVERLOAD);
      break;
    case Vector:
      r = link.link_vector(out.data(), buffer.data(), count, static_cast<uint8_t>(count));
      RZ_FUZZ_CHECK(r == 0 || r == -1 || r == rz::ANS_OVERLOAD);
      break;
    case Detect: {
      rz::CellScreen screen;
      link.detect_programmer(screen);
      const rz::ProgrammerIdent& id = link.ident();
      RZ_FUZZ_CHECK(id.firmwareText().size() <= 13);
      RZ_FUZZ_CHECK(id.serialText().size() <= 14);
      // The field on the menu bar is filled from its column to the screen's edge at most.
      for (int col = 57; col < 79; ++col) RZ_FUZZ_CHECK(screen.at(col, 0).ch != 0);
      break;
    }
    case kCalls:
      break;
  }
  return 0;
}
