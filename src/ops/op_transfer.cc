// Read, program and compare: the device image between the buffer and the chip.
#include <algorithm>
#include <cstring>

#include "buffer/buffer_store.h"
#include "link/link.h"
#include "ops/device_state.h"
#include "ops/operations.h"
#include "shell/device_table.h"
#include "shell/settings.h"
#include "texts/ops_texts.h"
#include "tui/tui.h"

namespace rz {
namespace {

constexpr int kBlock = 256;
constexpr int32_t kCcbAddress = 0x2018;
constexpr int32_t kSecurityKeyAddress = 0x2020;

}  // namespace

// ---------------------------------------------------------------- PIC areas

int16_t Operations::pic_id_split(int32_t a, int32_t end, int& n, bool& resync) {
  const int32_t top = static_cast<int32_t>(dev_.dev_size & ~0xFu);
  if (int64_t{a} + n <= top) return 0;
  if (a < top) {
    n = top - a;
    return 0;
  }
  // The ID locations: at most the 15 bytes behind top, at id_address.
  n = std::clamp<int32_t>(end - a, 0, kBlock);
  if (link_.link_set_address_or_report(dev_.id_address + (static_cast<uint32_t>(a) & 0xF)) != 0) return -1;
  resync = false;
  return 0;
}

int16_t Operations::read_eeprom_image(uint8_t* d) {
  const int size = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
  for (int i = 0; i < size; i += kBlock) {
    const int k = std::min(kBlock, size - i);
    if (link_.link_read_at(kPicEepromAddress + static_cast<uint32_t>(i), d + i, k) != 0) return -1;
  }
  return 0;
}

int16_t Operations::write_eeprom_image(const uint8_t* s) {
  const int size = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
  for (int i = 0; i < size; i += kBlock) {
    const int k = std::min(kBlock, size - i);
    if (link_.link_set_address_or_report(kPicEepromAddress + static_cast<uint32_t>(i)) != 0) return -1;
    if (link_.link_write_block_or_report(s + i, k) != 0) return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- read

// The PIC ID split, then a block never longer than the room left in the
// work area, whatever the range; -1 after a failure (reported, window closed).
int Operations::fitBlock(int32_t cur, int32_t end, int& n, bool& resync, int room) {
  if (isPic() && pic_id_split(cur, end, n, resync) != 0) return -1;
  const int len = std::min(n, room);
  if (len <= 0) {
    closeProgress();
    return -1;
  }
  return len;
}

int16_t Operations::op_read(int32_t start, int32_t end) {
  if (!dev_.isMemoryDevice()) return logicUnavailable();
  BufferUse use(*this);
  progress_open(tx_.reading);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  if (check_range(start, end) != 0) return -1;

  uint8_t* work = buffer_.work_area();
  const int window = buffer_.window_size();
  int32_t cur = start, store = start;
  int offset = 0, n = kBlock;
  bool resync = false;
  while (cur < end) {
    n = static_cast<int>(std::min<int64_t>(n, int64_t{end} - cur));
    const int len = fitBlock(cur, end, n, resync, window - offset);
    if (len < 0) return -1;
    if (link_.link_read_block_or_report(work + offset, len) != 0) return -1;
    offset += len;
    if (offset == window || int64_t{cur} + len >= end) {
      if (buffer_.buf_write(store, offset) != 0) {
        closeProgress();
        return -1;
      }
      store += offset;
      offset = 0;
    }
    if (progress_advance(len) != 0) return -1;
    cur += len;
  }

  if (wholeDevice(start, end)) {
    if (dev_.aux_size != 0 && read_eeprom_image(dev_.aux_image.data()) != 0) return -1;
    if (dev_.config_size != 0 &&
        link_.link_read_at(kAreaConfig, dev_.config_image.data(), std::min<int>(dev_.config_size, 16)) != 0)
      return -1;
    if (row_().configPairs() != 0) {
      if (link_.link_read_at(kAreaSignature, dev_.config_image.data(), 8) != 0) return -1;
      std::memmove(dev_.config_image.data(), dev_.config_image.data() + 3, 4);
    }
  }
  tui_.beep();
  closeProgress();
  return 0;
}

// ---------------------------------------------------------------- program

int16_t Operations::op_program(int32_t start, int32_t end) {
  if (!dev_.isMemoryDevice()) return logicUnavailable();
  if (!tui_.confirm(tx_.programQuestion, false)) return -1;
  BufferUse use(*this);
  progress_open(tx_.programming);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  const bool writeAll = dev_.dev_kind == kRam;
  if (check_range(start, end) != 0) return -1;

  const bool mcs196 = dev_.dev_kind == kMcu87C196;
  if (mcs196 && settings_.mcs196Key != 0 && start < kSecurityKeyAddress + 16 && end > kSecurityKeyAddress) {
    if (buffer_.buf_read(kSecurityKeyAddress, 16) != 0) {
      closeProgress();
      return -1;
    }
    if (std::memcmp(buffer_.work_area(), dev_.aux_image.data(), 16) != 0 && !askWarning(tx_.keyMismatch)) {
      closeProgress();
      return -1;
    }
  }

  uint8_t* work = buffer_.work_area();
  const int window = buffer_.window_size();
  int32_t cur = start;
  int offset = 0, n = kBlock;
  bool resync = false;
  while (cur < end) {
    n = static_cast<int>(std::min<int64_t>(n, int64_t{end} - cur));
    if (offset == 0) {
      const int m = static_cast<int>(std::min<int64_t>(window, int64_t{end} - cur));
      if (buffer_.buf_read(cur, m) != 0) {
        closeProgress();
        return -1;
      }
      // With the security-key option off the CCB goes out with its LOC bits
      // unprogrammed; the buffer keeps its value.
      if (mcs196 && settings_.mcs196Key == 0 && cur <= kCcbAddress && kCcbAddress < int64_t{cur} + m)
        work[kCcbAddress - cur] |= 0xC0;
    }
    const int len = fitBlock(cur, end, n, resync, window - offset);
    if (len < 0) return -1;
    const uint8_t* block = work + offset;
    const bool send = writeAll || std::any_of(block, block + len, [&](uint8_t b) { return b != dev_.blank_value; });
    if (send) {
      if (resync) {
        resync = false;
        if (link_.link_set_address_or_report(static_cast<uint32_t>(cur)) != 0) return -1;
      }
      if (link_.link_write_block_or_report(block, len) != 0) return -1;
    } else {
      resync = true;
    }
    offset += len;
    if (offset >= window) offset = 0;
    if (progress_advance(len) != 0) return -1;
    cur += len;
  }

  if (dev_.aux_size != 0 && wholeDevice(start, end)) {
    const size_t size = std::min<size_t>(dev_.aux_size, dev_.aux_image.size());
    for (size_t i = 1; i < size; i += 2) dev_.aux_image[i] = 0x3F;
    if (write_eeprom_image(dev_.aux_image.data()) != 0) return -1;
  }
  tui_.beep();
  closeProgress();
  return 0;
}

// ---------------------------------------------------------------- compare

int16_t Operations::show_differences(DiffMode mode, uint32_t address, uint16_t bufferValue, uint16_t deviceValue) {
  if (mode == DiffMode::Add) {
    ++diffTotal_;
    const uint32_t top = dev_.dev_size & ~0xFu;
    if (isPic() && address >= top && address < dev_.dev_size) address = dev_.id_address + (address & 0xF);
    pending_[static_cast<size_t>(pendingCount_++)] = {address, bufferValue, deviceValue};
    if (pendingCount_ < static_cast<int>(pending_.size())) return 0;
  }
  if (static_cast<uint32_t>(pendingCount_) == diffTotal_) tui_.errorTune();

  const bool hex = (settings_.display_mode & 1) != 0;
  const bool words = (settings_.display_mode & kWordModeBit) != 0;
  const bool final = mode == DiffMode::Final;
  const std::string header = format(tx_.differences, static_cast<unsigned long>(diffTotal_));
  const std::string footer =
      final ? format(tx_.totalDifferences, static_cast<unsigned long>(diffTotal_)) : std::string(tx_.moreDifferences);
  // Wider only when a total of millions would reach the frame.
  const int width = std::max<int>(38 - (hex ? 4 : 0) + (words ? 4 : 0),
                                  static_cast<int>(std::max(final ? 0 : header.size(), footer.size())) + 2);
  const int height = pendingCount_ + 1 + (final ? 0 : 1);
  tui_.openDialog("", -width, height, tui_.colour(warningColour), 256);
  int line = 0;
  if (!final) showText(line++, 0, header);
  const char* entry = tx_.differenceLine[(words ? 2 : 0) + (hex ? 1 : 0)];
  for (int i = 0; i < pendingCount_; ++i) {
    const Difference& d = pending_[static_cast<size_t>(i)];
    showText(line++, 1, format(entry, static_cast<unsigned long>(d.address), d.buffer, d.device));
  }
  showText(line, 0, footer);
  const uint16_t k = tui_.readKey();
  tui_.closeWindow();
  pendingCount_ = 0;
  if (k != key::Esc) return 0;
  if (!final) closeProgress();
  return -1;
}

int16_t Operations::op_compare(int32_t start, int32_t end) {
  if (!dev_.isMemoryDevice()) return logicUnavailable();
  BufferUse use(*this);
  progress_open(tx_.comparing);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  if (check_range(start, end) != 0) return -1;
  pendingCount_ = 0;
  diffTotal_ = 0;

  const bool words = (settings_.display_mode & kWordModeBit) != 0;
  std::array<uint8_t, 512> device{};
  int64_t lastDifference = 0;
  auto record = [&](uint32_t address, uint16_t b, uint16_t d) {
    lastDifference = address;
    return show_differences(DiffMode::Add, address, b, d);
  };

  const int16_t r = readBlocksAlongside(start, end, device, [&](int32_t cur, const uint8_t* buf, int len) -> int16_t {
    if (words) {
      for (int i = 0; i + 1 < len; i += 2) {
        const uint16_t b = static_cast<uint16_t>(buf[i] | buf[i + 1] << 8);
        const uint16_t d = static_cast<uint16_t>(device[static_cast<size_t>(i)] | device[static_cast<size_t>(i) + 1] << 8);
        if (b != d && record(static_cast<uint32_t>(cur + i), b, d) != 0) return -1;
      }
    } else {
      for (int i = 0; i < len; ++i) {
        const uint8_t d = device[static_cast<size_t>(i)];
        if (buf[i] != d && record(static_cast<uint32_t>(cur + i), buf[i], d) != 0) return -1;
      }
    }
    if (pendingCount_ != 0 && int64_t{cur} - lastDifference > 512 && show_differences(DiffMode::Show) != 0)
      return -1;
    return 0;
  });
  if (r != 0) return -1;

  if (wholeDevice(start, end)) {
    if (dev_.aux_size != 0) {
      if (read_eeprom_image(device.data()) != 0) return -1;
      const size_t size = std::min<size_t>(dev_.aux_size, device.size());
      for (size_t i = 0; i < size; i += 2) {
        if (device[i] != dev_.aux_image[i] &&
            record(kPicEepromAddress + static_cast<uint32_t>(i), dev_.aux_image[i], device[i]) != 0)
          return -1;
      }
    }
    if (dev_.config_size != 0) {
      const int size = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
      if (link_.link_read_at(kAreaConfig, device.data(), size) != 0) return -1;
      uint8_t* config = dev_.config_image.data();
      for (int i = 0; i + 1 < size; i += 2) {
        const uint16_t w = static_cast<uint16_t>((config[i] | config[i + 1] << 8) & dev_.even_mask);
        config[i] = static_cast<uint8_t>(w);
        config[i + 1] = static_cast<uint8_t>(w >> 8);
      }
      auto at = [&](int i) { return static_cast<uint32_t>(dev_.config_address + i) & 0xFFFF; };
      if (words) {
        for (int i = 0; i + 1 < size; i += 2) {
          const uint16_t b = static_cast<uint16_t>(config[i] | config[i + 1] << 8);
          const uint16_t d = static_cast<uint16_t>(device[static_cast<size_t>(i)] | device[static_cast<size_t>(i) + 1] << 8);
          if (b != d && record(at(i), b, d) != 0) return -1;
        }
      } else {
        for (int i = 0; i < size; ++i) {
          if (config[i] != device[static_cast<size_t>(i)] && record(at(i), config[i], device[static_cast<size_t>(i)]) != 0)
            return -1;
        }
      }
    }
  }

  // Esc in the final list only closes the list.
  if (diffTotal_ != 0) show_differences(DiffMode::Final);
  if (diffTotal_ == 0) tui_.showMessage(MessageKind::Info, tx_.noDifference);
  closeProgress();
  return diffTotal_ == 0 ? 0 : -1;
}

int16_t Operations::readBlocksAlongside(int32_t start, int32_t end, std::array<uint8_t, 512>& device,
                                        const BlockVisit& visit) {
  const uint8_t* work = buffer_.work_area();
  const int window = buffer_.window_size();
  int32_t cur = start;
  int offset = 0, n = kBlock;
  bool resync = false;
  while (cur < end) {
    n = static_cast<int>(std::min<int64_t>(n, int64_t{end} - cur));
    const int len = fitBlock(cur, end, n, resync, window - offset);
    if (len < 0) return -1;
    if (link_.link_read_block_or_report(device.data(), len) != 0) return -1;
    if (progress_advance(len) != 0) return -1;
    if (offset == 0 &&
        buffer_.buf_read(cur, static_cast<int>(std::min<int64_t>(window, int64_t{end} - cur))) != 0) {
      closeProgress();
      return -1;
    }
    if (int16_t r = visit(cur, work + offset, len); r != 0) return r;
    offset += len;
    if (offset >= window) offset = 0;
    cur += len;
  }
  return 0;
}

}  // namespace rz
