// The device operations and the frame they run in: the progress window, the
// range check and the prologue that brings the programmer into the right
// state; read, program and compare; blank check, test on write, the
// configuration read, the special writes; identification.
//
// Every operation opens its own progress window and closes it on every path;
// the part that detects a failure shows its message. Results: 0 success, -1
// failure or cancel (Compare also -1 when it found differences).
//
// Who closes the progress window: the operation's ProgressScope, when the
// operation returns, whichever way. Before that, the parts that report a
// failure as part of the frame close it as they report: the link's error
// report, operation_prologue, check_range, a difference list left with Esc
// and the Esc check of progress_advance. The scope's close then finds its
// window no longer the topmost (the port's progressClose compares) and leaves
// the window below alone. The print listing opens the window through
// progress_open and closes it itself.
//
// Wiring (the program object):
//   ScreenOpsUi ui(tui);  // or any other OpsUi: what the operations show and ask
//   Operations ops(ui, link, buffer, dev, settings, *edition.ops, *edition.link,
//                  [this]() -> const DeviceRecord& { return deviceTable()[currentDeviceIndex]; });
//   ops.op_read(dev.dev_base, dev.dev_size);
//
// PLM and fuse-map devices hand their transfers to the logic subsystem:
//   ops.setLogic(&logic);
// The PLM device's transfers and the array PALs' compare and test belong to
// their editors (setEditorTransfers). Until they are given, PLM transfers show
// OpsTexts::logicUnavailable and answer -1, and the array PALs compare and
// test through the fuse-map path of the other PALs.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace rz {

struct DeviceRecord;
struct DeviceState;
struct LinkTexts;
struct OpsTexts;
struct Settings;
class BufferStore;
class Link;
class LogicDevices;
class OpsUi;

// Programmer address areas.
inline constexpr uint32_t kAreaBlankCheck = 0x200000;
inline constexpr uint32_t kAreaSignature = 0x800000;  // also keys, erase, ident
inline constexpr uint32_t kAreaA = 0xA00000;
inline constexpr uint32_t kAreaConfig = 0xC00000;
inline constexpr uint32_t kAreaE = 0xE00000;
inline constexpr uint32_t kPicEepromAddress = 0x4200;
// op_special: the entry number with this bit takes its argument as a range
// of items, first = low byte, end = second byte.
inline constexpr uint16_t kSpecialRange = 0x8000;

// The entries of op_special's table.
namespace special {
enum Entry : uint16_t {
  kSecretBits,
  kErase,
  kPowerOff,
  kSetProtection,
  kUnprotect,
  kConfigFuses,
  kCcbLockBits,
  kPccbLockBits,
  kUpromBits,
  kConfigBytes,
  kOptionBit,
  kEncryptArray,
};
// The argument for every item: all secret bits, the whole chip.
inline constexpr uint16_t kAll = 0xFFFF;
}  // namespace special

class Operations {
 public:
  using CurrentRow = std::function<const DeviceRecord&()>;

  Operations(OpsUi& ui, Link& link, BufferStore& buffer, DeviceState& dev, Settings& settings, const OpsTexts& texts,
             const LinkTexts& linkTexts, CurrentRow row);

  // ---- The operation frame -------------------------------------------------
  // `bar` false: the window shows no bar (a single short write).
  void progress_open(const char* title, bool bar = true);
  // The open progress window under a new title, its bar empty again.
  void progress_retitle(const char* title);
  // 0, or -1 after its message; the progress window is then closed.
  int16_t operation_prologue(uint32_t start_address);
  int16_t check_range(int32_t start, int32_t end);
  void progress_range(int32_t start, int32_t end);
  // 0, or -1 when the user pressed Esc (the progress window is then closed).
  int16_t progress_advance(int32_t n);
  void progress_bar(int percent);
  int16_t fuse_memory_check(bool close_window);

  // ---- Read, program, compare ------------------------------------------------
  int16_t op_read(int32_t start, int32_t end);
  int16_t op_program(int32_t start, int32_t end);
  int16_t op_compare(int32_t start, int32_t end);
  int16_t pic_id_split(int32_t address, int32_t end, int& block_length, bool& resync);
  // `verified`: each block is read again when the verify is on.
  int16_t read_eeprom_image(uint8_t* destination, bool verified = false);
  int16_t write_eeprom_image(const uint8_t* source);
  enum class DiffMode { Add, Show, Final };
  // Add records one difference and shows the list when 16 are pending; -1
  // when the user pressed Esc in a list.
  int16_t show_differences(DiffMode mode, uint32_t address = 0, uint16_t bufferValue = 0, uint16_t deviceValue = 0);

