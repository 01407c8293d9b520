// The frame of every device operation: progress window and bar, range check,
// prologue.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "ops/operations.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"
#include "tui/tui.h"

namespace rz {

Operations::Operations(Tui& tui, Link& link, BufferStore& buffer, DeviceState& dev, Settings& settings,
                       const OpsTexts& texts, const LinkTexts& linkTexts, CurrentRow row)
    : tui_(tui),
      link_(link),
      buffer_(buffer),
      dev_(dev),
      settings_(settings),
      tx_(texts),
      linkTx_(linkTexts),
      row_(std::move(row)) {}

std::string Operations::format(const char* text, ...) const {
  char out[256];
  va_list args;
  va_start(args, text);
  int n = std::vsnprintf(out, sizeof out, text, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(out);
}

void Operations::showText(int line, int column, const std::string& text) {
  tui_.gotoInWindow(column, line);
  tui_.putText(text);
}

bool Operations::isPic() const { return dev_.family().picAreas; }

bool Operations::wholeDevice(int32_t start, int32_t end) const {
  return start == dev_.dev_base && static_cast<int64_t>(end) == static_cast<int64_t>(dev_.dev_size);
}

int16_t Operations::logicUnavailable() {
  tui_.showMessage(MessageKind::Error, format(tx_.logicUnavailable, dev_.dev_name));
  return -1;
}

void Operations::closeProgress() { tui_.closeWindow(); }

Operations::BufferUse::BufferUse(Operations& o) : ops(o) { ops.buffer_.buf_flush(); }

Operations::BufferUse::~BufferUse() { ops.buffer_.buf_read(ops.buffer_.window_base(), ops.buffer_.window_size()); }

// ---------------------------------------------------------------- progress

void Operations::progress_open(const char* title) {
  link_.clearCancel();
  const Tui::WindowRecord& w = tui_.openDialog(title, -37, 4, tui_.colour(progressColour), 256);
  const int left = w.left, right = w.right, bottom = w.bottom;
  progressLeft_ = left;
  progressTop_ = w.top;
  progressRight_ = right;
  tui_.gotoXY(left + 11, bottom);
  tui_.putText(tx_.progressCancel);
  tui_.printCentered(1, "%s", dev_.dev_name);
  lastPercent_ = 0;
  drawnThirds_ = 0;
  barColumn_ = tui_.windowOriginColumn();
  barRow_ = tui_.windowOriginRow() + 2;
  // The bar fills the inside but for one blank column on each side.
  barCells_ = right - left - 3;
  tui_.gotoXY(barColumn_, barRow_);
  tui_.repeatChar(0xB0, 35);
  // At once: an answered question must not stay up while the chip is worked on.
  tui_.present();
}

void Operations::progress_retitle(const char* title) {
  // The frame's own line goes back under the old title, then the new one is
  // centred on it as the window opened it.
  const int inside = progressRight_ - progressLeft_ - 1;
  const std::vector<Cell> line(static_cast<size_t>(std::max(0, inside)), tui_.cells().at(progressLeft_ + 1, progressTop_));
  tui_.putCells(progressLeft_ + 1, progressTop_, inside, line.data());
  const int length = static_cast<int>(std::strlen(title));
  tui_.gotoXY(progressLeft_ + 1 + std::max(0, inside - length) / 2, progressTop_);
  tui_.putText(std::string_view(title, static_cast<size_t>(std::min(length, inside))));
  lastPercent_ = 0;
  drawnThirds_ = 0;
  tui_.gotoXY(barColumn_, barRow_);
  tui_.repeatChar(0xB0, barCells_);
}

void Operations::progress_bar(int percent) {
  const int n = static_cast<int16_t>(percent * 3 * barCells_ / 100);
  if (n <= drawnThirds_) return;
  int cell = drawnThirds_ / 3;
  tui_.gotoXY(barColumn_ + cell, barRow_);
  for (; cell < n / 3; ++cell) tui_.putCharOnly(0xDB);
  if (n % 3 != 0) tui_.putCharOnly(n % 3 == 1 ? 0xB1 : 0xB2);
  drawnThirds_ = n;
  tui_.presentSoon();
}

void Operations::progress_range(int32_t start, int32_t end) {
  total_ = end - start;
  done_ = 0;
}

int16_t Operations::progress_advance(int32_t n) {
  done_ += n;
  // An empty or negative total counts as done; it must not be divided by.
  const int percent = total_ > 0 ? static_cast<int>(int64_t{done_} * 100 / total_) : 100;
  if ((advanceCalls_++ & 7) == 0 && tui_.escPressed() != 0) return -1;
  if (percent == lastPercent_) return 0;
  if (percent <= 100) progress_bar(percent);
  lastPercent_ = percent;
  if (progressObserver_) progressObserver_(percent);
  return tui_.escPressed() != 0 ? -1 : 0;
}

int16_t Operations::check_range(int32_t start, int32_t end) {
  if (row_().dataWidth() > 8 && ((start & 1) || (end & 1))) {
    tui_.showMessage(MessageKind::Error, format(tx_.oddAddresses, dev_.dev_name));
    closeProgress();
    return -1;
  }
  progress_range(start, end);
  return 0;
}

int16_t Operations::fuse_memory_check(bool close_window) {
  if (!dev_.family().fuseMap() || (fuseStoreHeld_ && fuseStoreHeld_())) return 0;
  tui_.showMessage(MessageKind::Error, format(tx_.noFuseMemory, 2L * static_cast<long>(dev_.dev_size)));
  if (close_window) tui_.closeWindow();
  return -1;
}

// ---------------------------------------------------------------- prologue

bool Operations::askWarning(const char* const lines[2]) {
  const int width = static_cast<int>(std::max(std::strlen(lines[0]), std::strlen(lines[1]))) + 2;
  tui_.openDialog(tx_.warningTitle, -width, 2, tui_.colour(warningColour), 256);
  showText(0, 0, lines[0]);
  showText(1, 0, lines[1]);
  const uint16_t k = tui_.readKey();
  tui_.closeWindow();
  // Y in either edition, and the Cyrillic De (code page 866) for Da.
  return k == 'Y' || k == 'y' || k == 0x84 || k == 0xA4;
}

int16_t Operations::operation_prologue(uint32_t start_address) {
  int16_t r = link_.link_load_parameters();
  if (r == 0 && dev_.key_blocks != 0) {
    r = link_.link_set_address(kAreaSignature);
    if (r == 0) r = link_.link_write_block(dev_.aux_image.data(), dev_.key_blocks * 16);
  }
  if (r == 0 && settings_.mcs196Key != 0 && dev_.family().securityKey) {
    r = link_.link_set_address(kAreaSignature);
    if (r == 0) r = link_.link_write_block(dev_.aux_image.data(), 16);
    if (r == 0 && (start_address & 0x800000) == 0 && !askWarning(tx_.keyWarning)) {
      closeProgress();
      return -1;
    }
  }
  if (r == 0 && row_().readsSignature()) {
    r = link_.link_set_address(kAreaSignature);
    if (r == 0) r = link_.link_read_block(dev_.chip_signature.data(), 20);
    if (r == 0) {
      dev_.chip_signature_valid = 1;
      r = link_.link_load_parameters();
    }
  }
  if (r == 0) r = link_.link_set_address(start_address);
  if (r == 0) return 0;

  switch (r) {
    case -1:
      tui_.showMessage(MessageKind::Error, linkTx_.noAnswer);
      break;
    case -2:
      tui_.showMessage(MessageKind::Error, format(linkTx_.notImplemented, dev_.dev_name));
      break;
    case -4:
      tui_.showMessage(MessageKind::Error, format(linkTx_.wrongChip, dev_.dev_name));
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
