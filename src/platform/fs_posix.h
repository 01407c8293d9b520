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
PathKind pathKind(const std::string& path);

// fopen for the files the user names. Opening never blocks (a FIFO without a
// writer, a device waiting for carrier), and only what the mode can use is
// taken: a regular file to read from; a regular file or a character device
// (a printer, a serial adapter) to write to. Null otherwise, with errno set.
std::FILE* openStream(const std::string& path, const char* mode);

// Whether the user may write the existing file `path`, judged by the
// effective identity as open() judges it (root may write any file on a
// writable file system).
bool writable(const std::string& path);

// Creates a fresh file for writing in the directory of `target` (the file a
// symbolic link points at, when `target` is one), open with `mode` ("wb",
// "wb+"). An existing target's permission bits and owner are carried over; a
// new file gets what fopen would give it. Returns null when the directory
// takes no new file. `tempPath` receives the new file's name and
// `finalPath` the name that replaceFile must move it to.
std::FILE* createReplacement(const std::string& target, const char* mode, std::string& tempPath,
                             std::string& finalPath);

// Writes the stream's buffers through to the disk; false on any failure.
bool syncFile(std::FILE* f);

// Atomically puts `tempPath` in place of `finalPath`.
bool replaceFile(const std::string& tempPath, const std::string& finalPath);

// Opens the existing regular file `path` for rewriting in place, without
// truncating it: a descriptor, or -1.
int openForRewrite(const std::string& path);
// Makes the file of `fd` hold exactly `data`: the room for all of it is
// secured first, so that a full disk fails before any old byte is
// overwritten; then the bytes are written, the file is cut to their length
// and synced. False on any failure. Closes nothing.
bool rewriteInPlace(int fd, const void* data, std::size_t n);
void closeDescriptor(int fd);

// A stream writing to memory: `*data` and `*size` describe what was written
// after each flush; free(*data) after fclose.
std::FILE* openMemoryStream(char** data, std::size_t* size);
// A stream reading the `size` bytes at `data` (at least one), which must
// outlive it.
std::FILE* openMemoryReader(const char* data, std::size_t size);
// A stream reading standard input; closing it leaves descriptor 0 open.
std::FILE* openStandardInput();

// Opens `path` to append records to: made with mode 0644 (less the umask)
// when missing, never through a symbolic link, without blocking; a regular
// file or a character device. A descriptor, or -1 with errno set.
int openAppendOnly(const std::string& path);
// Writes all of `text`, in one write where the system takes it whole (so an
// appended record does not interleave with another writer's); false on failure.
bool writeAll(int fd, std::string_view text);

// Where the program keeps its private work files, in the order to try: the
// configured directory when it names one, then $TMPDIR, then /tmp.
std::vector<std::string> workDirectories(const std::string& configured);
// The same from a given TMPDIR value (null when unset).
std::vector<std::string> workDirectories(const std::string& configured, const char* tmpdir);

// A private work file in `dir`, open for reading and writing ("w+b"): an
// unnamed file where the file system has them (O_TMPFILE), else a fresh name
// no one can predict, created exclusively without following links, mode
// 0600, and unlinked at once. Nothing is left in the directory, whatever way
// the program ends. Null when the directory takes no such file.
// `allowUnnamed` false goes straight to the named form.
std::FILE* createPrivateFile(const std::string& dir, const char* stem, bool allowUnnamed = true);

}  // namespace rz::files
