// File-system queries and safe replacement of files: what the image savers
// need beyond <cstdio>.
#pragma once
#include <cstdio>
#include <string>

namespace rz::fs {

enum class PathKind { Missing, Regular, Directory, Other };

// Kind of what the path names, following symbolic links. Other covers
// character and block devices, FIFOs and sockets.
PathKind path_kind(const std::string& path);

// Creates a fresh file for writing in the directory of `target` (the file a
// symbolic link points at, when `target` is one), open with `mode` ("wb",
// "wb+"). An existing target's permission bits and owner are carried over; a
// new file gets what fopen would give it. Returns null when the directory
// takes no new file. `temp_path` receives the new file's name and
// `final_path` the name that replace_file must move it to.
std::FILE* create_replacement(const std::string& target, const char* mode, std::string& temp_path,
                              std::string& final_path);

// Writes the stream's buffers through to the disk; false on any failure.
bool sync_file(std::FILE* f);

// Atomically puts `temp_path` in place of `final_path`.
bool replace_file(const std::string& temp_path, const std::string& final_path);

}  // namespace rz::fs
