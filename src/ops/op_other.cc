// Blank check, test on write, the configuration read and the special writes.
#include <algorithm>
#include <optional>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

// Ties the table to the entry numbers: it is indexed by entry, so a new entry after the last one
// stops the build here until the count and the table are looked at.
static_assert(special::kEncryptArray + 1 == kSpecialEntries);
// Programmer address that each special entry sets before its write.
constexpr uint32_t kSpecialAddress[kSpecialEntries] = {kAreaA,      kAreaSignature, kAreaA,         kAreaE,
                                                       kAreaConfig, kAreaConfig,    kAreaA,         kAreaConfig,
                                                       kAreaE,      kAreaE,         kAreaSignature, kAreaConfig};

}  // namespace

// Returns 0 whenever the check itself ran, even if the chip is not clear; the message alone tells
// the two results apart. -1 means that no result was obtained.
int16_t Operations::op_blank_check() {
  const bool fuses = dev_.family().fuseMap();
  if (fuses && logic_ == nullptr) return logicUnavailable();
  const ProgressScope progress(*this, tx_.checking);
  if (operation_prologue(kAreaBlankCheck) != 0) return -1;
  int16_t r = 0;
  if (fuses) {
    r = logic_->blankCheckFuseMap();
    if (r < 0) return -1;  // reported, the progress window closed
  } else {
    r = link_.link_blank_check();
    // The link's blank check is a single call without intermediate steps, so the bar goes straight
    // to full.
    progress_bar(100);
  }
  if (r == 0 || r == 1) {
    ui_.showMessage(r == 0 ? MessageKind::Info : MessageKind::Warning,
                    format(r == 0 ? tx_.isClear : tx_.isNotClear, dev_.dev_name));
    return 0;
  }
  link_.link_report_error(r);
  return -1;
}

// Returns 0 if the buffer can be written over the chip's present content, 1 at the first conflict,
// and another value, such as -1, when the range is refused or a read fails.
int16_t Operations::test_write_possible(int32_t start, int32_t end) {
  if (check_range(start, end) != 0) return -1;
  const uint8_t blank = dev_.blank_value;
  // With blank 0xFF, inv is 0x00. A chip byte 0xF0 has 0x0F programmed: wanting 0xFF gives 0x0F &
  // 0xFF, a conflict, while wanting 0x00 gives 0 and can be written. With blank 0x00 the same test
  // finds ones that should return to zero.
  const uint8_t inv = static_cast<uint8_t>(~blank);
  // A programmed bit of the chip that the buffer wants blank cannot be written.
  auto conflict = [&](uint8_t device, uint8_t wanted) { return ((device ^ blank) & (wanted ^ inv)) != 0; };

  std::array<uint8_t, 512> device{};
  // The callback compares each block just read with the buffer's bytes, and its 1 comes back as
  // the result.
  const int16_t r = readBlocksAlongside(start, end, device, [&](int32_t, const uint8_t* wanted, int len) -> int16_t {
    for (int i = 0; i < len; ++i)
      if (conflict(device[static_cast<size_t>(i)], wanted[i])) return 1;
    return 0;
  });
  if (r != 0) return r;

  // The EEPROM and configuration areas lie outside the address range, so they are compared only
  // when the range covers the whole device.
  if (wholeDevice(start, end)) {
    if (dev_.aux_size != 0) {
      if (read_eeprom_image(device.data()) != 0) return -1;
      const size_t size = std::min<size_t>(dev_.aux_size, device.size());
      // The step of 2 compares the bytes at even offsets only.
      for (size_t i = 0; i < size; i += 2) {
        if (conflict(device[i], dev_.aux_image[i])) return 1;
      }
    }
    if (dev_.config_size != 0) {
      const int size = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
      if (link_.link_read_at(kAreaConfig, device.data(), size) != 0) return -1;
      for (int i = 0; i < size; ++i) {
        if (conflict(device[static_cast<size_t>(i)], dev_.config_image[static_cast<size_t>(i)])) return 1;
      }
    }
  }
  return 0;
}

// Returns 0 only if writing is possible; a conflict is shown as a warning and also gives -1, so
// callers cannot tell it from a failed run.
int16_t Operations::op_test_on_write(int32_t start, int32_t end) {
  const bool memory = dev_.family().memoryImage();
  if (!memory && !logicTransfersReady()) return -1;
  // Empty for logic devices, whose maps do not pass through the buffer store. Declared before the
  // progress scope, it is destroyed after it, so the buffer window is restored last.
  std::optional<BufferUse> use;
  if (memory) use.emplace(*this);
  const ProgressScope progress(*this, tx_.testing);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  const int16_t c = memory ? test_write_possible(start, end) : testLogic(start, end);
  // A result of -1 means the test did not finish, so no verdict is shown.
  if (c != -1) {
    ui_.showMessage(c != 0 ? MessageKind::Warning : MessageKind::Info,
                    format(tx_.writingPossible, dev_.dev_name, c != 0 ? tx_.notWord : ""));
  }
  return c == 0 ? 0 : -1;
}

// Reads 14 bytes whatever config_size says, and replaces the start of the configuration image that
// later writes and comparisons use.
int16_t Operations::op_read_configuration() {
  const ProgressScope progress(*this, tx_.readingConfig);
  if (operation_prologue(kAreaConfig) != 0) return -1;
  if (link_.link_read_block_or_report(dev_.config_image.data(), 14) != 0) return -1;
  progress_bar(100);
  ui_.showMessage(MessageKind::Info, tx_.ok);
  return 0;
}

