// Where the PAL and PLM listings go: the text of a running print job, its
// progress, and the user's answers between the lines. The print command binds
// it to its output stream and window; tests bind it to a string.
#pragma once
#include <string_view>

namespace rz {

class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // Text as it stands, line feeds included.
  virtual void printText(std::string_view text) = 0;
  // `ch` written `count` times.
  virtual void printRepeat(char ch, int count) = 0;
  // Asked before each term: true when a key was pressed, which ends the
  // listing (the sink closes its window or progress box then).
  virtual bool stopRequested() = 0;
  // A listing with progress sets the bar to the share done, 0 to 100.
  virtual void progressBar(int percent) = 0;
  // A listing without progress (on the screen) waits for a key at its end.
  virtual void awaitKey() = 0;
};

}  // namespace rz
