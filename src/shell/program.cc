#include "shell/program.h"

#include <cstdio>

#include "texts/edition.h"

namespace rz {

int runProgram(const Edition& edition, int, char**) {
  std::printf("REZOZ (%s edition): the terminal front end is not built yet.\n", edition.id);
  return 1;
}

}  // namespace rz