  // ---- Other operations ------------------------------------------------------
  int16_t op_blank_check();
  // 0 writable, 1 not writable, -1 failed.
  int16_t test_write_possible(int32_t start, int32_t end);
  int16_t op_test_on_write(int32_t start, int32_t end);
  int16_t op_read_configuration();
  int16_t op_special(uint16_t entry, uint16_t argument);

  // 0 all vectors passed, -1 otherwise.
  int16_t op_check_test_vectors();
  // Every vector, going on past a failing one (each shown with its
  // response): the number that failed, or -1 when the run broke off.
  int32_t op_check_all_test_vectors();

  // ---- Identification ----------------------------------------------------------
  int16_t op_ident();

  // ---- Logic devices -------------------------------------------------------------
  // The fuse maps, their transfers and the test vectors; null: none.
  void setLogic(LogicDevices* logic) { logic_ = logic; }
  // The transfers of the PLM editor and the PAL editor: each answers like
  // the fuse transfers (failures reported, the progress window closed).
  struct EditorTransfers {
    std::function<int16_t()> programPlm;           // 0 / -1
    std::function<int32_t(int mode)> transferPlm;  // 0 read, 1 compare, 2 test: differences or -1
    // The second read of a Read (attempts, the address of a byte that never
    // read the same): 0 settled, 1 never, -1.
    std::function<int16_t(int attempts, uint32_t& at)> verifyPlmRead;
    std::function<int32_t(int mode)> comparePalArray;  // 1 compare, 2 test: differences or -1
  };
  void setEditorTransfers(EditorTransfers t) { editorTransfers_ = std::move(t); }

  // Told each percentage the progress bar is drawn for (tests, views).
  void setProgressObserver(std::function<void(int)> f) { progressObserver_ = std::move(f); }
  int progressPercent() const { return lastPercent_; }
  uint32_t differencesTotal() const { return diffTotal_; }
  // Differences recorded and not listed yet.
  int differencesPending() const { return pendingCount_; }

 private:
  // The vectors one after another, stopping at the first failure unless
  // `throughFailures`: the number that failed, or -1.
  int32_t runTestVectors(bool throughFailures);
  struct Difference {
    uint32_t address;
    uint16_t buffer;
    uint16_t device;
  };

  bool isPic() const;
  bool wholeDevice(int32_t start, int32_t end) const;
  // The programmer's address of a buffer address (PIC ID locations lie at
  // id_address).
  uint32_t chipAddress(int32_t address) const;
  int fitBlock(int32_t cur, int32_t end, int& n, bool& resync, int room);
  // The walk that read, program and the reads alongside share: [start, end)
  // in link blocks (cut at the PIC ID locations) laid end to end in the work
  // area, which holds one buffer window at a time. windowStart(address), when
  // given, runs before the first block of each window; step(address, offset
  // in the work area, length, resync) moves one block. A nonzero answer of
  // either ends the walk and is returned (-1 for windowStart's).
  using WindowStart = std::function<int16_t(int32_t address)>;
  using BlockStep = std::function<int16_t(int32_t address, int offset, int length, bool& resync)>;
  int16_t walkBlocks(int32_t start, int32_t end, const WindowStart& windowStart, const BlockStep& step);
  // Compare, the write-possibility test and the verify: reads [start, end)
  // from the chip block by block into `device`, with the same bytes of the
  // buffer loaded through the work area. visit(address, buffer bytes, length) returns 0 to go
  // on; any other value ends the loop and is returned. -1 after a failure,
  // which has been reported. The buffer bytes are the work area's: a visit
  // may change them and store them.
  using DeviceBlock = std::array<uint8_t, 512>;
  using BlockVisit = std::function<int16_t(int32_t address, uint8_t* buffer, int length)>;
  int16_t readBlocksAlongside(int32_t start, int32_t end, DeviceBlock& device, const BlockVisit& visit);

