// The buffer store: the image of the current memory device, held in up to 200
// memory pages of 4096 bytes and, beyond them, in the swap file. Every access
// goes through the 4096-byte work area.
//
// The swap file and the file the pages are parked in around the OS shell are
// private to the store: unnamed (or unlinked at once), mode 0600, in the work
// directory (the tmpDirectory setting when it names a directory, else
// $TMPDIR, else /tmp). Two programs never share them, a planted link is
// never followed, and nothing is left behind however the program ends.
//
// The store reads dev_size, dev_base, the masks, blank_value and window_size
// from the device state and the word-mode bit from Settings::display_mode; it
// reports failures through the file-error report (0 "Write TMP file error",
// 1 "Read TMP file error", 2 "Can't open TMP file").
//
// Results are 0 for success and -1 for failure unless a function says
// otherwise. Range operations flush the window first and re-read it at the end,
// so that outside an operation the work area mirrors buffer
// [window_base, window_base + window_size).
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/device_state.h"
#include "core/settings.h"
#include "ports/ui_port.h"

namespace rz {

class BufferStore {
 public:
  static constexpr int kWorkAreaSize = 4096;
  static constexpr int kPageSize = 4096;
  static constexpr int kPageSlots = 200;         // 800 KB in memory at most
  static constexpr uint16_t kFillWord = 0x04;    // buf_fill flag: fill with a 16-bit word
  static constexpr uint16_t kFillInvert = 0x01;  // buf_fill flag: complement instead of fill

  // `workDir`, when given, is the only directory the work files may be
  // made in; otherwise the settings and the environment choose.
  BufferStore(const DeviceState& dev, const Settings& settings, FileErrorReporter& errors, std::string workDir = {});
  // Closes the work files, which vanish with them.
  ~BufferStore();
  BufferStore(const BufferStore&) = delete;
  BufferStore& operator=(const BufferStore&) = delete;

  // The work area: byte 0 mirrors buffer address window_base() between
  // operations. The ROM editor edits it in place and then calls
  // setWindowDirty().
  uint8_t* workArea() { return work_.data(); }
  const uint8_t* workArea() const { return work_.data(); }
  int32_t window_base() const { return window_base_; }
  void setWindowBase(int32_t a) { window_base_ = a; }
  bool window_dirty() const { return window_dirty_; }
  void setWindowDirty(bool dirty = true) { window_dirty_ = dirty; }
  // Bytes moved per transfer: the device's window_size, bounded by the work area.
  int window_size() const;
  bool wordMode() const { return (settings_.display_mode & kWordModeBit) != 0; }

  int32_t ram_size() const { return ram_size_; }
  bool pageTablePresent() const { return tablePresent_; }
  bool swapOpen() const { return swap_ != nullptr; }
  bool shellParked() const { return park_ != nullptr; }
  // Descriptors of the swap file and the parking file (-1 when none), for a
  // look at what they hold.
  int swapDescriptor() const;
  int parkDescriptor() const;

  // Buffer [a, a + n) into work area [0, n), masks applied; n <= 4096.
  int buf_read(int32_t a, int n);
  // Work area [0, n) into buffer [a, a + n), unmasked.
  int buf_write(int32_t a, int n);
  // Writes the window back when the editor changed it; clears the flag.
  int buf_flush();
  // Moves the window so that it holds a: forward puts a at the window start
  // (bounded by dev_size), backward puts it in the middle.
  int buf_show(int32_t a);

  // Chunked reading of [start, end) in chunks of at most min(window_size, m)
  // bytes, left in work area [0, n). Begin loads the first chunk; next loads
  // the following one. 0 while there is a chunk, -1 when the range is
  // exhausted (the window is then re-read), -2 when a read failed (reported).
  int buf_get_begin(int32_t start, int32_t end, uint32_t m, uint16_t& n);
  int buf_get_next(uint16_t& n);
  // Chunked writing: begin sets n for the first chunk (-1 for an empty range);
  // the caller fills work area [0, n) and calls next, which stores it: 0 to go
  // on with the new n, -1 when the range is done, -2 on a write failure.
  int buf_put_begin(int32_t start, int32_t end, uint32_t m, uint16_t& n);
  int buf_put_next(uint16_t& n);

  // Copies [s, s + (e - d)) onto [d, e); overlapping ranges are handled.
  int buf_move(int32_t s, int32_t d, int32_t e);
  // Fills [start, end) with value (byte, or 16-bit word with kFillWord), or
  // complements it with kFillInvert. The value is ANDed with even_mask.
  int buf_fill(int32_t start, int32_t end, uint16_t value, uint16_t flags);
  // Reverses [dev_base, dev_size) byte by byte, or word by word in word mode.
  int buf_reverse();
  // 16-bit sum of [first, last] (bytes, or little-endian words in word mode).
  uint16_t buf_checksum(int32_t first, int32_t last);

  // Sizes the store for the current device; only storage that held no
  // buffer data before is filled with blank_value. 0, or 1 when the swap file
  // cannot be opened (reported).
  int buf_alloc();
  // Frees pages and page table, closes the swap file and deletes it.
  void buf_release();
  // Around the OS shell: parks the paged part in "zeranchc.tmp" and frees the
  // pages, then takes them back.
  void buf_shell_save();
  void buf_shell_restore();

 private:
  enum class SwapOp { None, Read, Write };
  bool swapTransfer(int64_t offset, uint8_t* p, int n, bool write);
  int transfer(int32_t a, int n, bool write);
  int clip(uint16_t& n);
  void growPages(int32_t limit);
  std::FILE* createWorkFile(const char* stem) const;
  bool openSwap();
  void closeSwap();
  int64_t swapLength();
  int rereadWindow();

  const DeviceState& dev_;
  const Settings& settings_;
  FileErrorReporter& errors_;
  std::string workDir_;

  std::array<uint8_t, kWorkAreaSize> work_{};
  int workOffset_ = 0;  // advanced by reverse for its second transfer
  int32_t window_base_ = 0;
  bool window_dirty_ = false;

  std::unique_ptr<std::unique_ptr<uint8_t[]>[]> pages_;
  bool tablePresent_ = false;
  int32_t ram_size_ = 0;

  std::FILE* swap_ = nullptr;
  int64_t swapPos_ = -1;  // stream position, -1 when unknown
  SwapOp swapLast_ = SwapOp::None;

  std::FILE* park_ = nullptr;
  int32_t parkSize_ = 0;

  int32_t cursor_ = 0;
  int32_t chunkEnd_ = 0;
};

}  // namespace rz