// Runs one special write, chosen by entry. Without the range flag, argument is a plain value; with
// it, the low byte is the first item and the high byte one past the last, so 0x0301 means items 1
// and 2.
int16_t Operations::op_special(uint16_t entry, uint16_t argument) {
  const bool range = (entry & kSpecialRange) != 0;
  entry = static_cast<uint16_t>(entry & ~kSpecialRange);
  // Checked after the flag is removed, because entry indexes the question, title and address
  // tables below.
  if (entry >= kSpecialEntries) return -1;
  const int first = argument & 0xFF;
  const int last = (argument >> 8) & 0xFF;  // one past the last item
  const bool perItem = row_().perItem();
  // Fuse-map devices write their secret bits through the logic subsystem,
  // from their type's list; a type without one has nothing to write.
  const bool secretBits = dev_.family().fuseMap() && !range && entry != special::kErase;
  if (secretBits && logic_ == nullptr) return logicUnavailable();
  if (secretBits && !logic_->hasSecretBitList()) {
    ui_.showMessage(MessageKind::Error, textWithName(tx_.noSecretBits, dev_.dev_name));
    return -1;
  }
  // An empty range with one command per item would send nothing at all.
  if (range && perItem && first >= last) return -1;

  // An entry without a question text runs without asking.
  if (const char* q = tx_.specialQuestion[entry]; q != nullptr && !ui_.confirm(q, false)) return -1;
  ProgressScope progress(*this, tx_.specialTitle[entry], false);

  // The data of the single write.
  std::array<uint8_t, 128> data{};
  int count = 1;
  // By default the argument's low byte is the whole write; the cases below replace it with image
  // data.
  data[0] = static_cast<uint8_t>(argument);
  if (entry == special::kConfigFuses && argument == 1) {
    data.fill(0);
    count = 16;
    for (int p = 0; p < 16; ++p) {
      // Positions 0 to 4, 6, 14 and 15 carry fuses, and each gets a byte of its own. p & 8 picks
      // image byte 0 or 8 and p & 7 the bit: position 14 reads bit 6 of byte 8. A set bit or a
      // position without a fuse sends 0xFF, a clear bit 0x00.
      const bool fuse = p <= 4 || p == 6 || p >= 14;
      data[static_cast<size_t>(p)] =
          !fuse || (dev_.config_image[static_cast<size_t>(p & 8)] >> (p & 7) & 1) ? 0xFF : 0x00;
    }
  } else if (entry == special::kConfigFuses) {
    count = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
    std::copy_n(dev_.config_image.begin(), count, data.begin());
  } else if (entry == special::kCcbLockBits) {
    // Lives only in this block, so the buffer window is back before the prologue starts. The two
    // bytes must be copied to data while it still exists.
    BufferUse use(*this);
    if (buffer_.buf_read(0x2018, 2) != 0) {
      progress.close();  // before the work area is put back
      return -1;
    }
    count = 2;
    std::copy_n(buffer_.workArea(), 2, data.begin());
  } else if (entry == special::kConfigBytes) {
    count = std::min<int>(2 * row_().configPairs(), static_cast<int>(dev_.config_image.size()));
    std::copy_n(dev_.config_image.begin(), count, data.begin());
  } else if (entry == special::kEncryptArray) {
    // The limit is the size of data: 8 key blocks fill its 128 bytes exactly.
    count = std::min<int>(16 * dev_.key_blocks, static_cast<int>(data.size()));
    std::copy_n(dev_.aux_image.begin(), count, data.begin());
  }

  const uint32_t address = kSpecialAddress[entry];
  if (!range) {
    if (operation_prologue(address) != 0) return -1;
    if (secretBits) {
      if (logic_->writeSecretBits() != 0) return -1;
    } else if (dev_.family().fuseMap()) {
      // With secret bits handled above, erase is the one single write left for a fuse-map device,
      // and it sends two zero bytes.
      const uint8_t erase[2] = {0, 0};
      if (link_.link_write_block_or_report(erase, 2) != 0) return -1;
    } else if (link_.link_write_block_or_report(data.data(), count) != 0) {
      return -1;
    }
  } else if (perItem) {
    // Each item goes through the full prologue, which sets the address again before its one-byte
    // write. A failure part way leaves the earlier items written.
    for (int k = first; k < last; ++k) {
      if (operation_prologue(address) != 0) return -1;
      const uint8_t item = static_cast<uint8_t>(k);
      if (link_.link_write_block_or_report(&item, 1) != 0) return -1;
    }
  } else {
    // Devices without per-item commands take the range as one bit mask: first 0 and last 3 give 7.
    // The bound of 32 keeps the shift defined, and an empty range still sends a zero mask.
    uint32_t mask = 0;
    for (int k = first; k < last && k < 32; ++k) mask |= 1u << k;
    if (operation_prologue(address) != 0) return -1;
    const uint8_t low = static_cast<uint8_t>(mask);
    if (link_.link_write_block_or_report(&low, 1) != 0) return -1;
  }
  ui_.showMessage(MessageKind::Info, tx_.ok);
  return 0;
}

}  // namespace rz
