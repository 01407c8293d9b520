// The fuse map of the current logic device: its geometry, the fuse-map store
// (fuse-state plane and fuse-present plane) of the fuse-map devices or the
// work area that holds a PLM map, and the family's fuse-address function.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "logic/family_tables.h"

namespace rz {

struct DeviceState;

struct LogicGeometry {
  uint16_t fuseCount = 0;  // 0 for every device that is not a logic device
  uint16_t pinCount = 0;   // also the characters of one test vector; at most 84
  uint16_t rowLength = 0;  // fuses per row of the JEDEC writer and editor
  uint8_t blankFuseState = 0;
};

// Where a fuse lives: a byte of the fuse-state plane and one bit of it.
struct FuseSpot {
  uint32_t offset;
  uint8_t mask;
};

class FuseMap {
 public:
  static constexpr int kMaxPins = 84;
  // The PLM map's bytes at the start of the work area.
  static constexpr uint32_t kPlmMapBytes = 1168;
  static constexpr uint16_t kPlmFuses = 1928;

  // ---- The fuse-map store ----------------------------------------------------
  // Keeps the store for a fuse-map device of the size it was allocated for
  // (below 65536), frees it otherwise, and allocates one of 2 x dev_size bytes
  // for a fuse-map device that has none. False when that allocation failed.
  bool prepareStore(const DeviceState& dev);
  bool held() const { return store_ != nullptr; }
  uint32_t storeSize() const { return storeSize_; }  // fuse_store_size

  // ---- Set-up ----------------------------------------------------------------
  // No logic device: fuseCount 0.
  void clear();
  // PLD types, PAL16 and PAL20 records: chooses by kind and name, fills the
  // geometry and rebuilds the fuse-present plane. Needs the store.
  void setUpFuseMap(const DeviceState& dev);
  // PLM devices: the map lives in `workArea` (at least kPlmMapBytes).
  void setUpPlmMap(uint8_t* workArea);

  const LogicGeometry& geometry() const { return geometry_; }
  // The current device's PLD type, -1 for any other device.
  int pldType() const { return pldType_; }
  const PldRecord* pldRecord() const;
  bool isEpm7064() const { return pldType_ >= kPldEpm7064First && pldType_ <= kPldEpm7064Last; }
  bool isPlm() const { return addressing_ == FuseAddressing::Plm && geometry_.fuseCount != 0; }
  // The type's secret-bit and ident lists as they stand (null: none).
  const SecretBitRecord* secretBits() const;
  const IdentRecord* identList() const;

  // ---- Fuses -------------------------------------------------------------------
  FuseSpot fuseAddress(uint32_t n);
  // Fuse numbers at or beyond fuseCount are left alone (and test as 0).
  void setFuse(int value, uint32_t n);
  int testFuse(uint32_t n);
  // Fuse-map devices: the whole state plane, non-fuse bits included; PLM
  // devices: every fuse.
  void fillFuses(int value);

  // The planes: S = planeSize() bytes each (the work area for a PLM device,
  // which has no present plane).
  uint32_t planeSize() const { return planeSize_; }
  uint8_t* statePlane() { return state_; }
  const uint8_t* statePlane() const { return state_; }
  uint8_t* presentPlane() { return present_; }
  const uint8_t* presentPlane() const { return present_; }

  // ---- Layouts -------------------------------------------------------------------
  // The two layouts of the 6400- and 17280-fuse types; a no-op for the
  // others and when the variant is already current.
  void switchFuseLayout(int variant);
  int layoutVariant(int pldType) const {
    return pldType >= 0 && pldType < kPldTypeCount ? variant_[static_cast<size_t>(pldType)] : 0;
  }

  // The EPM7064 transfer form around one transfer (no-ops for other types).
  void encodeEpm7064();
  void decodeEpm7064();

 private:
  using AddressFunction = FuseSpot (FuseMap::*)(uint32_t);
  FuseSpot pal16Address(uint32_t n);
  FuseSpot pal20Address(uint32_t n);
  FuseSpot segmentAddress(uint32_t n);
  FuseSpot smallPldAddress(uint32_t n);
  FuseSpot epm7064Address(uint32_t n);
  FuseSpot plmAddress(uint32_t n);
  static AddressFunction functionFor(FuseAddressing a);
  // The segment record for n, from the cache when n has not gone down.
  const SegmentRecord& findSegment(uint32_t n);
  const SegmentRecord* segments() const;
  void rebuildPresentPlane();
  void resetCache() {
    cachedRecord_ = 0;
    cachedFuse_ = 0;
  }

  std::unique_ptr<uint8_t[]> store_;
  uint32_t storeSize_ = 0;

  LogicGeometry geometry_;
  FuseAddressing addressing_ = FuseAddressing::Segment;
  AddressFunction address_ = &FuseMap::segmentAddress;
  int pldType_ = -1;
  const PalRecord* pal_ = nullptr;
  uint8_t* state_ = nullptr;
  uint8_t* present_ = nullptr;
  uint32_t planeSize_ = 0;
  uint16_t rowShift_ = 0;
  bool pairInterleave_ = false;

  // The layout variant each PLD type has now; it stays from one device to
  // the next until switched again.
  std::array<uint8_t, kPldTypeCount> variant_{};
  std::array<bool, kPldTypeCount> switched_{};

  int cachedRecord_ = 0;
  uint32_t cachedFuse_ = 0;
};

}  // namespace rz
