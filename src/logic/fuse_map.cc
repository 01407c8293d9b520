/*
 * Turns the fuse numbers of the current logic device into a byte offset and a bit mask, and sets,
 * tests and moves fuses by that mapping. The store is one block: fuse states in its first half,
 * marks of the bits that are fuses in its second. prepareStore has to run before setUpFuseMap,
 * which picks the table record and address function and then marks the fuses; a PLM map uses the
 * caller's work area instead. setFuse and testFuse then go through fuseAddress. Layout variants
 * outlive a set-up, and the EPM7064 functions rewrite the map in place around a transfer.
 */
#include "logic/fuse_map.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/device_state.h"
#include "core/device_table.h"

namespace rz {
namespace {

constexpr uint16_t kSegmentsStop = 65535;

// Fuse n of the run that record r starts, under the row shift of its type.
FuseSpot placeInSegment(const SegmentRecord& r, uint32_t n, uint16_t shift, bool pairInterleave, bool permute) {
  const uint32_t diff = n - r.first;
  const uint32_t span = static_cast<uint32_t>(r.hi - r.lo) + 1;
  const int code = r.code;
  if (code < -112) {
    const uint32_t step = static_cast<uint32_t>(code & 15);
    const uint32_t g = r.base + (step != 0 ? step * diff : diff / span);
    return {(r.lo + diff % span) * 8 + g / 8, kBitMasks[g % 8]};
  }
  uint32_t line = r.lo + diff % span;
  if (pairInterleave) {
    if (permute && line < kLinePermutation22v10.size()) line = kLinePermutation22v10[line];
    line = line * 2 + ((static_cast<uint32_t>(code) >> 3) & 1);
  }
  // Row and line are joined by OR, so the line has to stay below 1 << shift or the two would mix.
  return {line | ((r.base + diff / span) << shift), kBitMasks[static_cast<size_t>(code & 15)]};
}

// The fuse of the full PAL array, `columns` wide, that fuse n of a family
// member with rows of `L` fuses stands for: its rows placed by the record's
// thresholds over `groups` groups of eight, its last `spread` columns moved
// apart where the member has fewer inputs. Fuses beyond the thresholds stay.
uint32_t palArrayFuse(const PalRecord& r, uint32_t L, uint32_t n, uint32_t groups, int32_t columns, int32_t spread) {
  const auto& T = r.thresholds;
  const uint32_t q = n / L;
  // T[g] is the first row after group g. Thresholds starting 0, 1, 3 put row 2 in the second
  // group, which makes it row 8 + 2 - 1 = 9 of the full array.
  for (uint32_t g = 1; g <= groups; ++g) {
    if (T[g] <= q) continue;
    const uint32_t prior = g - 1;
    const int32_t width = static_cast<int32_t>(L);
    const int32_t d = columns - width;
    int32_t c = static_cast<int32_t>(n % L);
    // Rounding c - width down to an even number keeps the two fuses of a pair side by side. With
    // rows of 20 in 32 columns and a spread of 14, column 5 stays, 6 and 7 become 8 and 9, and 18
    // and 19, held to the shift d = 12, become 30 and 31.
    if (d != 0 && c + spread >= width) c += std::min(((c - width) & ~1) + columns / 2, d);
    return static_cast<uint32_t>(c) + (8 * prior + q - T[prior]) * static_cast<uint32_t>(columns);
  }
  return n;
}

// Index of the last record whose first fuse is at most n, searching from `from`.
int segmentIndex(const SegmentRecord* table, uint32_t n, int from) {
  // The walk only goes forward, so record `from` must not start after n. It stops short of the end
  // record, which leaves any higher n with the last real one.
  int i = from;
  while (table[i + 1].first != kSegmentsStop && table[i + 1].first <= n) ++i;
  return i;
}

}  // namespace

// ---------------------------------------------------------------- the store

bool FuseMap::prepareStore(const DeviceState& dev) {
  const bool fuseMap = dev.family().fuseMap();
  // A store that fits is kept with its fuse states. A size of 65536 or more never counts as a fit,
  // so such a device gets a fresh, cleared store on each call.
  if (store_ && !(fuseMap && storeSize_ == dev.dev_size && dev.dev_size < 65536)) {
    store_.reset();
    storeSize_ = 0;
    // The planes may point into the freed block, so they stay null until a set-up assigns them
    // again.
    state_ = present_ = nullptr;
  }
  if (!fuseMap || store_) return true;
  if (dev.dev_size == 0) return false;
  // The state plane is cleared only here, when the block is new.
  store_.reset(new (std::nothrow) uint8_t[size_t{2} * dev.dev_size]());
  if (!store_) return false;
  storeSize_ = dev.dev_size;
  return true;
}

// ---------------------------------------------------------------- set-up

void FuseMap::clear() {
  geometry_ = LogicGeometry{};
  pldType_ = -1;
  pal_ = nullptr;
  addressing_ = FuseAddressing::Segment;
  address_ = &FuseMap::segmentAddress;
  state_ = present_ = nullptr;
  planeSize_ = 0;
  resetCache();
}

void FuseMap::setUpFuseMap(const DeviceState& dev) {
  clear();
  if (!store_) return;
  state_ = store_.get();
  present_ = state_ + storeSize_;
  planeSize_ = storeSize_;
  geometry_.blankFuseState = dev.blank_value == 0xFF ? 1 : 0;
  switch (dev.family().fuses) {
    case FuseFamily::Pal16: {
      const int index = familyIndex(pal16Names(), dev.dev_name);
      // Names 4 to 7 share the records of names 0 to 3, and later names lie four records lower:
      // name 8 uses record 4.
      pal_ = &pal16Table()[static_cast<size_t>(index < 4 ? index : index - 4)];
      geometry_.pinCount = 20;
      addressing_ = FuseAddressing::Pal16;
      break;
    }
    case FuseFamily::Pal20:
      pal_ = &pal20Table()[static_cast<size_t>(familyIndex(pal20Names(), dev.dev_name))];
      geometry_.pinCount = 24;
      addressing_ = FuseAddressing::Pal20;
      break;
    case FuseFamily::Pld: {
      pldType_ = familyIndex(pldNames(), dev.dev_name);
      const PldRecord& r = pldTable()[static_cast<size_t>(pldType_)];
      geometry_.fuseCount = r.fuseCount;
      geometry_.pinCount = r.pinCount;
      geometry_.rowLength = static_cast<uint16_t>(2 * r.halfRowLength);
      rowShift_ = r.rowShift;
      pairInterleave_ = r.pairInterleave != 0;
      addressing_ = r.addressing;
      break;
    }
    // fuseCount is still 0 here, so setFuse and testFuse ignore every number.
    case FuseFamily::None:
      // No family serves the remaining fuse-map kind.
      return;
  }
  if (pal_ != nullptr) {
    geometry_.fuseCount = pal_->fuseCount;
    geometry_.rowLength = static_cast<uint16_t>(2 * pal_->halfRowLength);
  }
  // The rebuild calls the address function, which reads the geometry, the row shift and the PAL
  // record, so all of these must be set by now.
  address_ = functionFor(addressing_);
  rebuildPresentPlane();
}

void FuseMap::setUpPlmMap(uint8_t* workArea) {
  clear();
  geometry_.fuseCount = kPlmFuses;
  geometry_.pinCount = 28;
  geometry_.rowLength = 40;
  addressing_ = FuseAddressing::Plm;
  address_ = &FuseMap::plmAddress;
  // present_ stays null after clear(), so code that reads the present plane has to keep away from
  // a PLM map.
  state_ = workArea;
  planeSize_ = kPlmMapBytes;
}

void FuseMap::rebuildPresentPlane() {
  std::memset(present_, 0, planeSize_);
  for (uint32_t n = 0; n < geometry_.fuseCount; ++n) {
    const FuseSpot s = fuseAddress(n);
    if (s.offset < planeSize_) present_[s.offset] |= s.mask;
  }
}

FuseMap::AddressFunction FuseMap::functionFor(FuseAddressing a) {
  // Indexed by the value of FuseAddressing, so the entries must follow the order of that enum.
  static constexpr AddressFunction kFunctions[] = {
      &FuseMap::pal16Address,    &FuseMap::pal20Address,   &FuseMap::segmentAddress,
      &FuseMap::smallPldAddress, &FuseMap::epm7064Address, &FuseMap::plmAddress,
  };
  return kFunctions[static_cast<size_t>(a)];
}

const PldRecord* FuseMap::pldRecord() const {
  return pldType_ >= 0 ? &pldTable()[static_cast<size_t>(pldType_)] : nullptr;
}

const SegmentRecord* FuseMap::segments() const {
  const PldRecord* r = pldRecord();
  if (r == nullptr) return nullptr;
  if (const LayoutVariants* v = layoutVariants(pldType_)) return v->segments[variant_[static_cast<size_t>(pldType_)]];
  return r->segments;
}

const SecretBitRecord* FuseMap::secretBits() const {
  const PldRecord* r = pldRecord();
  if (r == nullptr) return nullptr;
  const LayoutVariants* v = layoutVariants(pldType_);
  // Once a type has been switched, its list comes from the variants, even after a return to
  // variant 0.
  if (v != nullptr && switched_[static_cast<size_t>(pldType_)])
    return v->secretBits[variant_[static_cast<size_t>(pldType_)]];
  return r->secretBits;
}

const IdentRecord* FuseMap::identList() const {
  const PldRecord* r = pldRecord();
  return r != nullptr ? r->ident : nullptr;
}

// ---------------------------------------------------------------- fuses

FuseSpot FuseMap::fuseAddress(uint32_t n) { return (this->*address_)(n); }

void FuseMap::setFuse(int value, uint32_t n) {
  if (n >= geometry_.fuseCount) return;
  const FuseSpot s = fuseAddress(n);
  if (s.offset >= planeSize_) return;
  if (value != 0) {
    state_[s.offset] |= s.mask;
  } else {
    state_[s.offset] &= static_cast<uint8_t>(~s.mask);
  }
}

int FuseMap::testFuse(uint32_t n) {
  if (n >= geometry_.fuseCount) return 0;
  const FuseSpot s = fuseAddress(n);
  if (s.offset >= planeSize_) return 0;
  // The result is the mask bit, not 1: a set fuse in bit 7 gives 128, so it should be tested
  // against 0.
  return state_[s.offset] & s.mask;
}

void FuseMap::fillFuses(int value) {
  if (state_ == nullptr) return;
  // PLM fuses take only one or two bits of a byte, so they are set one by one and the other bits
  // keep their values.
  if (isPlm()) {
    for (uint32_t n = 0; n < geometry_.fuseCount; ++n) setFuse(value, n);
    return;
  }
  std::memset(state_, value != 0 ? 0xFF : 0x00, planeSize_);
}

// ---------------------------------------------------------------- address functions

FuseSpot FuseMap::pal16Address(uint32_t n) {
  n = palArrayFuse(*pal_, geometry_.rowLength, n, 8, 32, 14);
  // Even fuses go to the upper 128 bytes, odd ones to the lower. Fuse 35 of the full array is odd
  // with k = 17, which the interleave turns into 24: byte 3, mask 1.
  uint32_t offset = (n % 2 == 0) ? 128 : 0;
  uint32_t k = n / 2;
  k = (k & ~15u) | kPal16Interleave[k % 16];
  offset += k / 8;
  return {offset, static_cast<uint8_t>(1u << (k % 8))};
}

FuseSpot FuseMap::pal20Address(uint32_t n) {
  n = palArrayFuse(*pal_, geometry_.rowLength, n, 10, 40, 18);
  uint32_t offset = (n % 2 == 0) ? 512 : 0;
  if (n > 1599) offset += 256;
  const uint32_t m = n % 1600;
  // Ten bits fill two bytes, eight in the first and two in the second. Fuse 33 has f = 8 and lands
  // in byte 1 with mask 1.
  const uint32_t f = (m / 40) * 20 + kPal20Interleave[(m / 2) % 20];
  offset += (f / 10) * 2 + (f % 10 > 7 ? 1 : 0);
  const uint32_t bit = f % 10 < 8 ? f % 10 : f % 10 - 8;
  return {offset, static_cast<uint8_t>(1u << bit)};
}

const SegmentRecord& FuseMap::findSegment(uint32_t n) {
  const SegmentRecord* table = segments();
  // Numbers that rise continue from the cached record; a lower one restarts at record 0, because
  // segmentIndex cannot go back.
  cachedRecord_ = segmentIndex(table, n, n >= cachedFuse_ ? cachedRecord_ : 0);
  cachedFuse_ = n;
  return table[cachedRecord_];
}

FuseSpot FuseMap::segmentAddress(uint32_t n) {
  return placeInSegment(findSegment(n), n, rowShift_, pairInterleave_, pldType_ == kPld85c22v10);
}

FuseSpot FuseMap::smallPldAddress(uint32_t n) {
  const SegmentRecord& r = findSegment(n);
  const uint32_t diff = n - r.first;
  const uint32_t e = r.base;
  // A run with base 0 has no place; the empty mask makes setting or testing its fuses do nothing.
  if (e == 0) return {0, 0};
  const uint32_t f = r.lo + diff / e;
  const uint32_t code = static_cast<uint8_t>(r.code);
  if (pldType_ == kPld85c508) return {f, static_cast<uint8_t>(code << (diff % e))};
  const uint32_t g = kColumns85c960[f % kColumns85c960.size()];
  // Counts down from byte 31, four bytes per step. With f = 0, code 0 and no remainder, g is 17,
  // giving byte 29 and mask 64.
  const int32_t offset = 31 - static_cast<int32_t>((diff % e) + code) * 4 - static_cast<int32_t>(g / 8);
  // An offset equal to the plane size fails the range checks of the callers.
  if (offset < 0) return {planeSize_, 0};
  return {static_cast<uint32_t>(offset), static_cast<uint8_t>(1u << (7 - g % 8))};
}

FuseSpot FuseMap::epm7064Address(uint32_t n) {
  const uint32_t count = geometry_.fuseCount;
  if (n >= count) return {0, 0};
  uint32_t c, d, b;
  if (n < 28160) {
    // Each of four blocks has 80 lines of 88 fuses. Fuse 7131 is in block 1 with r = 91, so c = 16
    // and d = 3: byte 2 + 10 + 120 = 132, mask 1.
    const uint32_t r = n % 7040;
    c = r / 440 + (r / 88 % 5) * 16;
    d = n % 88;
    b = n / 7040;
  } else if (n < 28928) {
    const uint32_t m = n - 28160;
    c = (m % 192) / 12;
    d = kEpm7064E12[m % 12];
    b = m / 192;
  } else if (n < 29360) {
    const uint32_t m = n - 28928;
    c = kEpm7064E9[(m % 27) / 3];
    // The three fuses of a group differ only in d and so lie 40 bytes apart. The step of 32 leaves
    // room for the eight codes that encodeEpm7064 spreads from the first of them.
    d = m % 3 + (m % 108) / 27 * 32 + 128;
    b = m / 108;
  } else {
    const uint32_t m = n - 29360;
    const uint32_t e = (count - 29360) / 4;
    const std::span<const uint8_t> cells = epm7064IoCells(geometry_.pinCount);
    c = cells[((m % e) / 2) % cells.size()];
    // With 16 fuses per block, the blocks after the first use cell 8 where the list gives 10.
    if (e == 16 && c == 10 && m > 15) c = 8;
    d = (m & 1) | 0x70;
    b = m / e;
  }
  return {c / 8 + b * 10 + d * 40, static_cast<uint8_t>(1u << (c % 8))};
}

FuseSpot FuseMap::plmAddress(uint32_t n) {
  if (n < 1920) {
    // The first 32 columns of a row take 16 bytes in falling order, two fuses each; the other
    // eight take a byte each from 784 on. Row 47 ends at byte 1167, the last of the map.
    const uint32_t row = n / 40, c = n % 40;
    if (c < 32) return {16 * row + 15 - c / 2, static_cast<uint8_t>(n % 2 == 0 ? 1 : 2)};
    return {8 * row + 823 - c, 1};
  }
  return {2695 - n, 1};
}

// ---------------------------------------------------------------- layouts

void FuseMap::switchFuseLayout(int variant) {
  const LayoutVariants* v = layoutVariants(pldType_);
  if (v == nullptr || (variant != 0 && variant != 1)) return;
  const size_t type = static_cast<size_t>(pldType_);
  if (variant_[type] == variant) return;
  const SegmentRecord* from = v->segments[variant_[type]];
  const SegmentRecord* to = v->segments[static_cast<size_t>(variant)];
  // Without planes just the variant is recorded, and the next set-up places the fuses by it.
  if (state_ != nullptr && present_ != nullptr) {
    // Every state is taken before any is written, so that a fuse whose new
    // place is another's old one cannot spoil it.
    struct Moved {
      uint32_t n;
      bool set;
    };
    std::vector<Moved> moved;
    int at = 0;
    for (uint32_t n = v->startFuse; n < geometry_.fuseCount; ++n) {
      at = segmentIndex(from, n, at);
      const FuseSpot s = placeInSegment(from[at], n, rowShift_, pairInterleave_, false);
      if (s.offset >= planeSize_) continue;
      moved.push_back({n, (state_[s.offset] & s.mask) != 0});
      present_[s.offset] &= static_cast<uint8_t>(~s.mask);
    }
    at = 0;
    for (const Moved& m : moved) {
      at = segmentIndex(to, m.n, at);
      const FuseSpot s = placeInSegment(to[at], m.n, rowShift_, pairInterleave_, false);
      if (s.offset >= planeSize_) continue;
      if (m.set) {
        state_[s.offset] |= s.mask;
      } else {
        state_[s.offset] &= static_cast<uint8_t>(~s.mask);
      }
      present_[s.offset] |= s.mask;
    }
  }
  variant_[type] = static_cast<uint8_t>(variant);
  switched_[type] = true;
  // The cached record number belongs to the old table and could lie past the right record of the
  // new one.
  resetCache();
}

namespace {
constexpr uint32_t kEpmInvertedFirst = 28171, kEpmInvertedLast = 28927;
constexpr uint32_t kEpmGroupsFirst = 28928, kEpmGroupsEnd = 29360;
constexpr uint32_t kEpmGroupStride = 40;  // bytes between the eight codes of a group
}  // namespace

void FuseMap::encodeEpm7064() {
  if (!isEpm7064() || state_ == nullptr) return;
  for (uint32_t n = kEpmInvertedFirst; n <= kEpmInvertedLast; n += 12) setFuse(testFuse(n) == 0, n);
  for (uint32_t n = kEpmGroupsFirst; n < kEpmGroupsEnd; n += 3) {
    // All three fuses are read before any code is written, because the first three codes lie on
    // these same bits.
    const int v = (testFuse(n) ? 4 : 0) | (testFuse(n + 1) ? 2 : 0) | (testFuse(n + 2) ? 1 : 0);
    const FuseSpot s = epm7064Address(n);
    for (int k = 0; k < 8; ++k) {
      const uint32_t at = s.offset + kEpmGroupStride * static_cast<uint32_t>(k);
      if (at >= planeSize_) break;
      // The value is sent as the one clear bit among eight: fuses 1, 0, 1 give v = 5, so code 5 is
      // cleared and the others are set. Marking all eight as present makes the transfers carry
      // them.
      if (k == v) {
        state_[at] &= static_cast<uint8_t>(~s.mask);
      } else {
        state_[at] |= s.mask;
      }
      present_[at] |= s.mask;
    }
  }
}

void FuseMap::decodeEpm7064() {
  if (!isEpm7064() || state_ == nullptr) return;
  for (uint32_t n = kEpmInvertedFirst; n <= kEpmInvertedLast; n += 12) setFuse(testFuse(n) == 0, n);
  for (uint32_t n = kEpmGroupsFirst; n < kEpmGroupsEnd; n += 3) {
    const FuseSpot s = epm7064Address(n);
    int k = 0;
    while (k < 8) {
      const uint32_t at = s.offset + kEpmGroupStride * static_cast<uint32_t>(k);
      if (at >= planeSize_ || (state_[at] & s.mask) == 0) break;
      ++k;
    }
    // The first clear bit gives the value; if all eight are set, k is 8 and the value becomes 7.
    const int v = std::min(k, 7);
    setFuse(v & 4, n);
    setFuse(v & 2, n + 1);
    setFuse(v & 1, n + 2);
  }
}

}  // namespace rz
