// Shared pieces of the fuzz targets: a stdio stream over the fuzz bytes (no
// file on disk per input), a reader for the bytes that steer a run, and the
// invariant check.
#pragma once
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rz::fuzz {

// Ends the run as a finding; libFuzzer saves the input that got here.
#define RZ_FUZZ_CHECK(cond)                                                             \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// The bytes at the front of an input that choose how a target runs; a short
// input reads as zeros.
class Steering {
 public:
  Steering(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t word() {
    const uint8_t lo = byte();
    return static_cast<uint16_t>(lo | byte() << 8);
  }
  // What is left after the steering bytes taken so far.
  const uint8_t* rest() const { return data_ + pos_; }
  size_t rest_size() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A read-only stream over a byte span, as a file, a pipe (no seeking, no
// length) or a device whose reads fail after some bytes. The object must
// outlive the stream it opened.
class MemoryFile {
 public:
  struct Shape {
    bool seekable = true;
    long fail_after = -1;  // a read at or past this offset fails; -1: never
  };

  MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The shape steering flags ask for: bit 2 a pipe, bit 3 reads that fail
  // from `fail_before_end` bytes before the end of `size` bytes on.
  static Shape steered(uint8_t flags, uint8_t fail_before_end, size_t size) {
    Shape shape;
    shape.seekable = (flags & 4) == 0;
    if (flags & 8) shape.fail_after = std::max(0L, static_cast<long>(size) - fail_before_end);
    return shape;
  }

  std::FILE* open(Shape shape) {
    shape_ = shape;
    pos_ = 0;
    cookie_io_functions_t io{};
    io.read = &MemoryFile::read;
    io.seek = shape.seekable ? &MemoryFile::seek : nullptr;
    io.close = &MemoryFile::close;
    return fopencookie(this, "rb", io);
  }

 private:
  static ssize_t read(void* cookie, char* buf, size_t n) {
    auto* f = static_cast<MemoryFile*>(cookie);
    if (f->shape_.fail_after >= 0 && static_cast<long>(f->pos_) >= f->shape_.fail_after) return -1;
    size_t k = std::min(n, f->size_ - std::min(f->pos_, f->size_));
    if (f->shape_.fail_after >= 0) k = std::min(k, static_cast<size_t>(f->shape_.fail_after) - f->pos_);
    if (k > 0) std::memcpy(buf, f->data_ + f->pos_, k);
    f->pos_ += k;
    return static_cast<ssize_t>(k);
  }
  static int seek(void* cookie, off64_t* offset, int whence) {
    auto* f = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(f->pos_)
                                              : static_cast<off64_t>(f->size_);
    const off64_t to = base + *offset;
    if (to < 0) return -1;
    f->pos_ = static_cast<size_t>(to);
    *offset = to;
    return 0;
  }
  static int close(void*) { return 0; }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  Shape shape_;
};

}  // namespace rz::fuzz
