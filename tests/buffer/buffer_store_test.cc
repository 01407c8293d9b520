/*
 * Checks BufferStore by comparing it with plain vector code: a test selects a made-up device
 * through StoreRig, moves bytes through the store's work area and reads them back. Sizes and
 * addresses are picked around two borders, the 4096-byte page and the 819200 bytes that pages can
 * hold in memory, beyond which a device continues in a swap file. Later tests turn to the files
 * themselves: the swap file, the file that parks the pages while a shell runs, and where both are
 * created. File errors are collected as codes in RecordingFileErrors, so an empty list means that
 * none was reported.
 */
#include "buffer/buffer_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "buffer_fixture.h"
#include "platform/fs_posix.h"
#include "testing/recording_ui.h"

namespace rz {
namespace {

using testing::random_bytes;
using testing::read_file;
using testing::StoreRig;

// 200 slots of 4096 bytes. This is also the first address that lives in the swap file, so tests
// use addresses just below it to straddle both kinds of storage.
constexpr int32_t kPaged = BufferStore::kPageSlots * BufferStore::kPageSize;  // 819200
// Large enough to need the swap file: 2097152 - 819200 leaves 1277952 bytes there.
constexpr uint32_t k2MB = 2 * 1024 * 1024;

bool empty_dir(const std::filesystem::path& p) { return std::filesystem::is_empty(p); }

// Works on a descriptor because the store's files have no name to look up. The structure starts
// zeroed, so a failed fstat still returns defined values.
struct stat stat_of(int fd) {
  struct stat st {};
  EXPECT_EQ(::fstat(fd, &st), 0);
  return st;
}

// Counts up from `first` and wraps after 255, so the value at an address is (first + address)
// modulo 256.
std::vector<uint8_t> iota_bytes(std::size_t n, int first = 0) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + static_cast<int>(i));
  return v;
}

