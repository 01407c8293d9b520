// The logic-device subsystem: the fuse map of the current PLM, PAL or PLD
// device, its JEDEC and POF files (also the POF images of configuration
// EPROMs), the fuse transfers with the programmer and the test vectors.
//
// Wiring (the program object):
//   LogicBridge bridge(ops, link, opsUi, settings);  // ops/logic_bridge.h
//   LogicDevices logic(dev, buffer, {opsUi, link /* file errors */, bridge, bridge}, *edition.logic);
//   imageFiles.set_logic_handler(&logic);
//   ops.setLogic(&logic);
//   device_setup(row, dev, settings, buffer, ui, *edition.ops, &logic);
// The bridge is the operations' side: LogicHost::fuse_memory_check is
// Operations::fuse_memory_check, the rest the link, the progress frame and
// the difference list.
//
// Results of the files are those of buffer/logic_files.h; the transfers answer
// 0 / -1 (failures reported by the part that found them) unless they say
// otherwise.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/logic_files.h"
#include "logic/fuse_map.h"
#include "logic/logic_ports.h"
#include "logic/test_vectors.h"
#include "ports/ui_port.h"

namespace rz {

class BufferStore;
struct DeviceState;
struct LogicTexts;

class LogicDevices : public LogicFileHandler {
 public:
  struct Ports {
    UiPort& ui;
    FileErrorReporter& fileErrors;
    LogicHost& host;
    LogicLink& link;
  };

  // `workDir`, when given, is the only directory the test-vector work file
  // may be made in.
  LogicDevices(const DeviceState& dev, BufferStore& buffer, Ports ports, const LogicTexts& texts,
               std::string workDir = {});

  // ---- Device set-up --------------------------------------------------------
  // The share of device set-up: no fuses and no vectors for the new device;
  // the fuse-map store kept, freed or allocated; the PLM or fuse-map geometry.
  // False when a fuse-map store could not be allocated.
  bool setUpDevice();
  bool storeHeld() const { return map_.held(); }
  int pldType() const { return map_.pldType(); }
  const LogicGeometry& geometry() const { return map_.geometry(); }
  FuseMap& fuseMap() { return map_; }
  TestVectorStore& vectors() { return vectors_; }
  // "Check Test Vectors" is enabled while this is not 0.
  int vectorCount() const { return vectors_.vectorCount(); }

  void setFuse(int value, uint32_t n) { map_.setFuse(value, n); }
  int testFuse(uint32_t n) { return map_.testFuse(n); }
  void fillFuses(int value) { map_.fillFuses(value); }
  // A load warning that the user may pass over: false for Esc.
  bool askContinue(std::string_view message);

  // ---- Files -------------------------------------------------------------------
  int loadLogicFile(FileStream& file, LogicFormHint hint) override;
  int saveLogicFile(FileStream& file, LogicFileForm form) override;
  // 0 when the file may be read as JEDEC (rewound), -1, -3 or -4.
  int scanJedecChecksum(FileStream& file);
  int readJedec(FileStream& file);
  int writeJedec(FileStream& file);  // non-zero after a write error
  int readPof(FileStream& file);
  int writePof(FileStream& file, LogicFileForm form);  // non-zero after a write error
  // The fuse checksum of the JEDEC C field.
  uint16_t fuseChecksum();

  // ---- Transfers (fuse-map devices) ------------------------------------------------
  // first and end are byte offsets of the fuse-state plane (the operations
  // pass 0 and dev_size).
  int16_t readFuseMap(int32_t first, int32_t end);
  int16_t programFuseMap(int32_t first, int32_t end);
  // 0 blank, 1 not blank, -1.
  int16_t blankCheckFuseMap();
  // 0 the map can be written over what the chip holds, 1 it cannot, -1.
  int16_t testFuseMapWritable();
  // Number of differences, or -1.
  int32_t compareFuseMap(int32_t first, int32_t end);
  // -1 also for a type without a secret-bit list, without a message: the
  // caller decides (hasSecretBitList).
  int16_t writeSecretBits();
  bool hasSecretBitList() const { return map_.secretBits() != nullptr; }
  // The verify of a read: every block with fuses read again; one whose
  // fuses differ from the map's is read until two reads agree (at most
  // `attempts` more times) and the map takes what they agree on. 0; -1 after
  // a failure (reported, progress window closed) or Esc; 1 when no two reads
  // agreed, with `at` the first plane byte on which the last two differ.
  int16_t verifyFuseMapRead(int32_t first, int32_t end, int attempts, uint32_t& at);
  // The ident words into `words` (at least 4); -1 also without a list.
  int16_t readFuseIdent(std::span<uint16_t> words);
  bool hasIdentList() const { return map_.identList() != nullptr; }
  void switchFuseLayout(int variant) { map_.switchFuseLayout(variant); }
  // 0 next, 1 no more vectors, 2 failed or bad (box shown), other values a
  // link code; index -1 sends the closing vector.
  int16_t checkTestVector(int index);

  // Block sizes of the transfers.
  int readBlockSize() const { return map_.isEpm7064() ? 240 : 256; }
  int programBlockSize() const { return map_.isEpm7064() ? 120 : 128; }

 private:
  struct ReaderState {
    std::array<uint8_t, FuseMap::kMaxPins> pinOrder{};
    int fillValue = 0;
    bool noFillYet = true;
    bool vectorStoreUnprepared = true;
    bool skipWarningDue = true;
  };
  class JedecInput;
  class PofInput;
  int parseJedec(JedecInput& in, ReaderState& st);
  int readVectorField(JedecInput& in, ReaderState& st);
  // Drops a vector count that this load stored nothing for.
  void settleVectors(const ReaderState& st);
  // The fuses go into `scratch` (one byte a fuse); the map takes them once
  // the whole file has proved good.
  int readLogicalPacket(PofInput& in, bool wide, std::vector<uint8_t>& scratch);
  int readElectricalPacket(PofInput& in);

  // The transfers' block walk: the block [a, a + n) of the plane, read from
  // address `area | a` when it holds a fuse; visit returns 0 to go on, or the
  // walk's result.
  template <typename Visit>
  int32_t readBlocks(int32_t first, int32_t end, uint32_t area, Visit visit);
  bool blockHasFuses(int32_t a, int n) const;
  // The start of every transfer: the store check (closing the progress
  // window on failure), the range bounded by the plane, the progress count.
  bool startTransfer(int32_t& first, int32_t& end);
  bool fuseDevice() const;

  const DeviceState& dev_;
  BufferStore& buffer_;
  Ports ports_;
  const LogicTexts& texts_;
  FuseMap map_;
  TestVectorStore vectors_;
  int vectorDefault_ = 0;  // changed only by an X field
};

}  // namespace rz
