// The configuration file "rezoz.cfg": 81 bytes, little-endian, with a 16-bit
// checksum that makes the sum of all bytes zero.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings.h"

namespace rz {

inline constexpr size_t kConfigFileSize = 81;

std::array<uint8_t, kConfigFileSize> encodeConfiguration(const Settings& settings, const char* deviceName);

// Applies a file's contents to the settings: 0, 3 when the file is short, 6
// when the checksum is wrong (nothing is applied then). The device name of
// the file is returned for the caller to look up.
int decodeConfiguration(const uint8_t* data, size_t size, Settings& settings, std::string& deviceName);

}  // namespace rz
