/*
 * Presents memory pages and a swap file as one run of buffer addresses: those below ram_size_ lie
 * in pages, and swap offset 0 stands for address ram_size_. transfer() does this mapping for all
 * reads and writes, and the range operations are loops over it in pieces of window_size(). The
 * same work area serves as their staging space and as the editor's window, which is why they flush
 * before and re-read after. buf_alloc has to size the store before the buffer is used, and between
 * buf_shell_save and buf_shell_restore the paged part is out of reach.
 */
#include "buffer/buffer_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/fs_posix.h"

namespace rz {
namespace {

// Heap kept free for the rest of the program while pages are taken.
constexpr std::size_t kHeapReserve = 30000;

}  // namespace

// The device state, settings and error reporter are held by reference: they must outlive the
// store, and a change in them takes effect at the next call.
BufferStore::BufferStore(const DeviceState& dev, const Settings& settings, FileErrorReporter& errors,
                         std::string workDir)
    : dev_(dev), settings_(settings), errors_(errors), workDir_(std::move(workDir)) {}

BufferStore::~BufferStore() {
  closeSwap();
  if (park_ != nullptr) std::fclose(park_);
}

int BufferStore::swapDescriptor() const { return swap_ != nullptr ? ::fileno(swap_) : -1; }
int BufferStore::parkDescriptor() const { return park_ != nullptr ? ::fileno(park_) : -1; }

std::FILE* BufferStore::createWorkFile(const char* stem) const {
  if (!workDir_.empty()) return files::createPrivateFile(workDir_, stem);
  // The directories are tried in the order given, and the first one that takes a file wins.
  for (const std::string& dir : files::workDirectories(settings_.tmpDirectory)) {
    if (std::FILE* f = files::createPrivateFile(dir, stem)) return f;
  }
  return nullptr;
}

// At least 1, because the range loops advance by this amount and would never end with 0.
int BufferStore::window_size() const { return std::clamp<int>(dev_.window_size, 1, kWorkAreaSize); }

int BufferStore::rereadWindow() { return buf_read(window_base_, window_size()); }

// ---------------------------------------------------------------- transfers

bool BufferStore::swapTransfer(int64_t offset, uint8_t* p, int n, bool write) {
  if (swap_ == nullptr) return false;
  const SwapOp op = write ? SwapOp::Write : SwapOp::Read;
  // Sequential transfers in one direction need no seek, which keeps the
  // stream's buffering; a change of direction must seek.
  if (swapLast_ != op || swapPos_ != offset) {
    if (std::fseek(swap_, static_cast<long>(offset), SEEK_SET) != 0) {
      // No valid offset equals -1, so the next transfer is sure to seek.
      swapPos_ = -1;
      swapLast_ = SwapOp::None;
      std::clearerr(swap_);
      return false;
    }
  }
  const std::size_t done = write ? std::fwrite(p, 1, static_cast<std::size_t>(n), swap_)
                                 : std::fread(p, 1, static_cast<std::size_t>(n), swap_);
  // A short count is a failure too, such as a read past the end of the swap file.
  if (done != static_cast<std::size_t>(n)) {
    swapPos_ = -1;
    swapLast_ = SwapOp::None;
    std::clearerr(swap_);
    return false;
  }
  swapPos_ = offset + n;
  swapLast_ = op;
  return true;
}

// Moves n bytes between the work area, from workOffset_ on, and buffer address a. The range may
// begin in a page and end in the next page or in the swap file. Failures are reported here, so
// callers only pass the result on.
int BufferStore::transfer(int32_t a, int n, bool write) {
  const FileError code = write ? kWriteTmpFileError : kReadTmpFileError;
  if (n <= 0) return 0;
  if (n > kWorkAreaSize - workOffset_ || a < 0) {
    errors_.report_file_error(code);
    return -1;
  }
  uint8_t* w = work_.data() + workOffset_;
  int done = 0;
  if (a < ram_size_) {
    const int p = a / kPageSize;
    const int o = a % kPageSize;
    // ram_size_ is a whole number of pages, so these c bytes all lie in page p. With a = 4000 and
    // n = 200, 96 bytes come from page 0 and 104 from page 1.
    const int c = std::min(kPageSize - o, n);
    uint8_t* page = pages_[p].get() + o;
    write ? std::memcpy(page, w, c) : std::memcpy(w, page, c);
    done = c;
    // One more page is always enough, since n is at most 4096, the size of a page.
    if (n > c && int64_t{a} + c < ram_size_) {
      uint8_t* next = pages_[p + 1].get();
      write ? std::memcpy(next, w + c, n - c) : std::memcpy(w + c, next, n - c);
      done = n;
    }
  }
  int result = 0;
  // The rest begins at or behind ram_size_. With ram_size_ 8192, a = 8000 and n = 400, the pages
  // give 192 bytes and the other 208 start at swap offset 0.
  if (done < n && !swapTransfer(int64_t{a} + done - ram_size_, w + done, n - done, write)) {
    errors_.report_file_error(code);
    result = -1;
  }
  if (!write && dev_.even_mask != 0xFFFF) {
    const uint8_t even = static_cast<uint8_t>(dev_.even_mask);
    const uint8_t odd = static_cast<uint8_t>(dev_.odd_mask);
    // The mask goes by the buffer address, not the place in the work area: a read from address 3
    // starts with the odd mask.
    for (int i = 0; i < n; ++i) w[i] &= ((a + i) & 1) ? odd : even;
  }
  return result;
}

int BufferStore::buf_read(int32_t a, int n) { return transfer(a, n, false); }

int BufferStore::buf_write(int32_t a, int n) { return transfer(a, n, true); }

// The bytes go to the current window_base_, so the base must not be changed while the window is
// dirty.
int BufferStore::buf_flush() {
  if (!window_dirty_) return 0;
  window_dirty_ = false;
  return buf_write(window_base_, window_size());
}

int BufferStore::buf_show(int32_t a) {
  buf_flush();
  if (a == window_base_) return 0;
  const int64_t ws = window_size();
  int64_t end;
  if (a > window_base_) {
    // With a window of 128 and a dev_size of 32768, address 32700 gives end 32768 and base 32640,
    // so the window stays within the device.
    end = std::min<int64_t>(int64_t{a} + ws, dev_.dev_size);
  } else {
    end = int64_t{a} + ws / 2;
    // Near the start the half window before a does not exist, so the base becomes 0. Farther up, a
    // = 1000 with a window of 128 gives end 1064 and base 936.
    if (a < ws / 2) end = ws;
  }
  window_base_ = static_cast<int32_t>(end - ws);
  return rereadWindow();
}

// ---------------------------------------------------------------- chunked access

int BufferStore::clip(uint16_t& n) {
  // Cuts n to what is left of the range. The difference is taken in 64 bits and compared before it
  // is narrowed to the 16 bits of n.
  const int64_t r = int64_t{chunkEnd_} - cursor_;
  if (r >= 65536) return 0;
  if (r <= 0) {
    // The chunks have overwritten the work area, so the window is loaded again as the pass ends.
    rereadWindow();
    return -1;
  }
  if (r < n) n = static_cast<uint16_t>(r);
  return 0;
}

// One cursor_, one chunkEnd_ and one work area serve reading and writing alike, so only one
// chunked pass can be under way at a time. An m of 0 counts as 1.
int BufferStore::buf_get_begin(int32_t start, int32_t end, uint32_t m, uint16_t& n) {
  buf_flush();
  cursor_ = start;
  chunkEnd_ = end;
  n = static_cast<uint16_t>(std::clamp<uint32_t>(m, 1, static_cast<uint32_t>(window_size())));
  return buf_get_next(n);
}

// n goes in as the chunk size wanted and comes out as the size delivered. A range of 300 bytes
// with a window of 128 gives chunks of 128, 128 and 44, then -1.
int BufferStore::buf_get_next(uint16_t& n) {
  if (clip(n) != 0) return -1;
  if (buf_read(cursor_, n) != 0) {
    rereadWindow();
    return -2;
  }
  cursor_ += n;
  return 0;
}

int BufferStore::buf_put_begin(int32_t start, int32_t end, uint32_t m, uint16_t& n) {
  buf_flush();
  cursor_ = start;
  chunkEnd_ = end;
  n = static_cast<uint16_t>(std::clamp<uint32_t>(m, 1, static_cast<uint32_t>(window_size())));
  return clip(n);
}

// Stores the n bytes the caller has prepared, so n must still be the value that the last begin or
// next call set.
int BufferStore::buf_put_next(uint16_t& n) {
  if (buf_write(cursor_, n) != 0) {
    rereadWindow();
    return -2;
  }
  cursor_ += n;
  return clip(n);
}

// ---------------------------------------------------------------- range operations

int BufferStore::buf_move(int32_t s, int32_t d, int32_t e) {
  buf_flush();
  const int64_t ws = window_size();
  bool failed = false;
  // Moving up, the copy runs from the top down, so that source bytes are read before the copy
  // overwrites them. With s = 0, d = 100, e = 400 and a window of 128, the first step copies [172,
  // 300) onto [272, 400). Moving down runs from the bottom up for the same reason, and s equal to
  // d copies nothing.
  if (s < d) {
    int64_t top = e;
    int64_t srcTop = int64_t{e} + s - d;
    while (top > d) {
      const int k = static_cast<int>(std::min(ws, top - d));
      if (buf_read(static_cast<int32_t>(srcTop - k), k) != 0 || buf_write(static_cast<int32_t>(top - k), k) != 0) {
        failed = true;
        break;
      }
      top -= ws;
      srcTop -= ws;
    }
  } else if (s > d) {
    int64_t dst = d;
    int64_t src = s;
    while (dst < e) {
      const int k = static_cast<int>(std::min(ws, int64_t{e} - dst));
      if (buf_read(static_cast<int32_t>(src), k) != 0 || buf_write(static_cast<int32_t>(dst), k) != 0) {
        failed = true;
        break;
      }
      dst += ws;
      src += ws;
    }
  }
  // Done after a failure as well, because the work area holds copied bytes by then.
  const int r = rereadWindow();
  return failed ? -1 : r;
}

int BufferStore::buf_fill(int32_t start, int32_t end, uint16_t value, uint16_t flags) {
  buf_flush();
  const bool invert = (flags & kFillInvert) != 0;
  int64_t a = start;
  if (flags & kFillWord) {
    // A word fill starts on an even address: a start of 5 begins at 4.
    a -= a & 1;
  } else {
    // Doubles the byte into both halves, 0x5A becoming 0x5A5A, so that the word pattern below
    // serves byte fills too.
    value = static_cast<uint16_t>((value & 0xFF) * 257);
  }
  const uint16_t g = value & dev_.even_mask;
  const int64_t ws = window_size();
  // Neither parity equals -1, so the first piece builds the pattern. buf_write leaves the work
  // area as it is, and the pattern is rebuilt only when an odd window size changes the parity of
  // the next address.
  int patternParity = -1;
  while (a < end) {
    const int k = static_cast<int>(std::min(ws, int64_t{end} - a));
    const auto addr = static_cast<int32_t>(a);
    if (invert) {
      if (buf_read(addr, k) != 0) break;
      for (int i = 0; i < k; ++i) work_[i] ^= 0xFF;
    } else if (patternParity != (addr & 1)) {
      // The low byte of the pattern always lands on even buffer addresses.
      patternParity = addr & 1;
      const uint8_t first = static_cast<uint8_t>(patternParity ? g >> 8 : g);
      const uint8_t second = static_cast<uint8_t>(patternParity ? g : g >> 8);
      for (int i = 0; i < kWorkAreaSize; i += 2) {
        work_[i] = first;
        work_[i + 1] = second;
      }
    }
    if (buf_write(addr, k) != 0) break;
    a += k;
  }
  return rereadWindow();
}

// Takes a block from each end, puts the two side by side in the work area, reverses them as one
// and writes them back. After that the low block holds the mirrored high bytes and the other way
// round.
int BufferStore::buf_reverse() {
  buf_flush();
  const bool words = wordMode();
  const int64_t base = dev_.dev_base;
  const int64_t size = dev_.dev_size;
  const int64_t mid = base + (size - base) / 2;
  // Half a window, so that both blocks fit into the work area together.
  int64_t h = window_size() / 2;
  if (words) h &= ~int64_t{1};
  // A tiny window would give 0 here and the loop would not advance.
  h = std::max<int64_t>(h, words ? 2 : 1);
  bool failed = false;
  for (int64_t a = base; a < mid;) {
    const int k = static_cast<int>(std::min(h, mid - a));
    const auto lo = static_cast<int32_t>(a);
    // Mirror image of the low block: with base 0, size 32768 and k = 64 the first pair is address
    // 0 and address 32704.
    const auto hi = static_cast<int32_t>(base + size - a - k);
    bool ok = buf_read(lo, k) == 0;
    // Makes transfer() use the work area behind the low block. It has to be back at 0 before the
    // loop is left, since every other transfer expects that.
    workOffset_ = k;
    ok = ok && buf_read(hi, k) == 0;
    workOffset_ = 0;
    if (!ok) {
      failed = true;
      break;
    }
    uint8_t* w = work_.data();
    const int n = 2 * k;
    if (words) {
      // Words change places but keep their byte order: 01 02 03 04 becomes 03 04 01 02.
      for (int i = 0, j = n - 2; i < j; i += 2, j -= 2) {
        std::swap(w[i], w[j]);
        std::swap(w[i + 1], w[j + 1]);
      }
    } else {
      std::reverse(w, w + n);
    }
    ok = buf_write(lo, k) == 0;
    workOffset_ = k;
    ok = ok && buf_write(hi, k) == 0;
    workOffset_ = 0;
    if (!ok) {
      failed = true;
      break;
    }
    a += k;
  }
  const int r = rereadWindow();
  return failed ? -1 : r;
}

uint16_t BufferStore::buf_checksum(int32_t first, int32_t last) {
  buf_flush();
  const bool words = wordMode();
  const int64_t ws = window_size();
  uint16_t sum = 0;
  for (int64_t a = first; a <= last;) {
    const int k = static_cast<int>(std::min(ws, int64_t{last} - a + 1));
    // A word whose high byte lies behind the range still counts whole.
    int n = k;
    // For the range 0 to 2, k is 3 and a fourth byte is read as the high byte of the second word.
    // At the end of the device there is none, and the sum takes 0 instead.
    if (words && (k & 1) && a + k < dev_.dev_size && k < kWorkAreaSize) ++n;
    if (buf_read(static_cast<int32_t>(a), n) != 0) break;
    if (words) {
      for (int i = 0; i < k; i += 2) {
        sum = static_cast<uint16_t>(sum + work_[i] + (i + 1 < n ? work_[i + 1] << 8 : 0));
      }
    } else {
      for (int i = 0; i < k; ++i) sum = static_cast<uint16_t>(sum + work_[i]);
    }
    a += k;
  }
  rereadWindow();
  return sum;
}

// ---------------------------------------------------------------- sizing

void BufferStore::growPages(int32_t limit) {
  if (!tablePresent_ || ram_size_ >= limit) return;
  // Held until the function returns, so the pages are taken while this block is still occupied;
  // when it cannot be had, no page is added.
  std::unique_ptr<uint8_t[]> reserve(new (std::nothrow) uint8_t[kHeapReserve]);
  if (!reserve) return;
  // Growth goes in whole pages and may pass the limit: 10000 bytes take three pages, 12288 bytes.
  for (int slot = ram_size_ / kPageSize; ram_size_ < limit && slot < kPageSlots; ++slot) {
    if (!pages_[slot]) {
      pages_[slot].reset(new (std::nothrow) uint8_t[kPageSize]);
      // Running out of memory is no error here; addresses without a page belong to the swap file.
      if (!pages_[slot]) break;
    }
    ram_size_ += kPageSize;
  }
}

bool BufferStore::openSwap() {
  swap_ = createWorkFile("zeranbuf");
  swapPos_ = -1;
  swapLast_ = SwapOp::None;
  return swap_ != nullptr;
}

void BufferStore::closeSwap() {
  if (swap_ != nullptr) std::fclose(swap_);
  swap_ = nullptr;
  swapPos_ = -1;
  swapLast_ = SwapOp::None;
}

int64_t BufferStore::swapLength() {
  if (swap_ == nullptr || std::fseek(swap_, 0, SEEK_END) != 0) return 0;
  const long len = std::ftell(swap_);
  // Seeking to the end moved the stream, so the position known to swapTransfer no longer holds.
  swapPos_ = -1;
  swapLast_ = SwapOp::None;
  return len < 0 ? 0 : len;
}

int BufferStore::buf_alloc() {
  if (!tablePresent_) {
    pages_.reset(new (std::nothrow) std::unique_ptr<uint8_t[]>[kPageSlots]);
    tablePresent_ = pages_ != nullptr;
  }
  const int32_t old = ram_size_;
  const auto size = static_cast<int64_t>(dev_.dev_size);
  growPages(static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)));
  int64_t fillStart = old;
  int64_t fillEnd = ram_size_;
  int result = 0;
  if (size > ram_size_) {
    const bool hadSwap = swapOpen();
    if (!hadSwap && !openSwap()) {
      errors_.report_file_error(kOpenTmpFileError);
      result = 1;  // the new pages are still made blank below
    } else {
      // With 819200 bytes in pages, a swap file of 100000 bytes and a device of 1048576, only the
      // addresses from 919200 on are filled.
      fillEnd = size;
      // A swap file that was already there keeps its bytes up to its length.
      if (ram_size_ == old) fillStart = old + swapLength();
    }
  }
  // Nothing is filled when the device fits into the storage that was there before, as for 8192
  // bytes with three pages present.
  if (fillStart < size && fillStart < fillEnd) {
    // buf_fill ends by re-reading the window, and the old base may lie outside the new device.
    window_base_ = 0;
    buf_fill(static_cast<int32_t>(fillStart), static_cast<int32_t>(fillEnd), dev_.blank_value, 0);
  }
  return result;
}

