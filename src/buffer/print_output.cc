/*
 * Collects formatted text and character runs in one pending buffer and hands it all to the sink
 * once a newline arrives or 4096 bytes are held. After the sink's first refusal, later output is
 * still accepted but dropped at the next flush.
 */
#include "buffer/print_output.h"

#include <cstdarg>
#include <cstdio>

namespace rz {
namespace {
constexpr size_t kHandOn = 4096;  // also without a line end
}

void PrintOutput::printOut(const char* format, ...) {
  char text[256];
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // A result of 256 or more means the text was cut, so it is formatted again from the copied
  // argument list, the first being used up.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof text) {
    put(std::string_view(text, static_cast<size_t>(n)));
  } else if (n > 0) {
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(longer.data(), longer.size(), format, again);
    longer.pop_back();
    put(longer);
  }
  va_end(again);
}

void PrintOutput::printRepeat(char character, int count) {
  while (count > 0) {
    const int n = count < static_cast<int>(kHandOn) ? count : static_cast<int>(kHandOn);
    pending_.append(static_cast<size_t>(n), character);
    count -= n;
    if (character == '\n' || pending_.size() >= kHandOn) flush();
  }
}

void PrintOutput::put(std::string_view bytes) {
  pending_.append(bytes);
  if (bytes.find('\n') != std::string_view::npos || pending_.size() >= kHandOn) flush();
}

void PrintOutput::flush() {
  if (pending_.empty()) return;
  if (good_) good_ = sink_.write(pending_);
  pending_.clear();
}

}  // namespace rz
