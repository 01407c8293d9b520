// rezoz-batch: the command-file interpreter and the device operations of the
// full-screen programs, run from the shell with plain lines for output.
//
//   int status = runBatch(argc, argv);  // 0 ran to the end, 1 aborted, 2 usage or set-up error
//
// A run reads rezoz.cfg and rezoz.par as the programs do (the current
// directory, beside the program, the data directory) and never writes them.
#pragma once
#include <atomic>
#include <cstdio>
#include <string>

#include "batch/batch_options.h"

namespace rz {

struct Edition;
class LineSink;

// Exit statuses.
inline constexpr int kBatchDone = 0;
inline constexpr int kBatchAborted = 1;
inline constexpr int kBatchUsage = 2;

struct BatchEnvironment {
  std::string programPath;  // argv[0]: its directory is where data files are looked for
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progressBar = false;  // the error stream is a terminal
  // One programmer of a gang: where its lines go, and its port's name there.
  LineSink* sink = nullptr;
  std::string portName{};
  bool gang = false;
  const std::atomic<bool>* stop = nullptr;  // set to interrupt the run; none: never
};

// Runs what the options ask for with the edition's texts.
int runBatch(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env);

// The program: options from argv, Ctrl-C and SIGTERM interrupt the run.
int batchMain(int argc, char** argv);

}  // namespace rz
