// The fuse transfers between the fuse map and the programmer, and the
// test-vector exchange. A block of the map that holds no fuse is neither
// read nor written.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/device_state.h"
#include "logic/logic_devices.h"
#include "texts/logic_texts.h"

namespace rz {
namespace {

constexpr uint32_t kSecretArea = 0xA00000;  // also the blank-check reads
// Flag bits for link_vector, joined by OR, so a set with a single vector sends 3.
constexpr uint8_t kFirstVector = 1;
constexpr uint8_t kLastVector = 2;

// The EPM7064 map in transfer form for the life of one transfer.
class TransferForm {
 public:
  // Encoding twice would invert fuses back and misread the groups, so two of these must not be
  // alive on one map. Each transfer creates its form after startTransfer has agreed, and the
  // destructor restores the map on every return, failures included.
  explicit TransferForm(FuseMap& map) : map_(map) { map_.encodeEpm7064(); }
  ~TransferForm() { map_.decodeEpm7064(); }
  // A copy would decode the same map a second time.
  TransferForm(const TransferForm&) = delete;
  TransferForm& operator=(const TransferForm&) = delete;

 private:
  FuseMap& map_;
};

}  // namespace

bool LogicDevices::blockHasFuses(int32_t a, int n) const {
  // The caller keeps a + n within the plane; startTransfer's clamping sees to that for the
  // transfers.
  const uint8_t* present = map_.presentPlane() + a;
  return std::any_of(present, present + n, [](uint8_t b) { return b != 0; });
}

// visit(a, device bytes, n) for every block, the bytes null for a block
// without fuses.
template <typename Visit>
int32_t LogicDevices::readBlocks(int32_t first, int32_t end, uint32_t area, Visit visit) {
  LogicLink& link = ports_.link;
  // readBlockSize() must not exceed these 256 bytes, as the link reads a whole block into them.
  std::array<uint8_t, 256> block{};
  const int size = readBlockSize();
  for (int32_t a = first; a < end; a += size) {
    const int n = static_cast<int>(std::min<int32_t>(size, end - a));
    const bool fuses = blockHasFuses(a, n);
    if (fuses && (link.link_set_address_or_report(area | static_cast<uint32_t>(a)) != 0 ||
                  link.link_read_block_or_report(block.data(), n) != 0))
      return -1;
    // Skipped blocks count as progress too, so the display still reaches the end of the range.
    if (link.progress_advance(n) != 0) return -1;
    const int32_t r = visit(a, fuses ? block.data() : nullptr, n);
    // A nonzero result from visit ends the walk and is handed on, which lets a check stop at its
    // first hit.
    if (r != 0) return r;
  }
  return 0;
}

bool LogicDevices::startTransfer(int32_t& first, int32_t& end) {
  if (ports_.host.fuse_memory_check(true) != 0 || !map_.held()) return false;
  // end is cut to the plane first because it then bounds first; it must not be negative, since
  // std::clamp needs ordered limits. A first beyond end becomes end, and the loops do nothing.
  end = std::min<int32_t>(end, static_cast<int32_t>(map_.planeSize()));
  first = std::clamp<int32_t>(first, 0, end);
  ports_.link.progress_range(first, end);
  return true;
}

int16_t LogicDevices::readFuseMap(int32_t first, int32_t end) {
  if (!startTransfer(first, end)) return -1;
  LogicLink& link = ports_.link;
  TransferForm form(map_);
  std::array<uint8_t, 256> block{};
  const int size = readBlockSize();
  for (int32_t a = first; a < end; a += size) {
    const int n = static_cast<int>(std::min<int32_t>(size, end - a));
    if (blockHasFuses(a, n) && (link.link_set_address_or_report(static_cast<uint32_t>(a)) != 0 ||
                                link.link_read_block_or_report(block.data(), n) != 0))
      return -1;
    // A stop here comes before the copy, so the current block keeps its old states while earlier
    // blocks already hold the chip's data.
    if (link.progress_advance(n) != 0) return -1;
    // Blocks without fuses take what the block buffer holds: no fuse is there.
    std::memcpy(map_.statePlane() + a, block.data(), static_cast<size_t>(n));
  }
  return 0;
}

// Checks the map against the chip and rereads blocks that disagree. Returns 0 when every block
// matched or settled, 1 with the plane offset in `at` when one did not, and -1 on a failed link or
// a stop.
int16_t LogicDevices::verifyFuseMapRead(int32_t first, int32_t end, int attempts, uint32_t& at) {
  if (!startTransfer(first, end)) return -1;
  LogicLink& link = ports_.link;
  TransferForm form(map_);
  uint8_t* state = map_.statePlane();
  const uint8_t* present = map_.presentPlane();
  std::array<uint8_t, 256> last{}, again{};
  const int size = readBlockSize();
  for (int32_t a = first; a < end; a += size) {
    const int n = static_cast<int>(std::min<int32_t>(size, end - a));
    auto read = [&](uint8_t* into) {
      return link.link_set_address_or_report(static_cast<uint32_t>(a)) == 0 &&
             link.link_read_block_or_report(into, n) == 0;
    };
    // The first byte whose fuses differ between two reads; -1 when none does.
    auto differ = [&](const uint8_t* x, const uint8_t* y) {
      for (int i = 0; i < n; ++i)
        if (((x[i] ^ y[i]) & present[a + i]) != 0) return i;
      return -1;
    };
    if (blockHasFuses(a, n)) {
      if (!read(last.data())) return -1;
      int d = differ(state + a, last.data());
      // A block settles when a reread agrees with the map, or when two reads in a row agree with
      // each other, in which case the map takes that data. With map A and reads B, C, C, the
      // second reread settles on C; `last` has to follow the newest read for this to work.
      for (int k = 0; d >= 0 && k < attempts; ++k) {
        if (!read(again.data())) return -1;
        if (differ(state + a, again.data()) < 0) {
          d = -1;  // the first read stands
        } else if ((d = differ(last.data(), again.data())) < 0) {
          std::memcpy(state + a, again.data(), static_cast<size_t>(n));
        } else {
          last = again;
        }
      }
      // Reads are still unsteady, or no reread was allowed. The map takes the last read, and d is
      // the first differing byte of the last comparison.
      if (d >= 0) {
        std::memcpy(state + a, last.data(), static_cast<size_t>(n));
        at = static_cast<uint32_t>(a + d);
        return 1;
      }
    }
    if (link.progress_advance(n) != 0) return -1;
  }
  return 0;
}

int16_t LogicDevices::programFuseMap(int32_t first, int32_t end) {
  if (!startTransfer(first, end)) return -1;
  LogicLink& link = ports_.link;
  TransferForm form(map_);
  std::array<uint8_t, 256> pairs{};
  const uint8_t* state = map_.statePlane();
  const uint8_t* present = map_.presentPlane();
  const int size = programBlockSize();
  for (int32_t a = first; a < end; a += size) {
    const int k = static_cast<int>(std::min<int32_t>(size, end - a));
    // Each map byte becomes two: the states, with bits that are not fuses cleared, and the mask of
    // fuses. State F3 with mask 0F is sent as 03, 0F. A block size above 128 would overrun the
    // 256-byte buffer.
    for (int i = 0; i < k; ++i) {
      pairs[static_cast<size_t>(2 * i)] = state[a + i] & present[a + i];
      pairs[static_cast<size_t>(2 * i + 1)] = present[a + i];
    }
    // Since every byte is sent as a pair, the write address is twice the map offset: map byte 5
    // goes to 10 and 11.
    if (blockHasFuses(a, k) && (link.link_set_address_or_report(2 * static_cast<uint32_t>(a)) != 0 ||
                                link.link_write_block_or_report(pairs.data(), 2 * k) != 0))
      return -1;
    if (link.progress_advance(k) != 0) return -1;
  }
  return 0;
}

int16_t LogicDevices::blankCheckFuseMap() {
  int32_t first = 0, end = static_cast<int32_t>(map_.planeSize());
  if (!startTransfer(first, end)) return -1;
  // The map's states are not compared here, but encoding also marks the EPM7064 code bits as
  // present, and the check needs those marks.
  TransferForm form(map_);
  const uint8_t blank = dev_.blank_value;
  const uint8_t* present = map_.presentPlane();
  return static_cast<int16_t>(readBlocks(first, end, kSecretArea, [&](int32_t a, const uint8_t* device, int n) {
    // Blocks without fuses come with a null pointer and pass as blank.
    for (int i = 0; device != nullptr && i < n; ++i) {
      if (((device[i] ^ blank) & present[a + i]) != 0) return 1;
    }
    return 0;
  }));
}

int16_t LogicDevices::testFuseMapWritable() {
  int32_t first = 0, end = static_cast<int32_t>(map_.planeSize());
  if (!startTransfer(first, end)) return -1;
  TransferForm form(map_);
  const uint8_t blank = dev_.blank_value;
  const uint8_t* state = map_.statePlane();
  const uint8_t* present = map_.presentPlane();
  return static_cast<int16_t>(readBlocks(first, end, 0, [&](int32_t a, const uint8_t* device, int n) {
    for (int i = 0; device != nullptr && i < n; ++i) {
      // Programmed on the chip, blank in the map.
      if (((device[i] ^ blank) & ~(state[a + i] ^ blank) & present[a + i]) != 0) return 1;
    }
    return 0;
  }));
}

// Returns the number of differing bytes, not of fuses, or -1 on a failure or stop. Bits that are
// not fuses are masked out on both sides, so they never count or show up.
int32_t LogicDevices::compareFuseMap(int32_t first, int32_t end) {
  if (!startTransfer(first, end)) return -1;
  LogicLink& link = ports_.link;
  TransferForm form(map_);
  const uint8_t* state = map_.statePlane();
  const uint8_t* present = map_.presentPlane();
  int32_t total = 0;
  // Far below any offset, yet halved so that a - last cannot overflow before the first difference.
  int64_t last = INT64_MIN / 2;
  const int32_t r = readBlocks(first, end, 0, [&](int32_t a, const uint8_t* device, int n) {
    for (int i = 0; device != nullptr && i < n; ++i) {
      const uint8_t p = present[a + i];
      const uint8_t d = device[i] & p, m = state[a + i] & p;
      if (d == m) continue;
      ++total;
      last = a + i;
      if (link.show_differences(LogicLink::DiffMode::Add, static_cast<uint32_t>(a + i), m, d) != 0) return -1;
    }
    // Differences far apart are listed apart.
    if (link.differencesPending() > 0 && a - last > 512 &&
        link.show_differences(LogicLink::DiffMode::Show, 0, 0, 0) != 0)
      return -1;
    return 0;
  });
  if (r != 0) return -1;
  if (total != 0) link.show_differences(LogicLink::DiffMode::Final, 0, 0, 0);
  return total;
}

int16_t LogicDevices::writeSecretBits() {
  const SecretBitRecord* list = map_.secretBits();
  if (list == nullptr) return -1;
  LogicLink& link = ports_.link;
  for (const SecretBitRecord* r = list; r->address != 0; ++r) {
    // Write addresses are doubled as in programFuseMap and kept to 16 bits: record address 0x0800
    // becomes 0xA01000.
    const uint32_t low = (2u * r->address) & 0xFFFF;
    const int count = std::min<int>(r->count, static_cast<int>(r->data.size()));
    if (link.link_set_address_or_report(kSecretArea | low) != 0 ||
        link.link_write_block_or_report(r->data.data(), count) != 0)
      return -1;
  }
  return 0;
}

int16_t LogicDevices::readFuseIdent(std::span<uint16_t> words) {
  const IdentRecord* list = map_.identList();
  if (list == nullptr) return -1;
  std::fill(words.begin(), words.end(), uint16_t{0});
  LogicLink& link = ports_.link;
  size_t k = 0;
  // Stops at the end of the list or when the words are full; each word holds one masked byte at
  // this point.
  for (const IdentRecord* r = list; r->address != 0 && k < words.size(); ++r) {
    uint8_t byte = 0;
    if (link.link_set_address_or_report(r->address) != 0 || link.link_read_block_or_report(&byte, 1) != 0) return -1;
    words[k++] = byte & r->mask;
  }
  if (map_.pldType() == kPld5ac324 && k > 0) {
    const uint16_t w = words[0];
    // Swaps bits 6 and 7 for this type: 0x40 becomes 0x80 and the reverse.
    words[0] = static_cast<uint16_t>((w & ~0xC0) | (w & 0x40) << 1 | (w & 0x80) >> 1);
  }
  // These types deliver the ident as byte pairs, low byte first: 34 and 12 become 1234. Joining in
  // place works because word j is written only after the bytes from 2j on have been left unread by
  // no earlier step; the words freed by joining are zeroed.
  if (map_.pldRecord()->pairInterleave != 0) {
    for (size_t j = 0; 2 * j + 1 < k; ++j) words[j] = static_cast<uint16_t>(words[2 * j] | words[2 * j + 1] << 8);
    std::fill(words.begin() + static_cast<std::ptrdiff_t>(k / 2), words.begin() + static_cast<std::ptrdiff_t>(k),
              uint16_t{0});
  }
  return 0;
}

// Returns 0 when the chip answers as expected, 1 for an index outside the stored vectors, 2 after
// a reported error, and otherwise the link's own failure code. Index -1 tests nothing: it sends
// zeros on all pins with the last-vector flag.
int16_t LogicDevices::checkTestVector(int index) {
  LogicLink& link = ports_.link;
  const int pins = std::min<int>(map_.geometry().pinCount, FuseMap::kMaxPins);
  std::array<uint8_t, FuseMap::kMaxPins> sent{}, response{};
  if (index == -1) {
    sent.fill('0');
    return link.link_vector(sent.data(), response.data(), pins, kLastVector);
  }
  const int count = vectors_.vectorCount();
  if (index < 0 || index >= count || index >= vectors_.records()) return 1;
  // Sized for the longer of record and pin count; the fill gives pins beyond a short record a '0'.
  std::vector<char> stored(static_cast<size_t>(std::max(vectors_.recordLength(), pins)), '0');
  if (!vectors_.fetch(index, stored.data())) {
    ports_.fileErrors.report_file_error(kReadTmpFileError);
    return 2;
  }
  char label[16];
  std::snprintf(label, sizeof label, "V%04d ", index + 1);
  auto box = [&](const char* title, std::vector<BoxLine> lines) {
    ports_.host.keyBox(MessageKind::Error, title, pins + 8, lines);
  };

  // The one clock condition a vector may hold: its position and the values
  // it takes after the first.
  int clock = -1;
  const char* later = "";
  bool bad = false;
  for (int i = 0; i < pins && !bad; ++i) {
    const char c = stored[static_cast<size_t>(i)];
    const char* values = nullptr;
    switch (c) {
      case '0':
      case '1':
      case 'H':
      case 'L':
      case 'N':
      case 'P':
        sent[static_cast<size_t>(i)] = static_cast<uint8_t>(c);
        break;
      case 'X':
        sent[static_cast<size_t>(i)] = static_cast<uint8_t>('0' + vectorDefault_);
        break;
      case 'F':
      case 'Z':
        sent[static_cast<size_t>(i)] = '1';
        break;
      // A clock letter is played as a series of vectors: C sends '0' with the first, then '1' and
      // '0' from `later`, while the other pins hold their values.
      case 'C':
        values = "010";
        break;
      case 'K':
        values = "101";
        break;
      case 'U':
        values = "01";
        break;
      case 'D':
        values = "10";
        break;
      default:
        bad = true;
        break;
    }
    if (values != nullptr) {
      // `clock` holds a single pin, so a second clock letter makes the vector bad before anything
      // is sent.
      if (clock >= 0) {
        bad = true;
        break;
      }
      clock = i;
      sent[static_cast<size_t>(i)] = static_cast<uint8_t>(values[0]);
      later = values + 1;
    }
  }
  if (bad) {
    box(texts_.badVector, {{1, label + std::string(stored.data(), static_cast<size_t>(pins))}});
    return 2;
  }

  const uint8_t flags = static_cast<uint8_t>((index == 0 ? kFirstVector : 0) | (index == count - 1 ? kLastVector : 0));
  int16_t r = link.link_vector(sent.data(), response.data(), pins, flags);
  for (const char* v = later; r == 0 && *v != '\0'; ++v) {
    sent[static_cast<size_t>(clock)] = static_cast<uint8_t>(*v);
    r = link.link_vector(sent.data(), response.data(), pins, flags);
  }
  if (r != 0) return r;
  // Only the response to the last step is compared, and it must repeat the sent characters pin for
  // pin.
  if (std::memcmp(sent.data(), response.data(), static_cast<size_t>(pins)) == 0) return 0;

  std::array<uint8_t, FuseMap::kMaxPins> dropped{};
  // Ends the run on the chip even when the failing vector is not the last; the answer goes to its
  // own buffer so that `response` is still there for the box.
  link.link_vector(sent.data(), dropped.data(), pins, kLastVector);
  auto text = [&](const std::array<uint8_t, FuseMap::kMaxPins>& a) {
    return std::string(reinterpret_cast<const char*>(a.data()), static_cast<size_t>(pins));
  };
  // The label takes six characters for numbers up to 9999, so 1 + 6 = 7 puts the response under
  // the vector.
  box(texts_.failedVector, {{1, label + text(sent)}, {7, text(response)}});
  return 2;
}

}  // namespace rz
