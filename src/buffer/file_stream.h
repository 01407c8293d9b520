// An open file of the program: buffered byte input for the text readers, and
// for saved files a write that replaces the old file only once it is complete.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace rz {

class FileStream {
 public:
  FileStream() = default;
  // Takes ownership of an open stream.
  explicit FileStream(std::FILE* f) : f_(f) {}
  // fopen with the mode given; an empty stream when that fails.
  static FileStream open(const std::string& path, const char* mode);
  // A stream writing `temp_path`, which close() moves over `final_path` when
  // everything was written; otherwise the temporary file is removed.
  static FileStream replacement(std::FILE* f, std::string temp_path, std::string final_path);

  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  // Closes as close() does.
  ~FileStream();

  explicit operator bool() const { return f_ != nullptr; }
  bool is_replacement() const { return !temp_path_.empty(); }

  // Next byte, or -1 at the end of the file or on a read error.
  int get() { return rpos_ < rlen_ ? rbuf_[rpos_++] : refill(); }
  std::size_t read(void* dst, std::size_t n);
  std::size_t write(const void* src, std::size_t n);
  bool flush();
  bool seek(int64_t offset);
  bool rewind() { return seek(0); }
  // Bytes in the file, or -1 when it cannot be told (a pipe, a terminal).
  int64_t length();

  bool error() const;   // a read or write failed
  bool at_end() const;  // a read found no more bytes (not merely the last one taken)

  // The underlying stream for formatted output; buffered input is given back
  // first so that the position is right.
  std::FILE* handle();

  // True when every byte reached the file. A replacement takes the place of its
  // target only then; on failure the old file stays as it was.
  bool close();
  // Drops a replacement without touching its target; closes other streams.
  void discard();

 private:
  int refill();
  void give_back_input();

  std::FILE* f_ = nullptr;
  std::unique_ptr<unsigned char[]> rbuf_;
  std::size_t rpos_ = 0;
  std::size_t rlen_ = 0;
  bool failed_ = false;
  bool end_seen_ = false;
  std::string temp_path_;
  std::string final_path_;
};

}  // namespace rz
