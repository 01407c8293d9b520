// Read, program and compare: the device image between the buffer and the chip.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

// Upper limit for one link transfer. The local arrays again and sent are sized by it, and
// walkBlocks starts n here and never raises it above this value, so raising the limit also means
// checking it against DeviceBlock's 512 bytes.
constexpr int kBlock = 256;
constexpr int32_t kCcbAddress = 0x2018;
// First of 16 key bytes, so the key occupies 0x2020 up to but not including 0x2030.
constexpr int32_t kSecurityKeyAddress = 0x2020;

}  // namespace

// ---------------------------------------------------------------- PIC areas

int16_t Operations::pic_id_split(int32_t a, int32_t end, int& n, bool& resync) {
  // The size rounded down to a multiple of 16. With dev_size 0x408, top is 0x400 and the last 8
  // buffer addresses stand for ID locations. A size that is already a multiple of 16 leaves none.
  const int32_t top = static_cast<int32_t>(dev_.dev_size & ~0xFu);
  if (int64_t{a} + n <= top) return 0;
  // A block that crosses top is cut there, because the bytes behind it lie elsewhere in the chip.
  // With top 0x400, a block of 256 at 0x380 shrinks to 0x80 and the next call starts exactly at
  // top.
  if (a < top) {
    n = top - a;
    return 0;
  }
  // The ID locations: at most the 15 bytes behind top, at id_address.
  n = std::clamp<int32_t>(end - a, 0, kBlock);
  if (link_.link_set_address_or_report(dev_.id_address + (static_cast<uint32_t>(a) & 0xF)) != 0) return -1;
  // The address has just been set to the ID location. A resync left over from a skipped blank
  // block would make op_program set it again to the plain buffer address, and the ID bytes would
  // go to the wrong place.
  resync = false;
  return 0;
}

// The length is the smaller of the device's EEPROM size and aux_image, and d must have room for
// it. A length of 600 is read as 256, 256 and 88 bytes. A failing block ends the read and leaves
// the earlier blocks in d.
int16_t Operations::read_eeprom_image(uint8_t* d, bool verified) {
  const int size = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
  for (int i = 0; i < size; i += kBlock) {
    const int k = std::min(kBlock, size - i);
    const uint32_t at = kPicEepromAddress + static_cast<uint32_t>(i);
    if ((verified ? readAtVerified(at, d + i, k) : link_.link_read_at(at, d + i, k)) != 0) return -1;
  }
  return 0;
}

