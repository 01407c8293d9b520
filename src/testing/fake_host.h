#pragma once
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/platform.h"

namespace rz {

// Test double: a fixed program directory, no program file unless a test gives
// one; shell runs are counted with the interpreter they would start and the
// message they show, and a test can act in place of the shell (change files,
// the current directory...) or have none start. The printer is the real one
// (PATH decides).
class FakeHost : public HostServices {
 public:
  explicit FakeHost(std::string programDirectory = "/opt/rezoz/") : directory_(std::move(programDirectory)) {}
  std::string programDirectory() override { return directory_; }
  std::string programFile() override { return programFile_; }
  std::optional<std::string> runShell(std::string_view message) override {
    shellInterpreter = shellCandidates(std::getenv("COMSPEC"), std::getenv("SHELL")).front();
    if (!shellStarts) return shellInterpreter;
    ++shellRuns;
    shellMessage = message;
    if (duringShell) duringShell();
    return std::nullopt;
  }
  void setProgramDirectory(std::string d) { directory_ = std::move(d); }
  void setProgramFile(std::string f) { programFile_ = std::move(f); }

  int shellRuns = 0;
  std::string shellMessage;
  std::string shellInterpreter;
  std::function<void()> duringShell;
  bool shellStarts = true;

 private:
  std::string directory_;
  std::string programFile_;
};

}  // namespace rz
