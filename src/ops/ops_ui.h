// What the device operations show and ask, beyond the back end's UiPort:
// the completion beep, the key warnings, Compare's difference list, the
// identification and the boxes of the logic devices. The full-screen program draws its windows (ScreenOpsUi);
// a runner without the screen can answer with plain lines.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "logic/logic_ports.h"
#include "ports/ui_port.h"

namespace rz {

// One window of Compare's difference list.
struct DifferencePage {
  uint32_t total = 0;                    // differences found so far
  std::string_view heading;              // "%lu difference's:" with the total; empty on the final page
  std::span<const std::string> entries;  // one line per difference
  std::string_view closing;              // "Press key for more; ESC - cancel", or the final page's total
  bool first = false;                    // the operation's first page: it sounds the error tune
  bool final = false;
  bool hexadecimal = false, words = false;  // how the entries are written
};

class OpsUi : public UiPort {
 public:
  // The completion signal of an operation that went through.
  virtual void beep() = 0;
  // A warning with two lines answered by one key; true for Yes.
  virtual bool warningQuestion(std::string_view title, std::string_view first, std::string_view second) = 0;
  // Shows one page and waits for the user; false when the user asked to stop
  // the listing (Esc).
  virtual bool showDifferences(const DifferencePage& page) = 0;
  // The chip's identification, one text per line of its window; waits for a
  // key.
  virtual void showIdentification(std::string_view title, std::span<const std::string> lines) = 0;
  // A box in the colours of `kind`, silent, with a title on its frame (may
  // be empty) and `width` columns inside (0: as wide as its lines need);
  // waits for one key, closes and returns the key.
  virtual uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) = 0;
};

}  // namespace rz
