#include "buffer/file_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/fs_posix.h"

namespace rz {
namespace {
constexpr std::size_t kInputBlock = 64 * 1024;
}

FileStream FileStream::open(const std::string& path, const char* mode) {
  return FileStream(std::fopen(path.c_str(), mode));
}

FileStream FileStream::replacement(std::FILE* f, std::string temp_path, std::string final_path) {
  FileStream s(f);
  if (f != nullptr) {
    s.temp_path_ = std::move(temp_path);
    s.final_path_ = std::move(final_path);
  }
  return s;
}

FileStream::FileStream(FileStream&& other) noexcept { *this = std::move(other); }

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    close();
    f_ = std::exchange(other.f_, nullptr);
    rbuf_ = std::move(other.rbuf_);
    rpos_ = std::exchange(other.rpos_, 0);
    rlen_ = std::exchange(other.rlen_, 0);
    failed_ = std::exchange(other.failed_, false);
    end_seen_ = std::exchange(other.end_seen_, false);
    temp_path_ = std::move(other.temp_path_);
    final_path_ = std::move(other.final_path_);
    other.temp_path_.clear();
    other.final_path_.clear();
  }
  return *this;
}

FileStream::~FileStream() { close(); }

int FileStream::refill() {
  if (f_ == nullptr) return -1;
  if (!rbuf_) rbuf_ = std::make_unique<unsigned char[]>(kInputBlock);
  rpos_ = 0;
  rlen_ = std::fread(rbuf_.get(), 1, kInputBlock, f_);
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
  if (done < n) {
    done += std::fread(out + done, 1, n - done, f_);
    if (done < n) end_seen_ = std::feof(f_) != 0;
  }
  return done;
}

void FileStream::give_back_input() {
  if (f_ != nullptr && rpos_ < rlen_) {
    std::fseek(f_, -static_cast<long>(rlen_ - rpos_), SEEK_CUR);
  }
  rpos_ = rlen_ = 0;
}

std::size_t FileStream::write(const void* src, std::size_t n) {
  if (f_ == nullptr) return 0;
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
  rpos_ = rlen_ = 0;
  end_seen_ = false;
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

bool FileStream::at_end() const { return end_seen_ && rpos_ >= rlen_; }

std::FILE* FileStream::handle() {
  give_back_input();
  return f_;
}

bool FileStream::close() {
  if (f_ == nullptr) return !failed_;
  bool ok = !error();
  if (is_replacement()) {
    ok = ok && fs::sync_file(f_);
    ok = (std::fclose(f_) == 0) && ok;
    ok = ok && fs::replace_file(temp_path_, final_path_);
    if (!ok) std::remove(temp_path_.c_str());
  } else {
    ok = (std::fclose(f_) == 0) && ok;
  }
  f_ = nullptr;
  rpos_ = rlen_ = 0;
  temp_path_.clear();
  final_path_.clear();
  failed_ = !ok;
  return ok;
}

void FileStream::discard() {
  if (f_ == nullptr) return;
  std::fclose(f_);
  f_ = nullptr;
  if (is_replacement()) std::remove(temp_path_.c_str());
  temp_path_.clear();
  final_path_.clear();
  rpos_ = rlen_ = 0;
}

}  // namespace rz
