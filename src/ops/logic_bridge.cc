/*
 * Passes the logic subsystem's calls on to the operations, the link and the UI port, so that
 * subsystem depends on its two port interfaces alone. The bridge keeps references and no state of
 * its own, so the objects behind them must outlive it. Results go back unchanged, which leaves
 * cancel and error codes for the caller to act on.
 */
#include "ops/logic_bridge.h"

#include "core/settings.h"
#include "link/link.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"

namespace rz {

void LogicBridge::progress_range(int32_t start, int32_t end) { ops_.progress_range(start, end); }
int16_t LogicBridge::progress_advance(int32_t n) { return ops_.progress_advance(n); }
void LogicBridge::progress_bar(int percent) { ops_.progress_bar(percent); }

int16_t LogicBridge::link_set_address_or_report(uint32_t address) { return link_.link_set_address_or_report(address); }
int16_t LogicBridge::link_read_block_or_report(uint8_t* buffer, int count) {
  return link_.link_read_block_or_report(buffer, count);
}
int16_t LogicBridge::link_write_block_or_report(const uint8_t* data, int count) {
  return link_.link_write_block_or_report(data, count);
}
int16_t LogicBridge::link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t flags) {
  return link_.link_vector(out, in, count, flags);
}

int16_t LogicBridge::show_differences(DiffMode mode, uint32_t address, uint16_t mapValue, uint16_t deviceValue) {
  // The port and the operations each have their own DiffMode, so the value is mapped by name and
  // not cast. Whatever is neither Add nor Show becomes Final.
  const Operations::DiffMode m = mode == DiffMode::Add    ? Operations::DiffMode::Add
                                 : mode == DiffMode::Show ? Operations::DiffMode::Show
                                                          : Operations::DiffMode::Final;
  return ops_.show_differences(m, address, mapValue, deviceValue);
}
int LogicBridge::differencesPending() const { return ops_.differencesPending(); }

int16_t LogicBridge::fuse_memory_check(bool close_window) { return ops_.fuse_memory_check(close_window); }
uint16_t LogicBridge::keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) {
  return ui_.keyBox(kind, title, width, lines);
}
// The setting is stored the other way round: 0 means the checksum is checked.
bool LogicBridge::checkJedecChecksum() const { return settings_.noJedecChecksum == 0; }

}  // namespace rz
