#pragma once
#include <functional>
#include <string>

#include "platform/platform.h"

namespace rz {

// Test double: a fixed program directory, no program file unless a test gives
// one; shell runs are counted, and a test can act in place of the shell
// (change files, the current directory...).
class FakeHost : public HostServices {
 public:
  explicit FakeHost(std::string programDirectory = "/opt/rezoz/") : directory_(std::move(programDirectory)) {}
  std::string programDirectory() override { return directory_; }
  std::string programFile() override { return programFile_; }
  void runShell() override {
    ++shellRuns;
    if (duringShell) duringShell();
  }
  void setProgramDirectory(std::string d) { directory_ = std::move(d); }
  void setProgramFile(std::string f) { programFile_ = std::move(f); }

  int shellRuns = 0;
  std::function<void()> duringShell;

 private:
  std::string directory_;
  std::string programFile_;
};

}  // namespace rz
