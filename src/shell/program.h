#pragma once

namespace rz {
struct Edition;

// Runs the program on the real terminal; returns the exit status.
int runProgram(const Edition& edition, int argc, char** argv);

}  // namespace rz
