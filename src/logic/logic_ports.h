// What the logic-device subsystem needs from the layers above it: the link and
// the operation frame for the fuse transfers, and the frame's store check, a
// key-waiting box and one option for the files. The operations implement
// both on top of the link and their UI port; tests use fakes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ports/ui_port.h"

namespace rz {

class LogicLink {
 public:
  virtual ~LogicLink() = default;

  // The progress count of the running operation: total end - start, then
  // advanced per block; -1 once the user pressed Esc (the progress window is
  // then closed).
  virtual void progress_range(int32_t start, int32_t end) = 0;
  virtual int16_t progress_advance(int32_t n) = 0;
  // The bar drawn up to `percent` (0 to 100), for transfers that count in
  // shares of their own; no Esc check.
  virtual void progress_bar(int percent) = 0;

  // The reporting link commands: 0, or the failure code after its error box
  // (which also closes the progress window).
  virtual int16_t link_set_address_or_report(uint32_t address) = 0;
  virtual int16_t link_read_block_or_report(uint8_t* buffer, int count) = 0;
  virtual int16_t link_write_block_or_report(const uint8_t* data, int count) = 0;
  // The vector exchange, not reporting: 0, 0x4F or -1.
  virtual int16_t link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t flags) = 0;

  // Compare's difference list (the operations' show_differences): Add
  // records one difference and shows the list when it is full, Show shows
  // what is pending, Final the total. -1 after Esc in a list (then the
  // progress window is closed too).
  enum class DiffMode { Add, Show, Final };
  virtual int16_t show_differences(DiffMode mode, uint32_t address, uint16_t mapValue, uint16_t deviceValue) = 0;
  // Differences recorded and not shown yet.
  virtual int differencesPending() const = 0;
};

// One line of a box: its column inside the box and its text.
struct BoxLine {
  int column;
  std::string text;
};

class LogicHost {
 public:
  virtual ~LogicHost() = default;
  // The operation frame's fuse_memory_check: 0 when the current device needs
  // no fuse-map store or has one; otherwise -1 after "No enough Memory !
  // (%ld byte)", the topmost window closed first when asked.
  virtual int16_t fuse_memory_check(bool close_window) = 0;
  // A box in the colours of `kind` with a title (may be empty), `width`
  // columns inside (0: as wide as its lines need); waits for one key, closes
  // and returns the key.
  virtual uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) = 0;
  // The option "Check JeDec checksum" (also the POF CRC check).
  virtual bool checkJedecChecksum() const = 0;
};

}  // namespace rz
