// The key decoder on whatever a terminal may send, in both code pages. Keys
// stay inside the key-code space, the mouse on the screen; how the terminal
// splits its bytes into reads changes nothing; after a pause nothing is left
// waiting.
//
// Input: 1 steering byte (bit 0: code page 866, else 437), then chunks, each
// a header byte and its bytes: low 6 bits the length, bit 6 a pause of more
// than the Esc time after the chunk.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"

namespace {

using rz::InputEvent;
using rz::KeyDecoder;

constexpr uint64_t kPause = KeyDecoder::kEscPauseMs + 10;

struct Chunk {
  std::string bytes;
  bool pause_after;
};

bool same(const InputEvent& a, const InputEvent& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == InputEvent::Kind::Key) return a.key == b.key;
  return a.mouse.col == b.mouse.col && a.mouse.row == b.mouse.row && a.mouse.left == b.mouse.left &&
         a.mouse.right == b.mouse.right;
}

void take(KeyDecoder& d, std::vector<InputEvent>& events) {
  for (InputEvent e; d.next(e);) events.push_back(e);
}

// Feeds the chunks a millisecond apart, polling after each read as the
// terminal does; a pause lets the Esc time run out. Ends with a pause.
std::vector<InputEvent> decode(int code_page, const std::vector<Chunk>& chunks) {
  KeyDecoder d(code_page);
  std::vector<InputEvent> events;
  uint64_t now = 1000;
  for (const Chunk& c : chunks) {
    d.feed(c.bytes, now);
    d.expire(now);
    if (!c.bytes.empty()) ++now;  // a read that brought nothing is no time
    if (c.pause_after) now += kPause;
    if (c.pause_after) d.expire(now);
    take(d, events);
  }
  now += kPause;
  d.expire(now);
  take(d, events);
  RZ_FUZZ_CHECK(!d.waitingForMore());
  return events;
}

// The same bytes with every stretch between two pauses in one read.
std::vector<Chunk> joined(const std::vector<Chunk>& chunks) {
  std::vector<Chunk> out;
  std::string pending;
  for (const Chunk& c : chunks) {
    pending += c.bytes;
    if (c.pause_after) {
      out.push_back({pending, true});
      pending.clear();
    }
  }
  if (!pending.empty()) out.push_back({pending, false});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rz::fuzz::Steering in(data, size);
  const int code_page = (in.byte() & 1) ? 866 : 437;
  std::vector<Chunk> chunks;
  const uint8_t* p = in.rest();
  const uint8_t* const end = p + in.rest_size();
  while (p < end) {
    const uint8_t head = *p++;
    const size_t n = std::min<size_t>(head & 63, static_cast<size_t>(end - p));
    chunks.push_back({std::string(reinterpret_cast<const char*>(p), n), (head & 64) != 0});
    p += n;
  }

  const std::vector<InputEvent> events = decode(code_page, chunks);
  rz::MouseState last;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Key) {
      // A character of the code page, or 0x200 and a scan code.
      RZ_FUZZ_CHECK((e.key >= 1 && e.key <= 0xFF) || (e.key >= 0x201 && e.key <= 0x2FF));
    } else {
      RZ_FUZZ_CHECK(rz::CellScreen::inside(e.mouse.col, e.mouse.row));
      // Only changes of the mouse state are events.
      RZ_FUZZ_CHECK(e.mouse.col != last.col || e.mouse.row != last.row || e.mouse.left != last.left ||
                    e.mouse.right != last.right);
      last = e.mouse;
    }
  }

  const std::vector<InputEvent> whole = decode(code_page, joined(chunks));
  RZ_FUZZ_CHECK(whole.size() == events.size());
  for (size_t i = 0; i < events.size(); ++i) RZ_FUZZ_CHECK(same(events[i], whole[i]));
  return 0;
}
