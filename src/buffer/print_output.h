// The output of a print job. Every listing (the buffer's, and the logic
// devices' own) writes through printOut and printRepeat; where it goes (the
// print command, a file, the screen) is the PrintSink behind it. Output is
// handed on a line at a time.
#pragma once
#include <string>
#include <string_view>

namespace rz {

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Takes the next bytes of the listing; false once the target has failed or
  // the user stopped it, after which nothing more is taken.
  virtual bool write(std::string_view bytes) = 0;
};

class PrintOutput {
 public:
  explicit PrintOutput(PrintSink& sink) : sink_(sink) {}
  PrintOutput(const PrintOutput&) = delete;
  PrintOutput& operator=(const PrintOutput&) = delete;

  // Formatted text; the format is always one of the program's own.
  void printOut(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // `character` `count` times.
  void printRepeat(char character, int count);
  // Hands on what is held back (the job calls it at its end).
  void flush();
  // Everything so far was taken by the target.
  bool good() const { return good_; }

 private:
  void put(std::string_view bytes);

  PrintSink& sink_;
  std::string pending_;
  bool good_ = true;
};

}  // namespace rz
