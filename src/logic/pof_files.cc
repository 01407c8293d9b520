// POF files: the packets of a fuse map (logical address and data) or of a
// configuration EPROM's image (electrical address and data), with the CRC.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/buffer_store.h"
#include "core/byte_order.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "logic/crc16.h"
#include "logic/logic_devices.h"
#include "texts/logic_texts.h"

namespace rz {
namespace {

// Reads and writes POF files, a short header followed by tagged packets and a closing CRC. In
// reading, fuse packets are gathered in a scratch copy that reaches the map only once the
// terminator has been accepted, while memory images go block by block into the buffer store.
// Writing produces the creator and device packets, then either the image or the fuses, then the
// terminator. Both directions pass every byte through a running CRC, so its value must be taken
// before the stored CRC itself is read or written.
constexpr char kMagic[4] = {'P', 'O', 'F', '\0'};
constexpr char kCreator[] = "REZOZ v4.51l 06-11-01 (1990-2001)";
// The size includes the closing NUL, which is written with the text and counted in the packet
// length.
static_assert(sizeof kCreator == 34);

enum PofTag : uint16_t {
  kTagCreator = 1,
  kTagDevice = 2,
  kTagSecurity = 5,
  kTagLogical16 = 6,
  kTagElectrical = 7,
  kTagTerminator = 8,
  kTagLogical32 = 17,
};

// Bytes a memory image is counted in: 512 as long as that divides the
// image, else the largest power of two that does, so that the count
// covers every byte written.
uint16_t imageUnit(uint32_t size) {
  // For 1000 bytes the unit falls from 512 to 8, the first that leaves no remainder, and the count
  // is 125.
  uint32_t unit = 512;
  while (unit > 1 && (size % unit != 0 || size / unit > 65535)) unit /= 2;
  return static_cast<uint16_t>(unit);
}

}  // namespace

// Bytes of the file through the CRC, multi-byte fields in the file's order.
class LogicDevices::PofInput {
 public:
  explicit PofInput(FileStream& f) : f_(f) {}
  bool ok() const { return ok_; }
  uint16_t crc() const { return crc_.value(); }
  void setBigEndian(bool big) { big_ = big; }

  bool bytes(uint8_t* p, size_t n) {
    // A failure sticks: later reads return at once without touching the file or the CRC. Callers
    // can therefore read several fields in a row and test ok() once, but must not use the values
    // before that.
    if (!ok_) return false;
    if (f_.read(p, n) != n) {
      ok_ = false;
      return false;
    }
    crc_.update(p, n);
    return true;
  }
  uint8_t u8() {
    uint8_t b = 0;
    bytes(&b, 1);
    return b;
  }
  uint16_t u16() {
    uint8_t b[2] = {};
    bytes(b, 2);
    return big_ ? be16(b) : le16(b);
  }
  uint32_t u32() {
    uint8_t b[4] = {};
    bytes(b, 4);
    return big_ ? be32(b) : le32(b);
  }
  // Skipped bytes are still read, because the CRC covers them too.
  void skip(uint64_t n) {
    uint8_t block[4096];
    while (n > 0 && ok_) {
      const size_t k = static_cast<size_t>(std::min<uint64_t>(n, sizeof block));
      bytes(block, k);
      n -= k;
    }
  }

