/*
 * Wraps a C stream with a block of input read ahead, a byte position and a failure flag, and
 * settles at close what becomes of the output. A plain stream is just closed, a replacement is
 * written under a temporary name and then takes the final one, and an in-place rewrite gathers its
 * bytes in memory first. Input read ahead has to be given back before the underlying stream is
 * written, measured or handed out. close() returns the outcome, which the destructor drops, so a
 * writer that needs it calls close() itself.
 */
#include "buffer/file_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <utility>

#include "platform/fs_posix.h"

// The data directories of the installation, set by the build.
#ifndef REZOZ_DATA_DIR
#define REZOZ_DATA_DIR ""
#endif
#ifndef REZOZ_DATA_DIR_FROM_BIN
#define REZOZ_DATA_DIR_FROM_BIN ""
#endif

namespace rz {
namespace {
constexpr std::size_t kInputBlock = 64 * 1024;
}

DataDirectories installed_data_directories() { return {REZOZ_DATA_DIR_FROM_BIN, REZOZ_DATA_DIR}; }

FileStream open_in_program_dir(const std::string& name, const std::string& program_path) {
  return open_in_program_dir(name, program_path, installed_data_directories());
}

// The first file that opens wins: the name as given, then the program's directory, from_program
// below it, and last the installed directory. A program path without a separator gives no
// directory, and the two middle places are skipped.
FileStream open_in_program_dir(const std::string& name, const std::string& program_path, const DataDirectories& data) {
  if (FileStream f = FileStream::open(name, "rb")) return f;
  const std::string::size_type cut = program_path.find_last_of("/\\");
  const std::string dir = cut == std::string::npos ? std::string() : program_path.substr(0, cut + 1);
  if (!dir.empty()) {
    if (FileStream f = FileStream::open(dir + name, "rb")) return f;
    if (!data.from_program.empty()) {
      if (FileStream f = FileStream::open(dir + data.from_program + "/" + name, "rb")) return f;
    }
  }
  if (data.installed.empty()) return {};
  return FileStream::open(data.installed + "/" + name, "rb");
}

FileStream::Rewrite::~Rewrite() {
  files::closeDescriptor(fd);
  std::free(data);
}

FileStream FileStream::open(const std::string& path, const char* mode) {
  return FileStream(files::openStream(path, mode));
}

FileStream FileStream::by_lines(std::FILE* f) {
  FileStream s(f);
  s.by_lines_ = f != nullptr;
  return s;
}

FileStream FileStream::replacement(std::FILE* f, std::string temp_path, std::string final_path) {
  FileStream s(f);
  // Without a stream the paths are not kept, so there is nothing to rename or remove later.
  if (f != nullptr) {
    s.temp_path_ = std::move(temp_path);
    s.final_path_ = std::move(final_path);
  }
  return s;
}

FileStream FileStream::in_place(const std::string& path) {
  auto rewrite = std::make_unique<Rewrite>();
  rewrite->fd = files::openForRewrite(path);
  if (rewrite->fd < 0) return {};
  // The memory stream writes through the pointers it is given, so they live
  // on the heap, where a move of the FileStream leaves them.
  std::FILE* f = files::openMemoryStream(&rewrite->data, &rewrite->size);
  if (f == nullptr) return {};
  FileStream s(f);
  s.rewrite_ = std::move(rewrite);
  return s;
}

FileStream::FileStream(FileStream&& other) noexcept { *this = std::move(other); }

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    // Whatever the target still holds is finished first, and the result of that close is lost.
    close();
    f_ = std::exchange(other.f_, nullptr);
    rbuf_ = std::move(other.rbuf_);
    rpos_ = std::exchange(other.rpos_, 0);
    rlen_ = std::exchange(other.rlen_, 0);
    pos_ = std::exchange(other.pos_, 0);
    failed_ = std::exchange(other.failed_, false);
    end_seen_ = std::exchange(other.end_seen_, false);
    by_lines_ = std::exchange(other.by_lines_, false);
    temp_path_ = std::move(other.temp_path_);
    final_path_ = std::move(other.final_path_);
    rewrite_ = std::move(other.rewrite_);
    // A moved-from string has no guaranteed content, so the paths are emptied explicitly.
    other.temp_path_.clear();
    other.final_path_.clear();
  }
  return *this;
}

FileStream::~FileStream() { close(); }

// Loads the next block and returns its first byte, already consumed, or -1 at the end, on an error
// or without a stream. The old block is overwritten, so it must be used up before.
int FileStream::refill() {
  if (f_ == nullptr) return -1;
  if (!rbuf_) rbuf_ = std::make_unique<unsigned char[]>(kInputBlock);
  rpos_ = 0;
  if (by_lines_) {
    // fread would wait for the whole block.
    rlen_ = 0;
    for (int c; rlen_ < kInputBlock && (c = std::getc(f_)) != EOF;) {
      rbuf_[rlen_++] = static_cast<unsigned char>(c);
      if (c == '\n') break;
    }
  } else {
    rlen_ = std::fread(rbuf_.get(), 1, kInputBlock, f_);
  }
  // Counts bytes taken from f_, used or not; the reader itself stands rlen_ - rpos_ bytes earlier.
  pos_ += static_cast<int64_t>(rlen_);
  if (rlen_ == 0) {
    end_seen_ = std::feof(f_) != 0;
    return -1;
  }
  return rbuf_[rpos_++];
}

