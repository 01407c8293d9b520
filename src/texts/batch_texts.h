// User texts of rezoz-batch, the programmer driven from the shell. "%s"
// stands for the word the text names (an option, a value, a file).
#pragma once

namespace rz {

struct BatchTexts {
  const char* usage;          // the --help text, lines ending in '\n'
  const char* tryHelp;        // the hint after a usage error
  const char* unknownOption;  // option
  const char* missingValue;   // option
  const char* badValue;       // option, then the value
  const char* secondFile;     // the second FILE named
  const char* nothingToRun;
  const char* cantOpen;  // file, then the system's reason
  // A confirmation the run answered by itself: the question, then yes or no.
  const char* answeredYes;
  const char* answeredNo;
  const char* interrupted;
  const char* logFailed;  // log file, then the system's reason
  const char* noDevices;  // pattern: --list found nothing
  // The production bench.
  const char* needsOption;  // option, then the option it needs
  const char* conflict;     // option, then the one it cannot go with
  const char* loopNeedsTerminal;
  const char* serialTaken;       // number
  const char* serialTooWide;     // number, then the width in bytes
  const char* serialOutside;     // address, then the device's size
  const char* serialFileBad;     // file: holds no number
  const char* serialFileFailed;  // file, then the system's reason
  const char* nextChip;
  const char* chipsCounted;  // chips, passed, failed
  const char* gangAborted;   // the ports, comma-separated
  const char* noPorts;
  const char* probeFound;  // programmer serial number, then firmware text
  const char* probeNone;
  const char* probeHeld;
  const char* latencySlow;    // milliseconds, the command as root, the udev rule
  const char* noVectors;      // the vectors line without test vectors loaded
  const char* vectorsFailed;  // the number of failing vectors
};

extern const BatchTexts kBatchTextsEn;
extern const BatchTexts kBatchTextsRu;

}  // namespace rz
