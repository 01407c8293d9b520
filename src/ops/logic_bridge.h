// The operations' side of the logic subsystem's ports: its transfers advance
// the running operation's progress, talk through the reporting link commands
// and list their differences in Compare's windows; its files check the
// fuse-map store, ask through the operations' UI port and follow the option
// "Check JeDec checksum".
#pragma once
#include "logic/logic_ports.h"

namespace rz {

class Link;
class OpsUi;
class Operations;
struct Settings;

class LogicBridge final : public LogicLink, public LogicHost {
 public:
  LogicBridge(Operations& ops, Link& link, OpsUi& ui, const Settings& settings)
      : ops_(ops), link_(link), ui_(ui), settings_(settings) {}

  // LogicLink.
  void progress_range(int32_t start, int32_t end) override;
  int16_t progress_advance(int32_t n) override;
  void progress_bar(int percent) override;
  int16_t link_set_address_or_report(uint32_t address) override;
  int16_t link_read_block_or_report(uint8_t* buffer, int count) override;
  int16_t link_write_block_or_report(const uint8_t* data, int count) override;
  int16_t link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t flags) override;
  // The map's value stands where a memory device's buffer value does.
  int16_t show_differences(DiffMode mode, uint32_t address, uint16_t mapValue, uint16_t deviceValue) override;
  int differencesPending() const override;

  // LogicHost.
  int16_t fuse_memory_check(bool close_window) override;
  uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) override;
  bool checkJedecChecksum() const override;

 private:
  Operations& ops_;
  Link& link_;
  OpsUi& ui_;
  const Settings& settings_;
};

}  // namespace rz