TEST(BufferStore, NewDeviceIsBlankAndFitsPages) {
  StoreRig r;
  ASSERT_EQ(r.select(32768, 8, 0xFF), 0);
  EXPECT_TRUE(r.store.pageTablePresent());
  EXPECT_EQ(r.store.ram_size(), 32768);
  EXPECT_FALSE(r.store.swapOpen());
  // A device that fits in pages must not create a file at all.
  EXPECT_TRUE(empty_dir(r.dir.path()));
  EXPECT_EQ(r.get(0, 32768), std::vector<uint8_t>(32768, 0xFF));
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(BufferStore, SmallDeviceMovesAtMostItsWindow) {
  StoreRig r;
  r.select(32, 8, 0x00);
  // The window is never larger than the device, so here it is 32 bytes instead of 4096.
  EXPECT_EQ(r.store.window_size(), 32);
  r.put(0, iota_bytes(32, 1));
  // Inversion works on what is stored and not on the value argument: 0xFF is passed here and 0 in
  // later tests, with the same effect.
  r.store.buf_fill(0, 32, 0xFF, BufferStore::kFillInvert);
  auto expect = iota_bytes(32, 1);
  for (auto& b : expect) b ^= 0xFF;
  EXPECT_EQ(r.get(0, 32), expect);
}

TEST(BufferStore, TransferAcrossPageBoundary) {
  StoreRig r;
  r.select(65536);
  const auto data = random_bytes(4096, 1);
  r.put(4096 - 10, data);  // 10 bytes in page 0, the rest in page 1
  EXPECT_EQ(r.get(4096 - 10, 4096), data);
  auto page1 = r.get(4096, 4096);
  EXPECT_TRUE(std::equal(data.begin() + 10, data.end(), page1.begin()));
  // The data ends at 4086 + 4096 = 8182, which is offset 4086 of page 1. That byte is the first
  // one past the transfer and must still be blank.
  EXPECT_EQ(page1[4086], 0xFF);
}

TEST(BufferStore, DeviceBeyondPagesGoesThroughSwapFile) {
  StoreRig r;
  ASSERT_EQ(r.select(k2MB, 8, 0xFF), 0);
  EXPECT_EQ(r.store.ram_size(), kPaged);
  ASSERT_TRUE(r.store.swapOpen());
  const auto data = random_bytes(4096, 2);
  // 10 bytes go to the last page and the other 4086 to the swap file, in one call to the store.
  r.put(kPaged - 10, data);
  r.put(k2MB - 4096, iota_bytes(4096));
  EXPECT_EQ(r.get(kPaged - 10, 4096), data);
  EXPECT_EQ(r.get(k2MB - 4096, 4096), iota_bytes(4096));
  EXPECT_TRUE(r.errors.codes.empty());

  // Address ram_size sits at offset 0 of the swap file.
  const int fd = r.store.swapDescriptor();
  uint8_t head[16];
  // pread leaves the file position alone, so looking into the file does not disturb the store that
  // owns the descriptor.
  ASSERT_EQ(::pread(fd, head, 16, 0), 16);
  EXPECT_TRUE(std::equal(head, head + 16, data.begin() + 10));
  // The file covers exactly the part that the pages do not, 1277952 bytes.
  EXPECT_EQ(stat_of(fd).st_size, k2MB - kPaged);
}

TEST(BufferStore, MasksHideUnusedBitsOnReadOnly) {
  // The expected bytes are 0xA5 and 0x5A seen through the masks for the width. At width 14 the odd
  // byte keeps 6 bits, 0x5A & 0x3F = 0x1A; at width 12 it keeps 4, giving 0x0A. Width 4 masks both
  // bytes to their low half.
  struct Case {
    int width;
    uint8_t even_expect, odd_expect;
  } cases[] = {{4, 0x05, 0x0A}, {8, 0xA5, 0x5A}, {12, 0xA5, 0x0A}, {14, 0xA5, 0x1A}, {16, 0xA5, 0x5A}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    StoreRig r;
    r.select(4096, c.width);
    r.put(100, {0xA5, 0x5A});
    EXPECT_EQ(r.get(100, 2), (std::vector<uint8_t>{c.even_expect, c.odd_expect}));
    // An odd start applies the odd mask to work-area byte 0.
    EXPECT_EQ(r.get(101, 1), (std::vector<uint8_t>{c.odd_expect}));
    // The masks act on reading alone: with them opened up, the bytes come back just as they were
    // written.
    EXPECT_EQ(r.raw(100, 2), (std::vector<uint8_t>{0xA5, 0x5A}));
  }
}

TEST(BufferStore, FillBytesWordsAndInversion) {
  StoreRig r;
  r.select(64, 8, 0x00);
  // The end address is exclusive: 5 to 9 fills the four bytes 5, 6, 7 and 8, and the check reads
  // one more byte on either side.
  r.store.buf_fill(5, 9, 0x12, 0);
  EXPECT_EQ(r.get(4, 6), (std::vector<uint8_t>{0, 0x12, 0x12, 0x12, 0x12, 0}));

  r.select(64, 16, 0x00);
  // A word fill steps back to an even start, puts the low byte at the even address, and still
  // stops at the exclusive end. Bytes 4 to 8 become EF BE EF BE EF, so the last word is cut after
  // its low byte.
  r.store.buf_fill(5, 9, 0xBEEF, BufferStore::kFillWord);  // starts at 4
  EXPECT_EQ(r.get(3, 7), (std::vector<uint8_t>{0, 0xEF, 0xBE, 0xEF, 0xBE, 0xEF, 0}));

  r.select(64, 14, 0x00);
  // Unlike a plain write, a word fill drops the unused bits before storing: 0xFFFF at 14 bits is
  // stored as FF 3F, which the unmasked read shows.
  r.store.buf_fill(0, 4, 0xFFFF, BufferStore::kFillWord);
  EXPECT_EQ(r.raw(0, 4), (std::vector<uint8_t>{0xFF, 0x3F, 0xFF, 0x3F}));

  // Inverting reads through the masks: unused bits come back as 0.
  r.select(64, 4, 0x00);
  r.put(0, {0xA5});
  r.store.buf_fill(0, 1, 0, BufferStore::kFillInvert);
  EXPECT_EQ(r.get(0, 1), std::vector<uint8_t>{0x0A});
}

TEST(BufferStore, FillAndInvertWholeLargeDevice) {
  StoreRig r;
  r.select(k2MB, 8, 0xFF);
  r.store.buf_fill(0, static_cast<int32_t>(k2MB), 0x3C, 0);
  // The odd start of 3 puts the chunks of this pass out of step with the pages, so they also
  // straddle the border to the swap file.
  r.store.buf_fill(3, static_cast<int32_t>(k2MB), 0, BufferStore::kFillInvert);
  EXPECT_EQ(r.get(0, 3), std::vector<uint8_t>(3, 0x3C));
  EXPECT_EQ(r.get(kPaged - 2, 4), std::vector<uint8_t>(4, 0xC3));
  EXPECT_EQ(r.get(k2MB - 1, 1), std::vector<uint8_t>{0xC3});
  // The checksum's end address is inclusive, while the fill's is exclusive, hence the -1. The sum
  // is kept to 16 bits: three bytes of 0x3C and the rest 0xC3 come to 0xFE6B.
  EXPECT_EQ(r.store.buf_checksum(0, k2MB - 1), static_cast<uint16_t>(3 * 0x3C + (k2MB - 3) * 0xC3));
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(BufferStore, MoveOverlappingEitherWayMatchesCopy) {
  struct Case {
    uint32_t size;
    int32_t s, d, len;
  } cases[] = {
      {65536, 100, 150, 10000},                    // destination above, overlapping
      {65536, 150, 100, 10000},                    // destination below, overlapping
      {65536, 0, 4096, 8192},                      // whole windows
      {65536, 7, 7, 100},                          // onto itself
      {k2MB, kPaged - 5000, kPaged + 123, 20000},  // across the swap boundary
      {k2MB, kPaged + 123, kPaged - 5000, 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.s << "->" << c.d);
    StoreRig r;
    r.select(c.size);
    // `lo` to `hi` spans source and destination together, so the comparison also catches bytes
    // changed outside the destination. For 100 to 150 with length 10000 it covers 100 to 10149,
    // and the first 50 bytes must stay as they were.
    const int32_t lo = std::min(c.s, c.d), hi = std::max(c.s, c.d) + c.len;
    auto before = random_bytes(static_cast<std::size_t>(hi - lo), 7);
    r.put(lo, before);
    auto expect = before;
    // The model copies from an untouched original into a second vector, so overlap cannot affect
    // it. The store works in place and has to choose its direction to get the same result.
    std::copy(before.begin() + (c.s - lo), before.begin() + (c.s - lo + c.len), expect.begin() + (c.d - lo));
    // The third argument is the exclusive end of the destination, not a length.
    EXPECT_EQ(r.store.buf_move(c.s, c.d, c.d + c.len), 0);
    EXPECT_EQ(r.get(lo, expect.size()), expect);
  }
}

// The model for buf_reverse. With `words` the order of the pairs is turned round but the two bytes
// within a pair keep their places, so 34 12 78 56 becomes 78 56 34 12. The length must then be
// even, as a last single byte would be left 0.
std::vector<uint8_t> reversed(std::vector<uint8_t> v, bool words) {
  if (!words) {
    std::reverse(v.begin(), v.end());
    return v;
  }
  std::vector<uint8_t> out(v.size());
  const std::size_t n = v.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = v[2 * (n - 1 - i)];
    out[2 * i + 1] = v[2 * (n - 1 - i) + 1];
  }
  return out;
}

TEST(BufferStore, ReverseBytesAndWords) {
  {
    StoreRig r;
    r.select(8);
    r.put(0, iota_bytes(8));
    r.store.buf_reverse();
    EXPECT_EQ(r.get(0, 8), (std::vector<uint8_t>{7, 6, 5, 4, 3, 2, 1, 0}));
  }
  {
    StoreRig r;
    r.select(4, 16);
    r.put(0, {0x34, 0x12, 0x78, 0x56});
    r.store.buf_reverse();
    EXPECT_EQ(r.get(0, 4), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  }
  // `size` is the end address of the device and `base` its start, so the row with 8192 + 5001 has
  // 5001 bytes to reverse, an odd number again.
  struct Case {
    uint32_t size;
    int width;
    int32_t base;
  } cases[] = {
      {10001, 8, 0},                           // odd length: the middle byte stays
      {10000, 8, 0},                           // half not a multiple of the half window
      {4094, 16, 0},                           // odd number of words
      {12300, 16, 0}, {8192 + 5001, 8, 8192},  // device range from 8192
      {k2MB, 8, 0},                            // through the swap file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " w" << c.width);
    StoreRig r;
    r.select(c.size, c.width, 0xFF, c.base ? kMcu87C196 : kEprom, c.base);
    const auto data = random_bytes(c.size - static_cast<uint32_t>(c.base), c.size);
    // Marks the bytes below the device's range, which the reversal must leave alone. With a base
    // of 0 this vector is empty and nothing is written.
    r.put(0, std::vector<uint8_t>(static_cast<std::size_t>(c.base), 0x11));
    r.put(c.base, data);
    EXPECT_EQ(r.store.buf_reverse(), 0);
    EXPECT_EQ(r.raw(c.base, data.size()), reversed(data, c.width > 8));
    EXPECT_EQ(r.get(0, static_cast<std::size_t>(c.base)), std::vector<uint8_t>(static_cast<std::size_t>(c.base), 0x11));
  }
}

TEST(BufferStore, ChecksumBytesWordsAndMasks) {
  StoreRig r;
  r.select(10000);
  auto data = random_bytes(10000, 3);
  r.put(0, data);
  // Both ends are inclusive, so equal addresses sum a single byte.
  EXPECT_EQ(r.store.buf_checksum(17, 17), data[17]);
  EXPECT_EQ(r.store.buf_checksum(0, 9999), static_cast<uint16_t>(std::accumulate(data.begin(), data.end(), 0u)));

  // A new width at the same size keeps the stored bytes, so `data` remains the right reference
  // without writing it again.
  r.select(10000, 16);
  uint32_t words = 0;
  for (int i = 0; i < 10000; i += 2) words += data[i] | data[i + 1] << 8;
  EXPECT_EQ(r.store.buf_checksum(0, 9999), static_cast<uint16_t>(words));
  // On a word device the sum goes by whole words: a range naming only address 40 still takes in
  // byte 41 as the high half.
  EXPECT_EQ(r.store.buf_checksum(40, 40), data[40] | data[41] << 8);

  r.select(10000, 12);  // bytes at odd addresses are summed through 0x0F
  EXPECT_EQ(r.store.buf_checksum(40, 41), data[40] | (data[41] & 0x0F) << 8);
}

TEST(BufferStore, ChunkedPassesClipToTheRange) {
  StoreRig r;
  r.select(65536);
  r.put(0, iota_bytes(4096, 0x40));
  // Brings a known window into the work area, so that the check after the empty range can tell
  // whether it was touched.
  r.store.buf_read(0, r.store.window_size());
  uint16_t n = 0;
  EXPECT_EQ(r.store.buf_get_begin(500, 500, 256, n), -1);  // empty range: the window is as it was
  EXPECT_EQ(r.store.workArea()[0], 0x40);

  std::vector<int> sizes;
  std::vector<uint8_t> seen;
  // A return of 0 means that `n` bytes are ready in the work area; anything else ends the pass.
  // 600 bytes in chunks of at most 256 make 256, 256 and 88.
  for (int rc = r.store.buf_get_begin(10, 10 + 600, 256, n); rc == 0; rc = r.store.buf_get_next(n)) {
    sizes.push_back(n);
    seen.insert(seen.end(), r.store.workArea(), r.store.workArea() + n);
  }
  EXPECT_EQ(sizes, (std::vector<int>{256, 256, 88}));
  EXPECT_EQ(seen, r.get(10, 600));

  // Writing runs the other way round: begin announces the size of a chunk, the caller fills the
  // work area, and next stores it before announcing another. The limit of 4096 exceeds the 300
  // bytes of the range, so there is one chunk, clipped to 300.
  int rc = r.store.buf_put_begin(1000, 1000 + 300, 4096, n);
  int chunks = 0;
  while (rc == 0) {
    std::fill_n(r.store.workArea(), n, static_cast<uint8_t>(0xA0 + chunks++));
    rc = r.store.buf_put_next(n);
  }
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(chunks, 1);
  // Reads one byte beyond each end, 999 and 1300, which must still hold the pattern written at the
  // start; every byte between is 0xA0 from the only chunk.
  EXPECT_EQ(r.get(999, 302), [] {
    std::vector<uint8_t> v(302, 0xA0);
    v.front() = static_cast<uint8_t>(0x40 + 999);
    v.back() = static_cast<uint8_t>(0x40 + 1300);
    return v;
  }());
}

TEST(BufferStore, FlushWritesEditedWindowBack) {
  StoreRig r;
  r.select(65536);
  // Moving forward puts the requested address at the start of the window.
  r.store.buf_show(10000);
  EXPECT_EQ(r.store.window_base(), 10000);
  r.store.workArea()[5] = 0x42;
  // The store cannot notice a change made directly in the work area. Without this mark, the next
  // move of the window would drop the edit.
  r.store.setWindowDirty();
  r.store.buf_show(65000);  // forward near the end: the window stops at dev_size
  EXPECT_EQ(r.store.window_base(), 65536 - 4096);
  EXPECT_FALSE(r.store.window_dirty());
  EXPECT_EQ(r.get(10005, 1), std::vector<uint8_t>{0x42});
  r.store.buf_show(40000);  // backward: the address lands in the middle
  EXPECT_EQ(r.store.window_base(), 40000 - 2048);
  // Half a window before 1000 would be negative, so the window stops at 0.
  r.store.buf_show(1000);
  EXPECT_EQ(r.store.window_base(), 0);
}

TEST(BufferStore, ChangingDeviceInitialisesOnlyNewStorage) {
  StoreRig r;
  r.select(8192);
  r.put(0, iota_bytes(8192));
  r.select(64 * 1024, 8, 0x00);  // larger: only the new pages become blank
  EXPECT_EQ(r.get(0, 8192), iota_bytes(8192));
  EXPECT_EQ(r.get(8192, 1000), std::vector<uint8_t>(1000, 0x00));
  // The pages beyond 4096 are kept though the device no longer reaches them, so going back to 64
  // KB finds the old bytes and does not blank them.
  r.select(4096);  // smaller: pages stay
  EXPECT_EQ(r.store.ram_size(), 64 * 1024);
  r.select(64 * 1024);
  EXPECT_EQ(r.get(0, 8192), iota_bytes(8192));

  // Into the swap file and back: its bytes are kept, the growth is blank.
  r.select(1024 * 1024, 8, 0x00);
  // Four bytes land in the last page and two in the swap file, so growing the device has to
  // preserve both parts.
  r.put(kPaged - 4, {1, 2, 3, 4, 9, 9});
  r.select(k2MB, 8, 0xFF);
  EXPECT_EQ(r.store.ram_size(), kPaged);
  EXPECT_EQ(r.get(kPaged - 4, 6), (std::vector<uint8_t>{1, 2, 3, 4, 9, 9}));
  // The first byte is the last of the 1 MB device, blank as 0x00 then; the second is the first of
  // the growth, blank as 0xFF now. The old part is not blanked again.
  EXPECT_EQ(r.get(1024 * 1024 - 1, 2), (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(r.get(k2MB - 1, 1), std::vector<uint8_t>{0xFF});
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(BufferStore, ReleaseFreesEverythingAndClosesSwapFile) {
  StoreRig r;
  r.select(k2MB);
  ASSERT_TRUE(r.store.swapOpen());
  r.store.buf_release();
  EXPECT_FALSE(r.store.pageTablePresent());
  EXPECT_EQ(r.store.ram_size(), 0);
  EXPECT_FALSE(r.store.swapOpen());
  // After a release the store can be used again by selecting a device, and it starts from nothing:
  // 8192 bytes, not the earlier full set of pages.
  EXPECT_EQ(r.select(8192), 0);
  EXPECT_EQ(r.store.ram_size(), 8192);
}

// The swap file and the shell's parking file: private, and never in the
// directory for anyone to find, however the program ends.
TEST(BufferStore, WorkFilesArePrivateAndLeaveNothingBehind) {
  StoreRig r;
  ASSERT_EQ(r.select(k2MB), 0);
  // Saving for the shell creates the parking file while the swap file stays open, so both can be
  // examined at once.
  r.store.buf_shell_save();
  ASSERT_TRUE(r.store.swapOpen());
  ASSERT_TRUE(r.store.shellParked());
  for (int fd : {r.store.swapDescriptor(), r.store.parkDescriptor()}) {
    const struct stat st = stat_of(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);  // no name: gone with the process
  }
  EXPECT_TRUE(empty_dir(r.dir.path()));
  r.store.buf_shell_restore();
  r.store.buf_release();
  EXPECT_TRUE(empty_dir(r.dir.path()));
  EXPECT_TRUE(r.errors.codes.empty());
}

// Two programs started in one directory.
TEST(BufferStore, StoresSharingADirectoryKeepTheirOwnImages) {
  ScratchDirectory dir;
  DeviceState dev_a, dev_b;
  Settings settings;
  RecordingFileErrors errors;
  BufferStore a(dev_a, settings, errors, dir.path().string());
  BufferStore b(dev_b, settings, errors, dir.path().string());
  testing::set_device(dev_a, settings, k2MB, 8);
  testing::set_device(dev_b, settings, k2MB, 8);
  ASSERT_EQ(a.buf_alloc(), 0);
  ASSERT_EQ(b.buf_alloc(), 0);
  const auto mine = random_bytes(4096, 20), theirs = random_bytes(4096, 21);
  std::copy(mine.begin(), mine.end(), a.workArea());
  // Both stores write to the same address at the end of their devices, which would be the same
  // place in the file if they shared one.
  a.buf_write(k2MB - 4096, 4096);
  std::copy(theirs.begin(), theirs.end(), b.workArea());
  b.buf_write(k2MB - 4096, 4096);
  a.buf_read(k2MB - 4096, 4096);
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), a.workArea()));
  b.buf_read(k2MB - 4096, 4096);
  EXPECT_TRUE(std::equal(theirs.begin(), theirs.end(), b.workArea()));
  // The second store's new device was blank, not the first one's data.
  b.buf_read(kPaged, 16);
  EXPECT_EQ(std::vector<uint8_t>(b.workArea(), b.workArea() + 16), std::vector<uint8_t>(16, 0xFF));
  EXPECT_TRUE(errors.codes.empty());
}

// Links planted at the names the work files had, or might have.
TEST(BufferStore, PlantedLinksAreNeverFollowed) {
  StoreRig r;
  ScratchDirectory elsewhere;
  const std::string victim = elsewhere.file("victim.txt");
  testing::write_text(victim, "precious");
  for (const char* name : {"zeranbuf.swp", "zeranchc.tmp", "zeranbuf", "zeranchc"}) {
    std::filesystem::create_symlink(victim, r.dir.file(name));
  }
  ASSERT_EQ(r.select(k2MB), 0);
  // Starts at the first swapped address, so the bytes really go to the swap file; the save below
  // then does the same for the parking file.
  r.put(kPaged, std::vector<uint8_t>(4096, 0xA5));
  r.store.buf_shell_save();
  r.store.buf_shell_restore();
  r.store.buf_release();
  EXPECT_EQ(testing::read_text(victim), "precious");
  // The four links are still the only entries: none was replaced and nothing was added beside
  // them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.dir.path()), {}), 4);
  EXPECT_TRUE(std::filesystem::is_symlink(r.dir.file("zeranbuf.swp")));
  EXPECT_TRUE(r.errors.codes.empty());
}

// Without a directory of its own the store takes the configured one, and
// when that is no directory, the next one that is.
TEST(BufferStore, WorkDirectoryFollowsTheSetting) {
  ScratchDirectory configured;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  BufferStore store(dev, settings, errors);
  // Set after the store was built but before buf_alloc, which shows that the setting is read when
  // the swap file is made and not in the constructor.
  settings.tmpDirectory = configured.path().string();
  testing::set_device(dev, settings, k2MB, 8);
  ASSERT_EQ(store.buf_alloc(), 0);
  // The swap file has no directory entry, so its place is found through the link the kernel keeps
  // for the open descriptor. Only the start of that path is compared.
  const std::string link = "/proc/self/fd/" + std::to_string(store.swapDescriptor());
  const std::string where = std::filesystem::read_symlink(link).string();
  EXPECT_EQ(where.rfind(configured.path().string() + "/", 0), 0u) << where;
  EXPECT_TRUE(empty_dir(configured.path()));

  ScratchDirectory tmpdir;
  const std::string t = tmpdir.path().string();
  using V = std::vector<std::string>;
  // The order is the configured directory, then the second argument, then /tmp. A candidate that
  // is empty, null or not an existing directory is left out.
  EXPECT_EQ(files::workDirectories(configured.path().string(), t.c_str()), (V{configured.path().string(), t, "/tmp"}));
  EXPECT_EQ(files::workDirectories("C:\\TMP", t.c_str()), (V{t, "/tmp"}));
  EXPECT_EQ(files::workDirectories("", nullptr), (V{"/tmp"}));
  EXPECT_EQ(files::workDirectories(configured.file("missing"), "/nonexistent"), (V{"/tmp"}));
}

TEST(BufferStore, SwapFileThatCannotBeOpened) {
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  BufferStore store(dev, settings, errors, dir.file("missing"));
  testing::set_device(dev, settings, k2MB, 8);
  // The call reports failure with 1, yet the pages have been set up before the file is tried, so
  // the first 819200 bytes still work.
  EXPECT_EQ(store.buf_alloc(), 1);
  EXPECT_EQ(errors.codes, std::vector<int>{2});
  EXPECT_EQ(store.ram_size(), kPaged);
  EXPECT_EQ(store.buf_read(kPaged - 100, 100), 0);  // the pages are usable
  EXPECT_EQ(store.workArea()[0], 0xFF);
  errors.codes.clear();
  // The first 100 bytes lie in pages, but the range runs on into the swap file that is not there,
  // so the whole read fails. The codes tell the operations apart: 2 was for opening, 1 is for
  // reading and 0 for writing.
  EXPECT_EQ(store.buf_read(kPaged - 100, 200), -1);
  EXPECT_EQ(store.buf_write(kPaged, 1), -1);
  EXPECT_EQ(errors.codes, (std::vector<int>{1, 0}));
}

TEST(BufferStore, ShellParksPagesAndTakesThemBack) {
  StoreRig r;
  r.select(k2MB);
  const auto head = random_bytes(5000, 4);
  const auto tail = random_bytes(5000, 5);
  r.put(0, head);
  // Half of these bytes are in pages, which get parked, and half in the swap file, which does not.
  r.put(kPaged - 2500, tail);
  r.store.buf_show(100000);
  r.store.workArea()[0] = 0x77;  // an edit not yet written back
  r.store.setWindowDirty();

  r.store.buf_shell_save();
  EXPECT_EQ(r.store.ram_size(), 0);
  ASSERT_TRUE(r.store.shellParked());
  // Only the pages are parked, so the file is as long as they are and not as long as the device.
  EXPECT_EQ(stat_of(r.store.parkDescriptor()).st_size, kPaged);
  r.store.buf_shell_restore();
  EXPECT_FALSE(r.store.shellParked());
  EXPECT_EQ(r.store.ram_size(), kPaged);
  // The window returns to its place together with the pending edit, so the user finds the same
  // view as before the shell.
  EXPECT_EQ(r.store.window_base(), 100000);
  EXPECT_EQ(r.store.workArea()[0], 0x77);
  EXPECT_EQ(r.get(0, 5000), head);
  EXPECT_EQ(r.get(kPaged - 2500, 5000), tail);
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(BufferStore, ShellAfterSmallerDeviceKeepsTheLargerLayout) {
  StoreRig r;
  r.select(512 * 1024);
  r.put(300000, {5, 6, 7});
  r.select(32768);
  // The pages still cover 512 KB while the device has 32 KB. Save and restore must go by the
  // pages; going by the device would lose the bytes at 300000 that are checked below.
  r.store.buf_shell_save();
  r.store.buf_shell_restore();
  EXPECT_TRUE(r.errors.codes.empty());  // nothing spilled into a swap file
  EXPECT_FALSE(r.store.swapOpen());
  r.select(512 * 1024);
  EXPECT_EQ(r.get(300000, 3), (std::vector<uint8_t>{5, 6, 7}));
}

}  // namespace
}  // namespace rz
