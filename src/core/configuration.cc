/*
 * Converts a Settings object to and from the fixed 81-byte configuration image.
 * encodeConfiguration fills a zeroed array at set offsets and ends with the checksum;
 * decodeConfiguration checks length and checksum first, then masks or limits several fields before
 * they reach the settings. The two functions hold the offsets separately, so a field that moves in
 * one must move in the other.
 */
#include "core/configuration.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"

namespace rz {
namespace {

// The two text fields take bytes 0-15 and 16-55, which is why the first setting sits at 56.
constexpr size_t kNameField = 16, kTmpField = 40;

void putWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::array<uint8_t, kConfigFileSize> encodeConfiguration(const Settings& s, const char* deviceName) {
  std::array<uint8_t, kConfigFileSize> b{};
  // At most 15 characters go into the zeroed field, so a zero byte always follows the name.
  if (deviceName != nullptr) std::memcpy(b.data(), deviceName, std::min(std::strlen(deviceName), kNameField - 1));
  std::memcpy(b.data() + 16, s.tmpDirectory.data(), std::min(s.tmpDirectory.size(), kTmpField - 1));
  b[56] = static_cast<uint8_t>(s.link_port);
  b[57] = static_cast<uint8_t>(s.link_speed_code);
  b[58] = static_cast<uint8_t>(s.link_bios_mode);
  b[59] = static_cast<uint8_t>(s.display_mode);
  b[60] = static_cast<uint8_t>(s.soundOff);
  b[61] = static_cast<uint8_t>(s.defaultFormat);
  b[62] = static_cast<uint8_t>(s.noJedecChecksum);
  b[63] = static_cast<uint8_t>(s.nativeEditors);
  b[64] = static_cast<uint8_t>(s.noConfirmation);
  b[65] = static_cast<uint8_t>(s.autoSaveFlags);
  putWord(&b[66], s.retry_index);
  putWord(&b[68], s.answer_timeout_index);
  putWord(&b[70], s.rx_sync_option);
  // The first reserved byte: zero, as in files of programs that do not know
  // it, keeps the verify on.
  b[72] = static_cast<uint8_t>(s.noVerify & 1);
  b[78] = static_cast<uint8_t>(s.noInitBeforeLoad);
  uint16_t sum = 0;
  for (size_t i = 0; i < 79; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  // Stores the negated sum, so adding it back as a 16-bit word wraps to zero: a sum of 0x0123
  // stores 0xFEDD, as the bytes DD FE.
  putWord(&b[79], static_cast<uint16_t>(-sum));
  return b;
}

int decodeConfiguration(const uint8_t* b, size_t size, Settings& s, std::string& deviceName) {
  if (size < kConfigFileSize) return 3;
  uint16_t sum = 0;
  for (size_t i = 0; i < 79; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  if (static_cast<uint16_t>(sum + le16(&b[79])) != 0) return 6;

  deviceName.assign(reinterpret_cast<const char*>(b), strnlen(reinterpret_cast<const char*>(b), kNameField));
  s.tmpDirectory.assign(reinterpret_cast<const char*>(b + 16),
                        strnlen(reinterpret_cast<const char*>(b + 16), kTmpField - 1));
  s.link_bios_mode = b[58] & 1;
  // The BIOS service has COM1 and COM2 only ("Com1 int 14", "Com2 int 14"):
  // the port used is the one the Port list shows.
  s.link_port = b[56] & 3;
  if (s.link_bios_mode) s.link_port = std::min<uint16_t>(s.link_port, 1);
  int speed = std::clamp<int>(b[57], 7, 11);
  if (speed == 9) speed = 10;
  // Runs after the 9-to-10 step, so a stored 9 ends as 10 without BIOS mode and as 7 with it.
  if (s.link_bios_mode && speed > 7) speed = 7;
  s.link_speed_code = static_cast<uint16_t>(speed);
  s.display_mode = b[59] & 7;
  // Low bits equal to 2 are cleared while bit 2, the word mode, stays: 6 becomes 4, and 3 is kept.
  if ((s.display_mode & 3) == 2) s.display_mode &= static_cast<uint16_t>(~2);
  s.soundOff = b[60] & 1;
  s.defaultFormat = b[61] & 1;
  s.noJedecChecksum = b[62] & 1;
  s.nativeEditors = b[63] & 1;
  s.noConfirmation = b[64] & 1;
  s.autoSaveFlags = b[65] & 3;
  s.retry_index = le16(&b[66]);
  s.answer_timeout_index = le16(&b[68]);
  s.rx_sync_option = le16(&b[70]);
  s.noVerify = b[72] & 1;
  s.noInitBeforeLoad = b[78] & 1;
  return 0;
}

}  // namespace rz