int16_t Operations::write_eeprom_image(const uint8_t* s) {
  const int size = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
  for (int i = 0; i < size; i += kBlock) {
    const int k = std::min(kBlock, size - i);
    // The address is set for every block, so a block's place does not depend on where the previous
    // write ended.
    if (link_.link_set_address_or_report(kPicEepromAddress + static_cast<uint32_t>(i)) != 0) return -1;
    if (link_.link_write_block_or_report(s + i, k) != 0) return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- read

// The PIC ID split, then a block never longer than the room left in the
// work area, whatever the range; -1 after a failure (reported).
int Operations::fitBlock(int32_t cur, int32_t end, int& n, bool& resync, int room) {
  // The split comes first because it may change n, and only then is the block cut to the room
  // left. The room cut goes into len alone, so n keeps its size for the next block.
  if (isPic() && pic_id_split(cur, end, n, resync) != 0) return -1;
  const int len = std::min(n, room);
  // A length of zero would leave cur where it is and the walk would never end, so it counts as a
  // failure.
  if (len <= 0) return -1;
  return len;
}

// cur and offset advance by the same len, so cur - offset is the address of the current window's
// first byte until the offset wraps; the steps rely on this when they store a window. An empty
// range returns 0 without a single step.
int16_t Operations::walkBlocks(int32_t start, int32_t end, const WindowStart& windowStart, const BlockStep& step) {
  const int window = buffer_.window_size();
  int32_t cur = start;
  int offset = 0, n = kBlock;
  bool resync = false;
  while (cur < end) {
    n = static_cast<int>(std::min<int64_t>(n, int64_t{end} - cur));
    // An empty windowStart is skipped by the bool test. A given one runs before fitBlock, so the
    // window is loaded before any of its blocks is sized or moved.
    if (offset == 0 && windowStart && windowStart(cur) != 0) return -1;
    const int len = fitBlock(cur, end, n, resync, window - offset);
    if (len < 0) return -1;
    if (int16_t r = step(cur, offset, len, resync); r != 0) return r;
    offset += len;
    // fitBlock never returns more than window - offset, so the offset lands exactly on the window
    // size. A window of 600 would be filled as 256, 256 and 88, and the next block starts again at
    // 0.
    if (offset >= window) offset = 0;
    cur += len;
  }
  return 0;
}

int16_t Operations::op_read(int32_t start, int32_t end) {
  if (!dev_.family().memoryImage()) return readLogic(start, end);
  // Declared before the progress scope and therefore destroyed after it: the progress window
  // closes first, then the buffer window is put back.
  BufferUse use(*this);
  const ProgressScope progress(*this, tx_.reading);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  if (check_range(start, end) != 0) return -1;

  uint8_t* work = buffer_.workArea();
  const int window = buffer_.window_size();
  const int16_t r = walkBlocks(start, end, {}, [&](int32_t cur, int offset, int len, bool&) -> int16_t {
    if (link_.link_read_block_or_report(work + offset, len) != 0) return -1;
    // Blocks collect in the work area and are stored once per window or at the end of the range.
    // With a window of 1024, the block at offset 768 triggers buf_write(start of window, 1024).
    // The last, shorter window is caught by the second condition.
    const bool full = offset + len == window || int64_t{cur} + len >= end;
    if (full && buffer_.buf_write(cur - offset, offset + len) != 0) return -1;
    // Progress advances after the store, so if Esc ends the read here, the windows completed so
    // far are already in the buffer.
    return progress_advance(len);
  });
  if (r != 0) return -1;

  // The EEPROM and configuration areas lie outside the address range, so they are read only when
  // the range covers the whole device.
  if (wholeDevice(start, end)) {
    if (dev_.aux_size != 0 && read_eeprom_image(dev_.aux_image.data(), true) != 0) return -1;
    if (dev_.config_size != 0 &&
        readAtVerified(kAreaConfig, dev_.config_image.data(), std::min<int>(dev_.config_size, 16)) != 0)
      return -1;
    if (row_().configPairs() != 0) {
      if (readAtVerified(kAreaSignature, dev_.config_image.data(), 8) != 0) return -1;
      // Bytes 3 to 6 of the signature read become bytes 0 to 3 of the configuration image. Source
      // and target share byte 3, which is why this is memmove and not memcpy.
      std::memmove(dev_.config_image.data(), dev_.config_image.data() + 3, 4);
    }
  }
  if (verifying() && verifyRead(start, end) != 0) return -1;
  ui_.beep();
  return 0;
}

// ---------------------------------------------------------------- program

int16_t Operations::op_program(int32_t start, int32_t end) {
  if (!dev_.family().memoryImage()) return programLogic(start, end);
  if (!ui_.confirm(tx_.programQuestion, false)) return -1;
  BufferUse use(*this);
  const ProgressScope progress(*this, tx_.programming);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  const bool writeAll = dev_.family().writesEveryBlock;
  if (check_range(start, end) != 0) return -1;

  const bool mcs196 = dev_.family().securityKey;
  // The question is asked only if the range touches the key bytes: a range ending at 0x2020 does
  // not, one ending at 0x2021 does. The key read here overwrites the start of the work area, which
  // does no harm because loadWindow fills it again before the first block is sent.
  if (mcs196 && settings_.mcs196Key != 0 && start < kSecurityKeyAddress + 16 && end > kSecurityKeyAddress) {
    if (buffer_.buf_read(kSecurityKeyAddress, 16) != 0) return -1;
    if (std::memcmp(buffer_.workArea(), dev_.aux_image.data(), 16) != 0 && !askWarning(tx_.keyMismatch)) return -1;
  }

  uint8_t* work = buffer_.workArea();
  const int window = buffer_.window_size();
  // Runs at the start of each window and loads either a full window or what is left of the range.
  // The CCB change is made in the work area after loading, so it reaches the chip without being
  // stored: 0x2F goes out as 0xEF.
  const auto loadWindow = [&](int32_t cur) -> int16_t {
    const int m = static_cast<int>(std::min<int64_t>(window, int64_t{end} - cur));
    if (buffer_.buf_read(cur, m) != 0) return -1;
    // With the security-key option off the CCB goes out with its LOC bits
    // unprogrammed; the buffer keeps its value.
    if (mcs196 && settings_.mcs196Key == 0 && cur <= kCcbAddress && kCcbAddress < int64_t{cur} + m)
      work[kCcbAddress - cur] |= 0xC0;
    return 0;
  };
  const int16_t r = walkBlocks(start, end, loadWindow, [&](int32_t cur, int offset, int len, bool& resync) -> int16_t {
    const uint8_t* block = work + offset;
    // A block holding nothing but the blank value need not be sent, unless the family wants every
    // block. One differing byte is enough to send the whole block.
    const bool send = writeAll || std::any_of(block, block + len, [&](uint8_t b) { return b != dev_.blank_value; });
    if (send) {
      // Writes follow on from one another without an address. After blocks 0x000 (sent) and 0x100
      // (skipped), the block for 0x200 would land at 0x100 if the address were not set first.
      if (resync) {
        resync = false;
        if (link_.link_set_address_or_report(static_cast<uint32_t>(cur)) != 0) return -1;
      }
      if (link_.link_write_block_or_report(block, len) != 0) return -1;
    } else {
      resync = true;
    }
    // Skipped blocks count as progress too, so the bar reaches its end on a mostly blank image.
    return progress_advance(len);
  });
  if (r != 0) return -1;

  if (dev_.aux_size != 0 && wholeDevice(start, end)) {
    const size_t size = std::min<size_t>(dev_.aux_size, dev_.aux_image.size());
    // Only the even bytes carry EEPROM data; the odd ones are set to 0x3F in aux_image itself, so
    // 12 FF 34 00 becomes 12 3F 34 3F. compareEeprom accordingly looks at even bytes only.
    for (size_t i = 1; i < size; i += 2) dev_.aux_image[i] = 0x3F;
    if (write_eeprom_image(dev_.aux_image.data()) != 0) return -1;
  }
  // The flag tells the verify that the CCB went out with 0xC0 set. Without it, the verify would
  // list that byte as a difference whenever the buffer has one of these bits clear.
  if (verifying() && verifyProgrammed(start, end, mcs196 && settings_.mcs196Key == 0) != 0) return -1;
  ui_.beep();
  return 0;
}

// ---------------------------------------------------------------- compare

namespace {

// The edition's difference line taken apart once a page: texts whose
// conversions are all "%0<width>[l]o" or "%0<width>[l]X" are then written
// without printf's cost on a list of millions (as printf writes them); any
// other text is not `valid` and printf writes it.
class DifferenceLine {
 public:
  // Splits the text into literals around three conversions. "%05lX: %02X %02X" gives the literals
  // "", ": ", " " and "" with widths 5, 2 and 2. Every early return leaves valid_ false, which
  // sends the caller to printf; "%%" or a fourth conversion ends that way. The literals are views,
  // so the text must outlive the object.
  explicit DifferenceLine(std::string_view text) {
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') continue;
      if (count_ == kValues || i + 1 >= text.size() || text[i + 1] != '0') return;
      literal_[count_] = text.substr(from, i - from);
      int width = 0;
      for (i += 2; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) width = width * 10 + (text[i] - '0');
      if (i < text.size() && text[i] == 'l') ++i;
      if (i >= text.size() || (text[i] != 'o' && text[i] != 'X') || width > 16) return;
      conversion_[count_++] = {width, text[i] == 'o' ? 3u : 4u};
      from = i + 1;
    }
    literal_[count_] = text.substr(from);
    // The limit on the literals and the 24 characters per value together bound the line buffer in
    // write: a 64-bit value needs at most 22 octal digits, and the width is limited to 16.
    valid_ =
        count_ == kValues && literal_[0].size() + literal_[1].size() + literal_[2].size() + literal_[3].size() < 64;
  }
  bool valid() const { return valid_; }
  // Call only when valid() is true, since the buffer size depends on the checks in the
  // constructor.
  void write(std::string& out, const std::array<unsigned long, 3>& values) const {
    char line[64 + kValues * 24];
    size_t n = 0;
    for (size_t k = 0; k <= count_; ++k) {
      std::memcpy(line + n, literal_[k].data(), literal_[k].size());
      n += literal_[k].size();
      if (k == count_) break;
      const auto [width, shift] = conversion_[k];
      char digits[24];
      int d = 0;
      // Digits come out lowest first and are copied in reverse below. The d == 0 test gives zero
      // one digit. For 0x2F with width 4 the digits are F and 2, two zeros are put in front, and
      // the result is 002F.
      for (unsigned long v = values[k]; v != 0 || d == 0; v >>= shift)
        digits[d++] = "0123456789ABCDEF"[v & ((1u << shift) - 1)];
      for (int w = width; w > d; --w) line[n++] = '0';
      while (d > 0) line[n++] = digits[--d];
    }
    out.assign(line, n);
  }

 private:
  static constexpr size_t kValues = 3;
  struct Conversion {
    int width;
    // Bits per digit: 3 for octal, 4 for hexadecimal.
    unsigned shift;
  };
  std::array<std::string_view, kValues + 1> literal_{};
  std::array<Conversion, kValues> conversion_{};
  size_t count_ = 0;
  bool valid_ = false;
};

}  // namespace

// Add returns at once until the page is full; the sixteenth entry falls through and shows it. Show
// and Final display whatever is pending. An answer of -1 means the user left the list, and callers
// in the middle of a transfer must stop, because the progress window is closed by then.
int16_t Operations::show_differences(DiffMode mode, uint32_t address, uint16_t bufferValue, uint16_t deviceValue) {
  if (mode == DiffMode::Add) {
    ++diffTotal_;
    address = chipAddress(static_cast<int32_t>(address));
    pending_[static_cast<size_t>(pendingCount_++)] = {address, bufferValue, deviceValue};
    if (pendingCount_ < static_cast<int>(pending_.size())) return 0;
  }
  const bool hex = (settings_.display_mode & 1) != 0;
  const bool words = (settings_.display_mode & kWordModeBit) != 0;
  const bool final = mode == DiffMode::Final;
  const std::string heading = final ? std::string() : format(tx_.differences, static_cast<unsigned long>(diffTotal_));
  const std::string closing =
      final ? format(tx_.totalDifferences, static_cast<unsigned long>(diffTotal_)) : std::string(tx_.moreDifferences);
  // The index has hex in bit 0 and words in bit 1, so hexadecimal words use entry 3.
  const char* entry = tx_.differenceLine[(words ? 2 : 0) + (hex ? 1 : 0)];
  std::array<std::string, std::tuple_size_v<decltype(pending_)>>& lines = pendingLines_;
  const DifferenceLine fast(entry);
  for (int i = 0; i < pendingCount_; ++i) {
    const Difference& d = pending_[static_cast<size_t>(i)];
    std::string& line = lines[static_cast<size_t>(i)];
    if (fast.valid()) {
      fast.write(line, {d.address, d.buffer, d.device});
    } else {
      line = format(entry, static_cast<unsigned long>(d.address), d.buffer, d.device);
    }
  }
  // first is true while the page still holds everything counted so far: 16 pending of 16 in total
  // is a first page, 4 pending of 20 is not.
  const bool more = ui_.showDifferences({.total = diffTotal_,
                                         .heading = heading,
                                         .entries = std::span(lines.data(), static_cast<size_t>(pendingCount_)),
                                         .closing = closing,
                                         .first = static_cast<uint32_t>(pendingCount_) == diffTotal_,
                                         .final = final,
                                         .hexadecimal = hex,
                                         .words = words});
  // The page is emptied whatever the answer, while diffTotal_ goes on counting across pages.
  pendingCount_ = 0;
  if (more) return 0;
  if (!final) closeProgress();
  return -1;
}

void Operations::clearDifferences() {
  pendingCount_ = 0;
  diffTotal_ = 0;
  lastDifference_ = 0;
}

int16_t Operations::recordDifference(uint32_t address, uint16_t bufferValue, uint16_t deviceValue) {
  // Keeps the buffer address, before show_differences turns it into a chip address, because
  // compareBlock measures its distance from cur, which is also a buffer address.
  lastDifference_ = address;
  return show_differences(DiffMode::Add, address, bufferValue, deviceValue);
}

int16_t Operations::compareBlock(int32_t cur, const uint8_t* buf, const uint8_t* device, int len) {
  // In word mode the low byte comes first, so the bytes 34 12 compare as 0x1234, and a word that
  // differs in both bytes is one entry.
  if ((settings_.display_mode & kWordModeBit) != 0) {
    for (int i = 0; i + 1 < len; i += 2) {
      const uint16_t b = static_cast<uint16_t>(buf[i] | buf[i + 1] << 8);
      const uint16_t d = static_cast<uint16_t>(device[i] | device[i + 1] << 8);
      if (b != d && recordDifference(static_cast<uint32_t>(cur + i), b, d) != 0) return -1;
    }
  } else {
    for (int i = 0; i < len; ++i) {
      if (buf[i] != device[i] && recordDifference(static_cast<uint32_t>(cur + i), buf[i], device[i]) != 0) return -1;
    }
  }
  // Shows a partly filled page once the comparison has moved well past the last difference, so the
  // user need not wait for 16. With the last one at 0x100, a block at 0x300 is exactly 512 away
  // and shows nothing yet; one at 0x400 does.
  if (pendingCount_ != 0 && int64_t{cur} - lastDifference_ > 512 && show_differences(DiffMode::Show) != 0) return -1;
  return 0;
}

int16_t Operations::compareEeprom(DeviceBlock& device) {
  // Overwrites device, so this may run only after the block walk has finished with it.
  if (read_eeprom_image(device.data()) != 0) return -1;
  const size_t size = std::min<size_t>(dev_.aux_size, device.size());
  for (size_t i = 0; i < size; i += 2) {
    if (device[i] != dev_.aux_image[i] &&
        recordDifference(kPicEepromAddress + static_cast<uint32_t>(i), dev_.aux_image[i], device[i]) != 0)
      return -1;
  }
  return 0;
}

int16_t Operations::op_compare(int32_t start, int32_t end) {
  if (!dev_.family().memoryImage()) return compareLogic(start, end);
  BufferUse use(*this);
  const ProgressScope progress(*this, tx_.comparing);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  if (check_range(start, end) != 0) return -1;
  // The list and its total are members that outlast an operation; without this, an earlier run's
  // differences would be counted again.
  clearDifferences();

  DeviceBlock device{};
  const int16_t r = readBlocksAlongside(start, end, device, [&](int32_t cur, uint8_t* buf, int len) {
    return compareBlock(cur, buf, device.data(), len);
  });
  if (r != 0) return -1;

  if (wholeDevice(start, end)) {
    if (dev_.aux_size != 0 && compareEeprom(device) != 0) return -1;
    if (dev_.config_size != 0) {
      const int size = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
      if (link_.link_read_at(kAreaConfig, device.data(), size) != 0) return -1;
      uint8_t* config = dev_.config_image.data();
      for (int i = 0; i + 1 < size; i += 2) {
        // Clears the bits beyond the device's width and writes the result back, so the comparison
        // changes config_image. With a mask of 0x3FFF, a stored 0xFFFF becomes 0x3FFF.
        const uint16_t w = static_cast<uint16_t>((config[i] | config[i + 1] << 8) & dev_.even_mask);
        config[i] = static_cast<uint8_t>(w);
        config[i + 1] = static_cast<uint8_t>(w >> 8);
      }
      auto at = [&](int i) { return static_cast<uint32_t>(dev_.config_address + i) & 0xFFFF; };
      if ((settings_.display_mode & kWordModeBit) != 0) {
        for (int i = 0; i + 1 < size; i += 2) {
          const uint16_t b = static_cast<uint16_t>(config[i] | config[i + 1] << 8);
          const uint16_t d =
              static_cast<uint16_t>(device[static_cast<size_t>(i)] | device[static_cast<size_t>(i) + 1] << 8);
          if (b != d && recordDifference(at(i), b, d) != 0) return -1;
        }
      } else {
        for (int i = 0; i < size; ++i) {
          if (config[i] != device[static_cast<size_t>(i)] &&
              recordDifference(at(i), config[i], device[static_cast<size_t>(i)]) != 0)
            return -1;
        }
      }
    }
  }

  // Esc in the final list only closes the list.
  if (diffTotal_ != 0) show_differences(DiffMode::Final);
  if (diffTotal_ == 0) ui_.showMessage(MessageKind::Info, tx_.noDifference);
  // The total decides, not pendingCount_: after exactly 16 differences the page has been shown and
  // nothing is pending, yet the comparison has still failed.
  return diffTotal_ == 0 ? 0 : -1;
}

// Each chip block goes to the start of device, while the buffer's bytes stay in the work area, so
// both sides are present when visit runs. The buffer is loaded once per window, at offset 0, and
// later blocks of that window only move the pointer along.
int16_t Operations::readBlocksAlongside(int32_t start, int32_t end, DeviceBlock& device, const BlockVisit& visit) {
  uint8_t* work = buffer_.workArea();
  const int window = buffer_.window_size();
  return walkBlocks(start, end, {}, [&](int32_t cur, int offset, int len, bool&) -> int16_t {
    if (link_.link_read_block_or_report(device.data(), len) != 0) return -1;
    if (progress_advance(len) != 0) return -1;
    if (offset == 0 && buffer_.buf_read(cur, static_cast<int>(std::min<int64_t>(window, int64_t{end} - cur))) != 0)
      return -1;
    return visit(cur, work + offset, len);
  });
}

// ---------------------------------------------------------------- verify

// The link's checksum cannot see two bit flips that cancel out, so on a noisy
// line a block can arrive or be written wrong without any error. With the
// verify on, Program reads back what it wrote and Read reads twice; a block
// that differs is read again until two reads agree.

bool Operations::verifying() const { return settings_.noVerify == 0; }

// The same mapping as in pic_id_split, for callers that need the address itself. With dev_size
// 0x408 and id_address 0x2000, address 0x403 becomes 0x2003, while 0x3FF stays as it is.
uint32_t Operations::chipAddress(int32_t a) const {
  const uint32_t top = dev_.dev_size & ~0xFu;
  const uint32_t u = static_cast<uint32_t>(a);
  return isPic() && u >= top && u < dev_.dev_size ? dev_.id_address + (u & 0xF) : u;
}

void Operations::maskToWidth(uint32_t address, uint8_t* data, int length) const {
  if (dev_.even_mask == 0xFFFF) return;
  const uint8_t even = static_cast<uint8_t>(dev_.even_mask), odd = static_cast<uint8_t>(dev_.odd_mask);
  // The mask follows the parity of the address, not of the index, so a block starting at an odd
  // address begins with the odd mask. With masks FF and 3F, the bytes FF FF at an even address
  // become FF 3F.
  for (int i = 0; i < length; ++i) data[i] &= ((address + static_cast<uint32_t>(i)) & 1) ? odd : even;
}

bool Operations::settleBlock(uint32_t address, int length, const uint8_t* expected, uint8_t* device, bool array,
                             Settled& outcome, uint32_t& at) {
  auto firstDifference = [&](const uint8_t* a, const uint8_t* b) {
    return address + static_cast<uint32_t>(std::mismatch(a, a + length, b).first - a);
  };
  // Callers come here only after finding a difference; for equal blocks this would point just past
  // the end.
  at = firstDifference(device, expected);
  std::array<uint8_t, kBlock> again{};
  const int attempts = attemptsFor(settings_.retry_index);
  for (int i = 0; i < attempts; ++i) {
    if (link_.link_read_at(address, again.data(), length) != 0) return false;
    // The expected bytes are already masked, so an unmasked read could differ from them every
    // time.
    if (array) maskToWidth(address, again.data(), length);
    const bool asExpected = std::equal(again.data(), again.data() + length, expected);
    const bool asBefore = std::equal(again.data(), again.data() + length, device);
    // Both comparisons must be made before the copy replaces the previous read. With 10 expected
    // and 12 read first, reads of 14 and 14 end as Agreed on 14, and at stays on the byte that
    // changed from 12 to 14.
    if (!asBefore) at = firstDifference(again.data(), device);
    std::copy_n(again.data(), length, device);
    if (asExpected || asBefore) {
      outcome = asExpected ? Settled::Expected : Settled::Agreed;
      return true;
    }
  }
  // The answer is still true, since the link worked; callers must look at outcome to learn that no
  // two reads matched.
  outcome = Settled::Never;
  return true;
}

int16_t Operations::readVerifyFailed(uint32_t at) {
  ui_.showMessage(MessageKind::Error, format(tx_.readVerifyError, static_cast<unsigned long>(at)));
  return -1;
}

int16_t Operations::readAtVerified(uint32_t address, uint8_t* data, int length) {
  if (link_.link_read_at(address, data, length) != 0) return -1;
  if (!verifying()) return 0;
  std::array<uint8_t, kBlock> again{};
  length = std::min(length, kBlock);  // the callers' areas are single blocks
  if (link_.link_read_at(address, again.data(), length) != 0) return -1;
  if (std::equal(again.data(), again.data() + length, data)) return 0;
  Settled s{};
  uint32_t at = 0;
  // The first read plays the expected part and the second is the one to settle. No mask is
  // applied, because these areas are not part of the device array.
  if (!settleBlock(address, length, data, again.data(), false, s, at)) return -1;
  if (s == Settled::Expected) return 0;
  // The last read replaces the first even when no two agreed; in that case the error is shown and
  // -1 returned.
  std::copy_n(again.data(), length, data);
  return s == Settled::Agreed ? 0 : readVerifyFailed(at);
}

int16_t Operations::verifyPass(int32_t start, int32_t end, DeviceBlock& device, const BlockVisit& visit) {
  progress_retitle(tx_.verifying);
  progress_range(start, end);
  // The first transfer left the chip's position at its end, so the second pass must go back to the
  // start. chipAddress is needed because the range may begin among the ID locations.
  if (link_.link_set_address_or_report(chipAddress(start)) != 0) return -1;
  return readBlocksAlongside(start, end, device, visit);
}

int16_t Operations::verifyProgrammed(int32_t start, int32_t end, bool ccbUnlocked) {
  DeviceBlock device{};
  std::array<uint8_t, kBlock> sent{};
  clearDifferences();
  const int16_t r = verifyPass(start, end, device, [&](int32_t cur, uint8_t* buf, int len) -> int16_t {
    // Works on a copy, so setting the CCB bits below does not alter the work area.
    std::copy_n(buf, len, sent.data());
    maskToWidth(chipAddress(cur), device.data(), len);
    if (ccbUnlocked && cur <= kCcbAddress && kCcbAddress < int64_t{cur} + len) sent[kCcbAddress - cur] |= 0xC0;
    // A difference is listed only once two reads of the chip agree on it.
    if (!std::equal(sent.data(), sent.data() + len, device.data())) {
      Settled s{};
      uint32_t at = 0;
      // If a repeated read equals sent, device now holds it and compareBlock finds nothing to
      // record.
      if (!settleBlock(chipAddress(cur), len, sent.data(), device.data(), true, s, at)) return -1;
    }
    return compareBlock(cur, sent.data(), device.data(), len);
  });
  if (r != 0) return -1;
  // EEPROM differences join the same list and total, so the final list below covers both.
  if (dev_.aux_size != 0 && wholeDevice(start, end) && compareEeprom(device) != 0) return -1;
  if (diffTotal_ == 0) return 0;
  show_differences(DiffMode::Final);
  return -1;
}

int16_t Operations::verifyRead(int32_t start, int32_t end) {
  DeviceBlock device{};
  const uint8_t* work = buffer_.workArea();
  return verifyPass(start, end, device, [&](int32_t cur, uint8_t* buf, int len) -> int16_t {
    maskToWidth(chipAddress(cur), device.data(), len);
    if (std::equal(buf, buf + len, device.data())) return 0;
    Settled s{};
    uint32_t at = 0;
    if (!settleBlock(chipAddress(cur), len, buf, device.data(), true, s, at)) return -1;
    // A later read confirmed the first one, so the buffer already holds the right bytes.
    if (s == Settled::Expected) return 0;
    // The buffer takes what two reads agree on; when none do, the last read.
    std::copy_n(device.data(), len, buf);
    // buf points into the work area, so its distance from the start is the offset within the
    // window. The store runs from the window's first byte, as in op_read, and has to happen now
    // because the next window's load replaces these bytes.
    const int offset = static_cast<int>(buf - work);
    if (buffer_.buf_write(cur - offset, offset + len) != 0) return -1;
    return s == Settled::Agreed ? 0 : readVerifyFailed(at);
  });
}

}  // namespace rz
