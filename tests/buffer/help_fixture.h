// Help databases for the tests, built by the build's own compiler from small
// sources, and the helpers that take them apart.
#pragma once
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "buffer/help_database.h"
#include "buffer_fixture.h"

extern char** environ;

namespace rz::testing {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs rezoz-helpc with `args`; its output goes through files in `dir`.
inline ToolRun runHelpCompiler(const ScratchDirectory& dir, std::vector<std::string> args) {
  args.insert(args.begin(), std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-helpc");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = dir.file(".tool-out"), err = dir.file(".tool-err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ToolRun run;
  pid_t pid = -1;
  int status = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid)
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  run.out = readAll(out);
  run.err = readAll(err);
  return run;
}

// Compiles the sources (file name, UTF-8 text) into `dir`/rezoz.hlp and
// returns its bytes; empty when the compiler refused them (see `run`).
inline std::string compileHelp(const ScratchDirectory& dir,
                               const std::vector<std::pair<std::string, std::string>>& sources,
                               ToolRun* run = nullptr) {
  std::vector<std::string> args = {"-o", dir.file("rezoz.hlp")};
  for (const auto& [name, text] : sources) {
    writeAll(dir.path() / name, text);
    args.push_back(dir.file(name));
  }
  std::filesystem::remove(dir.path() / "rezoz.hlp");
  ToolRun r = runHelpCompiler(dir, args);
  if (run != nullptr) *run = r;
  return r.status == 0 ? readAll(dir.path() / "rezoz.hlp") : std::string();
}

// `program` followed by the database as the build appends it.
inline std::string withAppendedHelp(const std::string& program, const std::string& database) {
  std::string out = program + "\xF6\r\n" + database;
  const uint32_t length = static_cast<uint32_t>(database.size() + 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return out;
}

// Where the blocks of a database start: the "Sa", "Ka" and "Ca" tags.
struct HelpLayout {
  size_t dictionary, index, topics;
};
inline uint16_t le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
inline HelpLayout helpLayout(const std::string& db) {
  HelpLayout l{};
  l.dictionary = help::kHeaderSize;
  l.index = l.dictionary + 4 + le16(db, l.dictionary + 2);
  l.topics = l.index + 4 + le16(db, l.index + 2);
  return l;
}

inline help::Database openDatabase(const std::string& path, int* result = nullptr) {
  help::Database db;
  const int r = db.open(FileStream::open(path, "rb"), 0, -1);
  if (result != nullptr) *result = r;
  return db;
}

}  // namespace rz::testing