void BufferStore::buf_release() {
  pages_.reset();
  tablePresent_ = false;
  ram_size_ = 0;
  closeSwap();
}

// ---------------------------------------------------------------- OS shell

void BufferStore::buf_shell_save() {
  // A single page is not worth parking, and a second save must not replace the file that holds the
  // pages.
  if (ram_size_ <= kPageSize || park_ != nullptr) return;
  buf_flush();
  park_ = createWorkFile("zeranchc");
  if (park_ == nullptr) return;
  bool ok = true;
  for (int p = 0; ok && p < ram_size_ / kPageSize; ++p) {
    ok = std::fwrite(pages_[p].get(), 1, kPageSize, park_) == static_cast<std::size_t>(kPageSize);
  }
  // Pushes the buffered bytes out now, so that a full disk shows while the pages still exist.
  ok = ok && std::fflush(park_) == 0;
  if (!ok) {
    // The pages stay: nothing is given up that could not be taken back.
    errors_.report_file_error(kWriteTmpFileError);
    std::fclose(park_);
    park_ = nullptr;
    return;
  }
  parkSize_ = ram_size_;
  for (int p = 0; p < kPageSlots; ++p) pages_[p].reset();
  // From here until the restore every address would map to the swap file at the wrong offset, so
  // the buffer must not be used in between.
  ram_size_ = 0;
}

