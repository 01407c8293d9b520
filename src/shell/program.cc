/*
 * Builds everything a session on the real terminal needs, runs the app and takes it all down
 * again. The simulator, its pacing, the ports and the wakeup descriptors are built before the
 * terminal, and the app last, so destruction runs the other way. A missing terminal or exhausted
 * memory ends in exit status 1 instead of an exception.
 */
#include "shell/program.h"

#include <cstdio>
#include <memory>
#include <new>

#include "core/keys.h"
#include "platform/codepage.h"
#include "platform/host.h"
#include "platform/serial.h"
#include "platform/terminal.h"
#include "platform/terminal_platform.h"
#include "platform/wakeup_fds.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "texts/edition.h"
#include "texts/link_texts.h"
#include "texts/shell_texts.h"

namespace rz {
namespace {

// The one fatal path of the start-up: "REZOZ: %s" and exit status 1, with the
// terminal already given back.
int fatal(const Edition& edition, const char* text) {
  char line[160];
  // Text beyond 159 characters is cut here, before the conversion to UTF-8.
  std::snprintf(line, sizeof line, edition.link->fatalFormat, text);
  std::string shown = toUtf8(edition.codePage, line);
  std::fprintf(stdout, "%s\n", shown.c_str());
  std::fflush(stdout);
  return 1;
}

}  // namespace

int runProgram(const Edition& edition, int argc, char** argv) {
  prepareProcess();
  const char* programPath = argc > 0 && argv[0] != nullptr ? argv[0] : "rezoz";
  try {
    // REZOZ_COMn=sim puts the built-in simulator on that port.
    ProgrammerSim sim(deviceTableResolver());
    LinePace pace;
    DevicePortOpener ports(simPortFactory(sim, &pace));
    WakeupDescriptors wakeups;
    std::unique_ptr<TerminalPlatform> terminal;
    // Handled apart from the outer catch: there is no terminal to restore yet, so the message goes
    // straight to stderr.
    try {
      terminal = std::make_unique<TerminalPlatform>(*edition.platform, edition.codePage, ports, &wakeups);
    } catch (const TerminalUnavailable& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    pace.wakeThrough(&terminal->clock());
    Platform platform = terminal->platform();
    auto app = std::make_unique<App>(platform, edition, programPath);
    // The selected device is the chip in the simulator's socket.
    sim.setSocketHint([&app] { return std::string(app && app->dev.dev_name ? app->dev.dev_name : ""); });
    app->setWakeups(&wakeups);
    app->link().setBeforeExit([&] { terminal->restoreTerminal(); });
    terminal->setTerminationHook([&](int) { app->releaseWorkFiles(); });
    terminal->setQuitKey(key::AltX, [&] { app->closeDown(); });
    int status = app->run();
    // The app goes first, while the terminal used by its exit hook still exists; the socket hint
    // tests for the null left here.
    app.reset();
    // The pace holds the address of the terminal's clock, so it must let go before the terminal is
    // destroyed.
    pace.wakeThrough(nullptr);
    terminal.reset();
    return status;
  } catch (const std::bad_alloc&) {
    return fatal(edition, edition.shell->noMemory);
  }
}

}  // namespace rz