 private:
  FileStream& f_;
  Crc16X25 crc_;
  bool big_ = false;
  bool ok_ = true;
};

int LogicDevices::readPof(FileStream& file) {
  vectors_.setVectorCount(0);
  PofInput in(file);
  uint8_t magic[4] = {};
  in.bytes(magic, 4);
  uint8_t order[2] = {};
  in.bytes(order, 2);
  // The two order bytes are read raw, since they decide how all later fields are read: both zero
  // means little-endian, anything else big-endian.
  in.setBigEndian(order[0] != 0 || order[1] != 0);
  in.u16();  // version
  const uint32_t packets = in.u32();
  // A file that ends within the header counts as another format; only a real stream error is
  // reported as an I/O error.
  if (!in.ok()) return file.error() ? kLogicIoError : kLogicNotThisFormat;
  if (std::memcmp(magic, kMagic, 4) != 0) return kLogicNotThisFormat;

  // A file that fails its CRC or ends early leaves the map as it was.
  const bool fuses = !dev_.family().memoryImage();
  // Fuses that no packet mentions keep the blank state.
  std::vector<uint8_t> scratch(fuses ? map_.geometry().fuseCount : 0, map_.geometry().blankFuseState);
  auto commit = [&] {
    if (!fuses) return;
    fillFuses(map_.geometry().blankFuseState);
    for (uint32_t n = 0; n < scratch.size(); ++n) setFuse(scratch[n], n);
  };
  for (uint32_t i = 0; i < packets; ++i) {
    const uint16_t tag = in.u16();
    const uint32_t length = in.u32();
    int r = kLogicOk;
    if (in.ok()) {
      switch (tag) {
        case kTagLogical16:
        case kTagLogical32:
          r = readLogicalPacket(in, tag == kTagLogical32, scratch);
          break;
        case kTagElectrical:
          r = readElectricalPacket(in);
          break;
        case kTagTerminator: {
          // The terminator must be the last packet the header announced.
          if (i + 1 != packets) return kLogicNotThisFormat;
          // Taken before the stored value is read, as that read changes the running CRC.
          const uint16_t crc = in.crc();
          const uint16_t stored = in.u16();
          if (!in.ok()) break;
          // A stored CRC of 0 is accepted without comparison, and the host can switch the
          // comparison off.
          if (stored != 0 && stored != crc && ports_.host.checkJedecChecksum()) return kLogicBadPofCrc;
          commit();
          return kLogicOk;
        }
        default:
          // Only here is the packet length used; the packets handled above take their extent from
          // their own fields.
          in.skip(length);
          break;
      }
    }
    if (r != kLogicOk) return r;
    if (file.error()) return kLogicIoError;
    if (!in.ok()) return kLogicNotThisFormat;
  }
  // All announced packets were read and none was a terminator, so the scratch fuses are dropped.
  return kLogicNotThisFormat;
}

int LogicDevices::readLogicalPacket(PofInput& in, bool wide, std::vector<uint8_t>& scratch) {
  if (dev_.family().memoryImage()) {
    ports_.ui.showMessage(MessageKind::Error, textWithName(texts_.logicalTagUnsupported, dev_.dev_name));
    return kLogicRefused;
  }
  const uint32_t start = wide ? in.u32() : in.u16();
  in.u16();  // row length
  const uint32_t bits = wide ? in.u32() : in.u16();
  const bool packed = (in.u16() & 1) != 0;
  const uint64_t count = scratch.size();
  uint8_t byte = 0;
  for (uint32_t k = 0; k < bits && in.ok(); ++k) {
    int bit;
    if (packed) {
      // Packed bits start at the low end of each byte: bit 10 is bit 2 of the second byte.
      // Unpacked data spends a whole byte on each fuse and uses its bit 0.
      if (k % 8 == 0) byte = in.u8();
      bit = byte >> (k % 8) & 1;
    } else {
      bit = in.u8() & 1;
    }
    const uint64_t fuse = uint64_t{start} + k;
    // Fuses beyond the map are read and dropped, which keeps the file position and the CRC right.
    // The 64-bit sum keeps a large start from wrapping round to low fuse numbers.
    if (in.ok() && fuse < count) scratch[static_cast<size_t>(fuse)] = static_cast<uint8_t>(bit);
  }
  return kLogicOk;
}

int LogicDevices::readElectricalPacket(PofInput& in) {
  if (!dev_.family().memoryImage()) {
    ports_.ui.showMessage(MessageKind::Error, textWithName(texts_.electricalTagUnsupported, dev_.dev_name));
    return kLogicRefused;
  }
  // The declarators are initialised from left to right, so the fields are taken in file order. The
  // first two multiply to the start and the last two to the length: 128 and 512 give 65536.
  const uint16_t a = in.u16(), b = in.u16(), c = in.u16(), d = in.u16();
  const uint16_t mask = in.u16();
  const bool words = (in.u16() & 1) != 0;
  if (!in.ok()) return kLogicOk;
  uint64_t start = uint64_t{a} * b;
  uint64_t count = uint64_t{c} * d;
  if (words) {
    start *= 2;
    count *= 2;
  }
  uint64_t end = start + count;
  if (end > dev_.dev_size) {
    ports_.ui.showMessage(MessageKind::Warning, textWithName(texts_.pofTooLong, dev_.dev_name));
    // Only the part that fits the device is stored; the rest is skipped below.
    end = dev_.dev_size;
  }
  uint64_t stored = 0;
  if (start < end) {
    uint16_t n = 0;
    int r =
        buffer_.buf_put_begin(static_cast<int32_t>(start), static_cast<int32_t>(end), BufferStore::kWorkAreaSize, n);
    uint64_t at = start;
    while (r == 0) {
      uint8_t* work = buffer_.workArea();
      if (!in.bytes(work, n)) {
        // The work area mirrors the window again.
        buffer_.buf_read(buffer_.window_base(), buffer_.window_size());
        return kLogicOk;
      }
      for (uint16_t i = 0; i < n; ++i, ++at) {
        // For words, even addresses take the low byte of the mask and odd ones the high byte:
        // 0x0FFF clears the upper four bits of every odd byte. Byte data uses the low byte
        // throughout.
        const uint8_t m = words && (at & 1) != 0 ? static_cast<uint8_t>(mask >> 8) : static_cast<uint8_t>(mask);
        work[i] &= m;
      }
      stored += n;
      r = buffer_.buf_put_next(n);
    }
    if (r == -2) return kLogicRefused;
  }
  // Passes over whatever was not stored, so that the next packet starts at the right place.
  in.skip(count - stored);
  return kLogicOk;
}

namespace {

// Bytes to the file through the CRC, little-endian.
class PofOutput {
 public:
  explicit PofOutput(FileStream& f) : f_(f) {}
  void bytes(const void* p, size_t n) {
    f_.write(p, n);
    crc_.update(static_cast<const uint8_t*>(p), n);
  }
  void u16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    bytes(b, 2);
  }
  void u32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    bytes(b, 4);
  }
  // The length counts only what follows these six bytes.
  void packet(uint16_t tag, uint32_t length) {
    u16(tag);
    u32(length);
  }
  uint16_t crc() const { return crc_.value(); }

