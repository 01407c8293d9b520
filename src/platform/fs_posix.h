// File-system services beyond <cstdio>: opening the user's files without
// blocking on special files, the program's private work files, and saving
// files so that an old file is never lost.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rz::files {

enum class PathKind { Missing, Regular, Directory, Other };

// Kind of what the path names, following symbolic links. Other covers
// character and block devices, FIFOs and sockets.
PathKind path_kind(const std::string& path);

// fopen for the files the user names. Opening never blocks (a FIFO without a
// writer, a device waiting for carrier), and only what the mode can use is
// taken: a regular file to read from; a regular file or a character device
// (a printer, a serial adapter) to write to. Null otherwise, with errno set.
std::FILE* open_stream(const std::string& path, const char* mode);

// Whether the user may write the existing file `path`, judged by the
// effective identity as open() judges it (root may write any file on a
// writable file system).
bool writable(const std::string& path);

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

// Opens the existing regular file `path` for rewriting in place, without
// truncating it: a descriptor, or -1.
int open_for_rewrite(const std::string& path);
// Makes the file of `fd` hold exactly `data`: the room for all of it is
// secured first, so that a full disk fails before any old byte is
// overwritten; then the bytes are written, the file is cut to their length
// and synced. False on any failure. Closes nothing.
bool rewrite_in_place(int fd, const void* data, std::size_t n);
void close_descriptor(int fd);

// A stream writing to memory: `*data` and `*size` describe what was written
// after each flush; free(*data) after fclose.
std::FILE* open_memory_stream(char** data, std::size_t* size);
// A stream reading the `size` bytes at `data` (at least one), which must
// outlive it.
std::FILE* open_memory_reader(const char* data, std::size_t size);
// A stream reading standard input; closing it leaves descriptor 0 open.
std::FILE* open_standard_input();

// Opens `path` to append records to: made with mode 0644 (less the umask)
// when missing, never through a symbolic link, without blocking; a regular
// file or a character device. A descriptor, or -1 with errno set.
int open_append_only(const std::string& path);
// Writes all of `text`, in one write where the system takes it whole (so an
// appended record does not interleave with another writer's); false on failure.
bool write_all(int fd, std::string_view text);

// Where the program keeps its private work files, in the order to try: the
// configured directory when it names one, then $TMPDIR, then /tmp.
std::vector<std::string> work_directories(const std::string& configured);
// The same from a given TMPDIR value (null when unset).
std::vector<std::string> work_directories(const std::string& configured, const char* tmpdir);

// A private work file in `dir`, open for reading and writing ("w+b"): an
// unnamed file where the file system has them (O_TMPFILE), else a fresh name
// no one can predict, created exclusively without following links, mode
// 0600, and unlinked at once. Nothing is left in the directory, whatever way
// the program ends. Null when the directory takes no such file.
// `allow_unnamed` false goes straight to the named form.
std::FILE* create_private_file(const std::string& dir, const char* stem, bool allow_unnamed = true);

}  // namespace rz::files