void BufferStore::buf_shell_restore() {
  if (park_ == nullptr) return;
  // Back to the layout the pages had: the swap file's offsets depend on it.
  growPages(parkSize_);
  // buf_move below re-reads the window when it ends, so the base stays at 0 until the bytes are
  // back in place.
  const int32_t keptBase = window_base_;
  window_base_ = 0;
  std::rewind(park_);
  if (ram_size_ < parkSize_) {
    // Fewer pages than before: the bytes behind them move up in the swap file.
    if (swapOpen() || openSwap()) {
      if (static_cast<int64_t>(dev_.dev_size) > parkSize_) {
        // With 819200 bytes parked, only 409600 regained and a device of 1048576, swap offset 0
        // now means address 409600 instead of 819200. The swapped bytes move to their new offsets
        // before the loop below writes parked pages into the space they leave.
        buf_move(ram_size_, parkSize_, static_cast<int32_t>(dev_.dev_size));
      }
    } else {
      errors_.report_file_error(kOpenTmpFileError);
    }
  }
  for (int32_t a = 0; a < parkSize_; a += kPageSize) {
    if (std::fread(work_.data(), 1, kPageSize, park_) != static_cast<std::size_t>(kPageSize)) {
      errors_.report_file_error(kReadTmpFileError);
      break;
    }
    // buf_write sends a page to memory or to the swap file, whichever now holds that address.
    if (buf_write(a, kPageSize) != 0) break;
  }
  std::fclose(park_);
  park_ = nullptr;
  parkSize_ = 0;
  window_base_ = keptBase;
  rereadWindow();
}

}  // namespace rz