 private:
  FileStream& f_;
  Crc16X25 crc_;
};

}  // namespace

int LogicDevices::writePof(FileStream& file, LogicFileForm form) {
  const bool image = form == LogicFileForm::PofMemoryImage;
  PofOutput out(file);
  out.bytes(kMagic, 4);
  // Zero order bytes announce little-endian fields, the order in which this class writes them.
  out.u16(0);
  out.u16(1);
  // Must equal the packets written below: creator, device, image and terminator, or with fuses a
  // security packet in addition. readPof() rejects a terminator at any other position.
  out.u32(image ? 4 : 5);
  out.packet(kTagCreator, sizeof kCreator);
  out.bytes(kCreator, sizeof kCreator);
  const std::string name = dev_.dev_name;
  out.packet(kTagDevice, static_cast<uint32_t>(name.size() + 1));
  out.bytes(name.c_str(), name.size() + 1);

  if (image) {
    const uint32_t size = dev_.dev_size;
    const uint16_t unit = imageUnit(size);
    out.packet(kTagElectrical, size + 12);
    // Fills both 16-bit factors of the start address, so the image begins at 0.
    out.u32(0);
    out.u16(static_cast<uint16_t>(size / unit));
    out.u16(unit);
    out.u16(255);
    out.u16(dev_.blank_value == 0xFF ? 2 : 0);
    uint16_t n = 0;
    int r = buffer_.buf_get_begin(0, static_cast<int32_t>(size), BufferStore::kWorkAreaSize, n);
    while (r == 0) {
      out.bytes(buffer_.workArea(), n);
      r = buffer_.buf_get_next(n);
    }
    if (r == -2) return 1;
  } else {
    const LogicGeometry& g = map_.geometry();
    out.packet(kTagSecurity, 2);
    out.u16(0);
    // Rounded up to whole bytes: 5892 fuses take 737, and the unused bits of the last byte stay 0.
    const uint32_t bytes = (uint32_t{g.fuseCount} + 7) / 8;
    // The packet's length counts its twelve header bytes and the bits.
    out.packet(kTagLogical32, bytes + 12);
    out.u32(0);
    out.u16(g.rowLength);
    out.u32(g.fuseCount);
    // Bit 0 marks the data as packed, which readLogicalPacket() tests; bit 1 carries the blank
    // state.
    out.u16(static_cast<uint16_t>(1 + 2 * g.blankFuseState));
    std::string bits(bytes, '\0');
    for (uint32_t n = 0; n < g.fuseCount; ++n) {
      if (testFuse(n)) bits[n / 8] = static_cast<char>(bits[n / 8] | 1 << (n % 8));
    }
    out.bytes(bits.data(), bits.size());
  }
  out.packet(kTagTerminator, 2);
  // The argument is evaluated before anything is written, so the CRC covers the terminator's tag
  // and length but not itself, just as readPof() computes it.
  out.u16(out.crc());
  // A full disk shows at the flush.
  return file.flush() ? 0 : 1;
}

}  // namespace rz
