// Where terminal output goes: the real terminal descriptor, or a recording
// in tests and benchmarks.
#pragma once
#include <string>
#include <string_view>

namespace rz {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // One call per frame or control sequence; the real sink issues one write().
  virtual void write(std::string_view bytes) = 0;
};

class RecordingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    all.append(bytes);
    last.assign(bytes);
    ++writes;
  }
  std::string all;   // everything written so far
  std::string last;  // the bytes of the last write
  int writes = 0;
};

}  // namespace rz
