// An open file of the program: buffered byte input for the text readers, and
// for saved files a write that never loses the old file: either a replacement
// that takes its place once complete, or, where no file can be created beside
// it, a rewrite in place that first secures the room for the new contents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <streambuf>
#include <string>

namespace rz {

class FileStream {
 public:
  FileStream() = default;
  // Takes ownership of an open stream.
  explicit FileStream(std::FILE* f) : f_(f) {}
  // fopen with the mode given, for regular files (and character devices to
  // write to) only, never blocking in the open; an empty stream otherwise.
  static FileStream open(const std::string& path, const char* mode);
  // A stream writing `temp_path`, which close() moves over `final_path` when
  // everything was written; otherwise the temporary file is removed.
  static FileStream replacement(std::FILE* f, std::string temp_path, std::string final_path);
  // Takes ownership of an open stream that others write to as they go (a
  // pipe, a terminal): get() hands out each line as soon as it is there,
  // rather than waiting for a block of input.
  static FileStream by_lines(std::FILE* f);
  // A stream whose bytes close() writes over the existing regular file
  // `path` in place, once the room for all of them is secured; until then
  // (and on discard) the file is not touched. Empty when `path` cannot be
  // opened for writing.
  static FileStream in_place(const std::string& path);

  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  // Closes as close() does.
  ~FileStream();

  explicit operator bool() const { return f_ != nullptr; }
  bool is_replacement() const { return !temp_path_.empty(); }
  bool is_in_place() const { return rewrite_ != nullptr; }

  // Next byte, or -1 at the end of the file or on a read error.
  int get() { return rpos_ < rlen_ ? rbuf_[rpos_++] : refill(); }
  std::size_t read(void* dst, std::size_t n);
  std::size_t write(const void* src, std::size_t n);
  bool flush();
  bool seek(int64_t offset);
  bool rewind() { return seek(0); }
  // Whether seek() can go back (not so for a pipe or a terminal).
  bool seekable() const { return f_ != nullptr && std::ftell(f_) >= 0; }
  // Bytes in the file, or -1 when it cannot be told (a pipe, a terminal).
  int64_t length();
  // Bytes taken from the start of the file by get() and read().
  int64_t position() const { return pos_ - static_cast<int64_t>(rlen_ - rpos_); }

  bool error() const;   // a read or write failed
  bool at_end() const;  // a read found no more bytes (not merely the last one taken)

  // The underlying stream for formatted output; buffered input is given back
  // first so that the position is right.
  std::FILE* handle();

  // True when every byte reached the file. A replacement takes the place of its
  // target only then; on failure the old file stays as it was (a rewrite in
  // place also when the room for the new contents could not be had).
  bool close();
  // Drops a replacement or a rewrite without touching its target; closes
  // other streams.
  void discard();

 private:
  // The memory the bytes of a rewrite in place gather in, and the target.
  struct Rewrite {
    int fd = -1;
    char* data = nullptr;
    std::size_t size = 0;
    ~Rewrite();
  };

  int refill();
  void give_back_input();
  void reset();

  std::FILE* f_ = nullptr;
  std::unique_ptr<unsigned char[]> rbuf_;
  std::size_t rpos_ = 0;
  std::size_t rlen_ = 0;
  int64_t pos_ = 0;  // file offset behind the buffered input
  bool failed_ = false;
  bool end_seen_ = false;
  bool by_lines_ = false;
  std::string temp_path_;
  std::string final_path_;
  std::unique_ptr<Rewrite> rewrite_;
};

// Where an installed program keeps its data files (the help database): a
// directory relative to the program's own, which holds wherever the tree was
// installed or moved to, and the absolute one of the configured installation.
struct DataDirectories {
  std::string from_program;  // e.g. "../share/rezoz"; empty: none
  std::string installed;     // e.g. "/usr/local/share/rezoz"; empty: none
};
// The directories the build was configured to install into.
DataDirectories installed_data_directories();

// Opens `name` for reading: as given (in the current directory), else in the
// directory of `program_path` (the executable's path or its directory ending
// in '/'), else in the data directories. Only regular files are opened. No
// message.
FileStream open_in_program_dir(const std::string& name, const std::string& program_path);
FileStream open_in_program_dir(const std::string& name, const std::string& program_path, const DataDirectories& data);

// Lets the readers that take a std::istream read a FileStream without
// holding the whole file: std::istream in(&buf). A read error of the file
// sets the istream's badbit.
class FileStreamBuf : public std::streambuf {
 public:
  explicit FileStreamBuf(FileStream& f) : f_(f) {}

 protected:
  int_type underflow() override;

 private:
  FileStream& f_;
  char block_[4096];
};

}  // namespace rz