std::size_t FileStream::read(void* dst, std::size_t n) {
  if (f_ == nullptr) return 0;
  auto* out = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  if (rpos_ < rlen_) {
    done = std::min(n, rlen_ - rpos_);
    std::memcpy(out, rbuf_.get() + rpos_, done);
    rpos_ += done;
  }
  // The block is used up here and f_ stands right behind it, so the rest can go straight into the
  // caller's memory.
  if (done < n) {
    const std::size_t got = std::fread(out + done, 1, n - done, f_);
    pos_ += static_cast<int64_t>(got);
    done += got;
    if (done < n) end_seen_ = std::feof(f_) != 0;
  }
  return done;
}

void FileStream::give_back_input() {
  if (f_ != nullptr && rpos_ < rlen_) {
    // With 65536 bytes loaded and 100 of them used, this goes back 65436 bytes.
    std::fseek(f_, -static_cast<long>(rlen_ - rpos_), SEEK_CUR);
    pos_ -= static_cast<int64_t>(rlen_ - rpos_);
  }
  rpos_ = rlen_ = 0;
}

std::size_t FileStream::write(const void* src, std::size_t n) {
  if (f_ == nullptr) return 0;
  // Otherwise the output would land behind the block read ahead instead of where the reader
  // stopped.
  give_back_input();
  std::size_t done = std::fwrite(src, 1, n, f_);
  if (done != n) failed_ = true;
  return done;
}

bool FileStream::flush() {
  if (f_ == nullptr) return false;
  if (std::fflush(f_) != 0) failed_ = true;
  return !error();
}

bool FileStream::seek(int64_t offset) {
  if (f_ == nullptr) return false;
  // The offset is absolute, so the block can be dropped without giving it back.
  rpos_ = rlen_ = 0;
  end_seen_ = false;
  pos_ = offset;
  return std::fseek(f_, static_cast<long>(offset), SEEK_SET) == 0;
}

int64_t FileStream::length() {
  if (f_ == nullptr) return -1;
  give_back_input();
  long here = std::ftell(f_);
  if (here < 0) return -1;
  if (std::fseek(f_, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f_);
  std::fseek(f_, here, SEEK_SET);
  end_seen_ = false;
  return end;
}

bool FileStream::error() const { return failed_ || (f_ != nullptr && std::ferror(f_) != 0); }

// The end of the stream may have been met while bytes still wait in the block, so both conditions
// count.
bool FileStream::at_end() const { return end_seen_ && rpos_ >= rlen_; }

std::FILE* FileStream::handle() {
  give_back_input();
  return f_;
}

void FileStream::reset() {
  f_ = nullptr;
  by_lines_ = false;
  rpos_ = rlen_ = 0;
  pos_ = 0;
  temp_path_.clear();
  final_path_.clear();
  rewrite_.reset();
}

bool FileStream::close() {
  if (f_ == nullptr) return !failed_;
  bool ok = !error();
  if (is_replacement()) {
    // The order matters: the bytes are synced and the stream closed without error before the
    // temporary file takes the final name. After any failure the temporary file is removed
    // instead.
    ok = ok && files::syncFile(f_);
    ok = (std::fclose(f_) == 0) && ok;
    ok = ok && files::replaceFile(temp_path_, final_path_);
    if (!ok) std::remove(temp_path_.c_str());
  } else if (is_in_place()) {
    ok = (std::fflush(f_) == 0) && ok;
    // The flush above brings data and size up to date, and the rewrite is skipped when anything
    // failed before.
    ok = ok && files::rewriteInPlace(rewrite_->fd, rewrite_->data, rewrite_->size);
    ok = (std::fclose(f_) == 0) && ok;
  } else {
    ok = (std::fclose(f_) == 0) && ok;
  }
  // Frees the memory behind the in-place stream, so it has to come after fclose.
  reset();
  // Kept beyond the reset, so that another close() returns the same outcome.
  failed_ = !ok;
  return ok;
}

void FileStream::discard() {
  if (f_ == nullptr) return;
  // Closes without the storing steps of close(): neither replaceFile nor rewriteInPlace is called.
  std::fclose(f_);
  if (is_replacement()) std::remove(temp_path_.c_str());
  reset();
}

FileStreamBuf::int_type FileStreamBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Bytes that arrive before an error are handed over first; only a read that yields none leads to
  // the exception.
  const std::size_t n = f_.read(block_, sizeof block_);
  // The istream turns this into its badbit: a read error, not an end.
  if (n == 0 && f_.error()) throw std::ios_base::failure("read error");
  if (n == 0) return traits_type::eof();
  setg(block_, block_, block_ + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace rz
