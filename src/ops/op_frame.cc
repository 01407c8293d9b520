// The frame of every device operation: progress window and bar, range check,
// prologue.
#include <cstdarg>
#include <cstdio>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "ops/device_setup.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"

namespace rz {

Operations::Operations(OpsUi& ui, Link& link, BufferStore& buffer, DeviceState& dev, Settings& settings,
                       const OpsTexts& texts, const LinkTexts& linkTexts, CurrentRow row)
    : ui_(ui),
      link_(link),
      buffer_(buffer),
      dev_(dev),
      settings_(settings),
      tx_(texts),
      linkTx_(linkTexts),
      row_(std::move(row)) {}

// Text beyond 255 characters is cut, and a formatting failure gives an empty string. The arguments
// must match the text's conversions, because the compiler cannot check them through a run-time
// format.
std::string Operations::format(const char* text, ...) const {
  char out[256];
  va_list args;
  va_start(args, text);
  int n = std::vsnprintf(out, sizeof out, text, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(out);
}

bool Operations::isPic() const { return dev_.family().picAreas; }

// end is compared with the device size itself, not with base plus size. Both sides are widened to
// 64 bits so that a size above the int32_t range cannot turn negative and match by accident.
bool Operations::wholeDevice(int32_t start, int32_t end) const {
  return start == dev_.dev_base && static_cast<int64_t>(end) == static_cast<int64_t>(dev_.dev_size);
}

// Returns the failure value so that callers can report and leave in one statement.
int16_t Operations::logicUnavailable() {
  ui_.showMessage(MessageKind::Error, format(tx_.logicUnavailable, dev_.dev_name));
  return -1;
}

void Operations::closeProgress() { ui_.progressClose(); }

Operations::ProgressScope::ProgressScope(Operations& ops, const char* title, bool bar) : ops_(ops) {
  ops.progress_open(title, bar);
}

// The open_ flag lets an operation close its window early without a later call closing it a second
// time.
void Operations::ProgressScope::close() {
  if (open_) ops_.closeProgress();
  open_ = false;
}

// Flushes the store before an operation takes over its work area; the destructor then reads the
// current window back in. The object must therefore outlive every use of the work area.
Operations::BufferUse::BufferUse(Operations& o) : ops(o) { ops.buffer_.buf_flush(); }

Operations::BufferUse::~BufferUse() { ops.buffer_.buf_read(ops.buffer_.window_base(), ops.buffer_.window_size()); }

// ---------------------------------------------------------------- progress

void Operations::progress_open(const char* title, bool bar) {
  // Cleared before the window opens, so that a cancel left from an earlier operation does not end
  // this one.
  link_.clearCancel();
  ui_.progressOpen({.title = title, .line = dev_.dev_name, .cancelHint = tx_.progressCancel, .bar = bar});
  lastPercent_ = 0;
}

// Only the title and the last percentage start afresh; the range and the count done stay until
// progress_range is called.
void Operations::progress_retitle(const char* title) {
  ui_.progressRetitle(title);
  lastPercent_ = 0;
}

void Operations::progress_bar(int percent) { ui_.progressBar(percent); }

void Operations::progress_range(int32_t start, int32_t end) {
  total_ = end - start;
  done_ = 0;
}

// Adds n to the count and redraws only when the whole percentage changes: 512 of 4096 gives 12.
// The product is formed in 64 bits because the count times 100 can exceed 32 bits. Returns -1 once
// the user has cancelled, which the caller must treat as the end of the operation.
int16_t Operations::progress_advance(int32_t n) {
  done_ += n;
  // An empty or negative total counts as done; it must not be divided by.
  const int percent = total_ > 0 ? static_cast<int>(int64_t{done_} * 100 / total_) : 100;
  // While the percentage stands still, the cancel state is polled on one call in eight; a change
  // of percentage polls it below as well.
  if ((advanceCalls_++ & 7) == 0 && ui_.progressCancelled()) return -1;
  if (percent == lastPercent_) return 0;
  // A count that runs past its total is not drawn, though it is still remembered and passed to the
  // observer.
  if (percent <= 100) progress_bar(percent);
  lastPercent_ = percent;
  if (progressObserver_) progressObserver_(percent);
  return ui_.progressCancelled() ? -1 : 0;
}

// Devices wider than 8 bits need even limits, so 0 to 0x101 is refused. Success also restarts the
// progress count for this range, and failure closes the progress window.
int16_t Operations::check_range(int32_t start, int32_t end) {
  if (row_().dataWidth() > 8 && ((start & 1) || (end & 1))) {
    ui_.showMessage(MessageKind::Error, format(tx_.oddAddresses, dev_.dev_name));
    closeProgress();
    return -1;
  }
  progress_range(start, end);
  return 0;
}

// Passes at once for devices without a fuse map. For the others a missing logic subsystem counts
// the same as a store that is not held.
int16_t Operations::fuse_memory_check(bool close_window) {
  if (!dev_.family().fuseMap() || (logic_ != nullptr && logic_->storeHeld())) return 0;
  ui_.showMessage(MessageKind::Error, noFuseMemoryText(tx_, dev_.dev_size));
  if (close_window) ui_.closeWindow();
  return -1;
}

// ---------------------------------------------------------------- prologue

bool Operations::askWarning(const char* const lines[2]) {
  return ui_.warningQuestion(tx_.warningTitle, lines[0], lines[1]);
}

// Prepares the programmer for a transfer at start_address; callers open the progress window first.
// Each step runs only if the previous ones returned 0, and every failure path leaves the window
// closed and returns -1, so callers just return.
int16_t Operations::operation_prologue(uint32_t start_address) {
  // A port that hung up (an adapter unplugged and plugged in again) comes
  // back by itself; one that still cannot be opened says why.
  if (link_.driver().reopenIfLost()) {
    if (auto text = link_.takePortError()) {
      ui_.showMessage(MessageKind::Error, *text);
      closeProgress();
      return -1;
    }
  }
  int16_t r = link_.link_load_parameters();
  if (r == 0 && dev_.key_blocks != 0) {
    r = link_.link_set_address(kAreaSignature);
    // A key block is 16 bytes, so 8 blocks send 128 bytes from the start of aux_image.
    if (r == 0) r = link_.link_write_block(dev_.aux_image.data(), dev_.key_blocks * 16);
  }
  if (r == 0 && settings_.mcs196Key != 0 && dev_.family().securityKey) {
    r = link_.link_set_address(kAreaSignature);
    if (r == 0) r = link_.link_write_block(dev_.aux_image.data(), 16);
    // The question is skipped when bit 23 of the start address is set. Declining it ends the
    // operation without an error message.
    if (r == 0 && (start_address & 0x800000) == 0 && !askWarning(tx_.keyWarning)) {
      closeProgress();
      return -1;
    }
  }
  if (r == 0 && row_().readsSignature()) {
    r = link_.link_set_address(kAreaSignature);
    if (r == 0) r = link_.link_read_block(dev_.chip_signature.data(), 20);
    if (r == 0) {
      // The signature is marked valid before the parameters are loaded a second time, so the block
      // is rebuilt with the signature already in the device state.
      dev_.chip_signature_valid = 1;
      r = link_.link_load_parameters();
    }
  }
  // Set last, because the key and signature transfers above select an address of their own.
  if (r == 0) r = link_.link_set_address(start_address);
  if (r == 0) return 0;

  switch (r) {
    case -1:
      ui_.showMessage(MessageKind::Error, linkTx_.noAnswer);
      break;
    case -2:
      ui_.showMessage(MessageKind::Error, format(linkTx_.notImplemented, dev_.dev_name));
      break;
    case -4:
      ui_.showMessage(MessageKind::Error, format(linkTx_.wrongChip, dev_.dev_name));
      break;
    case -3:
      break;  // the parameter store has said why there is no block
    default:
      // A write or read status of the key, array or signature transfer: say
      // what the programmer answered (the report closes the progress window).
      link_.link_report_error(r);
      return -1;
  }
  closeProgress();
  return -1;
}

}  // namespace rz
