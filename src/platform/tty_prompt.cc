/*
 * Asks a question on the controlling terminal and reads the reply byte by byte. The wait is cut
 * into short polls so that the stop flag is noticed while nobody types. One descriptor, closed by
 * the destructor, serves both directions.
 */
#include "platform/tty_prompt.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace rz {
namespace {

// A write may take only part of the text, so the rest goes out in further rounds; an error other
// than EINTR ends it silently.
void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

constexpr size_t kLongestAnswer = 256;

}  // namespace

std::unique_ptr<TerminalPrompt> TerminalPrompt::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!::isatty(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TerminalPrompt>(new TerminalPrompt(fd));
}

TerminalPrompt::~TerminalPrompt() { ::close(fd_); }

void TerminalPrompt::say(std::string_view text) {
  writeAll(fd_, text);
  writeAll(fd_, "\n");
}

TerminalPrompt::Answer TerminalPrompt::ask(std::string_view prompt, const std::atomic<bool>& stop) {
  // What was typed ahead during a chip is no answer to this question.
  ::tcflush(fd_, TCIFLUSH);
  writeAll(fd_, prompt);
  writeAll(fd_, " ");
  std::string line;
  for (;;) {
    if (stop.load()) return Answer::Stopped;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return Answer::Quit;
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd_, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Answer::Quit;
    if (c == '\n' || c == '\r') break;
    // Characters past the limit are read but not kept, so an overlong line is still consumed up to
    // its end.
    if (line.size() < kLongestAnswer) line.push_back(c);
  }
  // For "  q " first and last are both 2, which leaves "q"; a blank line finds npos, becomes an
  // empty word and answers Go.
  const size_t first = line.find_first_not_of(" \t");
  const size_t last = line.find_last_not_of(" \t");
  const std::string word = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
  return word == "q" || word == "Q" ? Answer::Quit : Answer::Go;
}

}  // namespace rz