  // Compare's checks, shared with the verify after Program.
  void clearDifferences();
  int16_t recordDifference(uint32_t address, uint16_t bufferValue, uint16_t deviceValue);
  int16_t compareBlock(int32_t address, const uint8_t* buffer, const uint8_t* device, int length);
  int16_t compareEeprom(DeviceBlock& device);

  // The verify after program and read (the option "Verify after program and
  // read"): the same range read again under "Verifying PROM".
  bool verifying() const;
  enum class Settled { Expected, Agreed, Never };
  // A block read that differs from `expected` is read again, at most the
  // retry count of times, until a read equals `expected` or the read before
  // it; `device` then holds the last read, and `at` the programmer address of
  // the first byte on which the last two reads differ. False after a link
  // failure (reported, progress window closed). `array`: the reads are cells
  // of the device array, masked to its data width as the buffer is.
  bool settleBlock(uint32_t chipAddress, int length, const uint8_t* expected, uint8_t* device, bool array,
                   Settled& outcome, uint32_t& at);
  // Bits beyond the device's data width are no data: masked as buf_read masks.
  void maskToWidth(uint32_t address, uint8_t* data, int length) const;
  int16_t verifyPass(int32_t start, int32_t end, DeviceBlock& device, const BlockVisit& visit);
  int16_t verifyProgrammed(int32_t start, int32_t end, bool ccbUnlocked);
  int16_t verifyRead(int32_t start, int32_t end);
  // One read at a programmer address; with the verify on it is read again
  // and settled as a block of the range is.
  int16_t readAtVerified(uint32_t address, uint8_t* data, int length);
  int16_t readVerifyFailed(uint32_t at);
  // Shows that PLM and fuse-map transfers are not available; -1.
  int16_t logicUnavailable();
  // The logic devices' side of read, program, compare and test on write
  // (op_logic.cc). False from the check: this build cannot move the device's
  // data (after the message).
  bool logicTransfersReady();
  int16_t readLogic(int32_t start, int32_t end);
  int16_t programLogic(int32_t start, int32_t end);
  int16_t compareLogic(int32_t start, int32_t end);
  // 0 writable, 1 not, -1 failed.
  int16_t testLogic(int32_t start, int32_t end);
  // The editors' counts of differences as the test's answer.
  static int16_t writable(int32_t differences) { return differences < 0 ? -1 : differences > 0 ? 1 : 0; }
  void closeProgress();
  // The progress window of one operation, open from the scope's start to its
  // end; close() ends it early where something must follow the closing.
  class ProgressScope {
   public:
    ProgressScope(Operations& ops, const char* title, bool bar = true);
    ~ProgressScope() { close(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void close();

   private:
    Operations& ops_;
    bool open_ = true;
  };
  // Formats one of the program's own texts.
  std::string format(const char* text, ...) const __attribute__((format(printf, 2, 3)));
  // A " Warning " question with two lines; true for Yes.
  bool askWarning(const char* const lines[2]);
  // Writes the editor's pending change back before an operation moves data
  // through the work area, and puts the window back afterwards, so that the
  // work area again mirrors the buffer at window_base for the editor.
  struct BufferUse {
    explicit BufferUse(Operations& ops);
    ~BufferUse();
    BufferUse(const BufferUse&) = delete;
    BufferUse& operator=(const BufferUse&) = delete;
    Operations& ops;
  };

  OpsUi& ui_;
  Link& link_;
  BufferStore& buffer_;
  DeviceState& dev_;
  Settings& settings_;
  const OpsTexts& tx_;
  const LinkTexts& linkTx_;
  CurrentRow row_;
  LogicDevices* logic_ = nullptr;
  EditorTransfers editorTransfers_;
  std::function<void(int)> progressObserver_;

  // Progress of the running transfer.
  int lastPercent_ = 0;
  int32_t total_ = 0;
  int32_t done_ = 0;
  uint32_t advanceCalls_ = 0;  // never reset: the Esc check runs every eighth call

  // Compare's difference list.
  std::array<Difference, 16> pending_{};
  std::array<std::string, 16> pendingLines_;  // kept, so that their room is reused page after page
  int pendingCount_ = 0;
  uint32_t diffTotal_ = 0;
  int64_t lastDifference_ = 0;
};

}  // namespace rz
