// Identification: the chip's ID bytes in a window laid out for its family.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/device_table.h"
#include "link/link.h"
#include "logic/family_tables.h"
#include "logic/logic_devices.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"
#include "ops/param_sets.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

// In the order of kFormatters.
enum class Layout { Codes, FuseRecord, Mcu8751, Mcs196, PldSignature, Atf, Palce };

struct IdentWindow {
  Layout layout;
  int lines;
};

// The layout and height the device's family and name choose; the fuse-map
// record is chosen later, by the logic subsystem.
IdentWindow chooseWindow(const DeviceRecord& row, const DeviceFamily& family, const DeviceState& dev) {
  const char* name = dev.dev_name;
  IdentWindow w{Layout::Codes, dev.dev_ident_bytes > 1 ? 2 : 1};
  if (family.ident == IdentLayout::Mcu8751) w.layout = Layout::Mcu8751;
  if (family.ident == IdentLayout::Mcs196) w = {Layout::Mcs196, 3};
  if (row.configPairs() != 0) w.lines = hasNameTrait(name, NameTrait::Atmel) ? 4 : 2 * row.configPairs() + 3;
  if (family.ident == IdentLayout::Pld) {
    if (hasNameTrait(name, NameTrait::Atmel)) {
      w = {Layout::Atf, 6};
    } else if (hasNameTrait(name, NameTrait::Palce)) {
      w = {Layout::Palce, 4};
    }
  }
  if (dev.pld_ident_capable != 0) w = {Layout::PldSignature, 4};
  if (hasNameTrait(name, NameTrait::Ep600) || hasNameTrait(name, NameTrait::Ep900)) w = {Layout::PldSignature, 3};
  return w;
}

// What a formatter reads, and the window's lines it fills.
struct Ident {
  const OpsTexts& tx;
  DeviceState& dev;
  int lockBitCount;
  int pldType;
  std::vector<std::string> shown;
  std::array<uint8_t, 20> r{};
  std::array<uint16_t, 4> words{};  // the fuse-map record

  int lines() const { return static_cast<int>(shown.size()); }
  void put(int line, std::string text) {
    if (line < lines()) shown[static_cast<size_t>(line)] = std::move(text);
  }
  // One line from one of the program's own texts.
  template <typename... Args>
  static std::string line(const char* text, Args... args) {
    char out[256];
    const int n = std::snprintf(out, sizeof out, text, args...);
    return n < 0 ? std::string() : std::string(out);
  }
  // At most `max` bytes from `from`, up to the first zero.
  std::string textAt(size_t from, size_t max) const {
    std::string s;
    for (size_t i = from; i < r.size() && i < from + max && r[i] != 0; ++i) s.push_back(static_cast<char>(r[i]));
    return s;
  }
  std::string hexRow(size_t from) const {
    return line(tx.hexLine, r[from], r[from + 1], r[from + 2], r[from + 3], r[from + 4], r[from + 5], r[from + 6],
                r[from + 7]);
  }
  // The ASCII lines show printable bytes only.
  void sanitise() {
    for (size_t k = 0; k < 16; ++k)
      if (r[k] < 0x20 || r[k] > 0x7E) r[k] = '.';
  }
};

void codes(Ident& id) {
  id.put(0, id.line(id.tx.manufacturerCode, id.r[0]));
  id.put(1, id.line(id.tx.deviceCodeAligned, id.r[1]));
}

void fuseRecord(Ident& id) {
  id.put(0, id.line(id.tx.fuseDeviceCode, id.words[0]));
  if (id.dev.dev_ident_bytes > 1) id.put(1, id.line(id.tx.fuseManufacturerCode, id.words[1]));
}

// The codes; from three lines on the lock bits and the configuration bytes,
// which also become the configuration image.
void mcu8751(Ident& id) {
  const auto& r = id.r;
  id.put(0, id.line(id.tx.manufacturerCode, r[0]));
  std::string code = id.line(id.tx.deviceCode, r[1]);
  for (int i = 2; i < id.dev.dev_ident_bytes && i < 20; ++i) code += id.line(id.tx.moreCode, r[static_cast<size_t>(i)]);
  id.put(1, code);
  if (id.lines() < 3) return;
  const int h = id.dev.dev_ident_bytes >= 4 ? 8 : 7;
  auto bit = [&](int b) { return (r[static_cast<size_t>(h)] >> b & 1) ? id.tx.on : id.tx.off; };
  switch (id.lockBitCount) {
    case 1:
      id.put(2, id.line(id.tx.lockBits[0], bit(1)));
      break;
    case 2:
      id.put(2, id.line(id.tx.lockBits[1], bit(1), bit(2)));
      break;
    case 3:
      id.put(2, id.line(id.tx.lockBits[2], bit(1), bit(2), bit(3)));
      break;
    default:
      break;
  }
  for (int line = 3; line < id.lines(); ++line) {
    const int at = h - 4 + line - 3;
    if (at < 20) id.put(line, id.line(id.tx.configLine, line - 3, r[static_cast<size_t>(at)]));
  }
  std::copy_n(r.begin() + (h - 4), 4, id.dev.config_image.begin());
}

void mcs196(Ident& id) {
  id.put(0, id.line(id.tx.signatureWord, id.r[0] + 256 * id.r[1]));
  id.put(1, id.line(id.tx.programVcc, id.r[2]));
  id.put(2, id.line(id.tx.programVpp, id.r[3]));
}

// The signature text up to its zero (cut to 8 without one), then the
// designators, or the EPM7064 types' programming data.
void pldSignature(Ident& id) {
  auto& r = id.r;
  size_t i = 0;
  while (i < 16 && r[i] != 0) ++i;
  if (i == 16) {
    r[8] = 0;
    i = 8;
  }
  const std::string text = id.textAt(0, i);
  if (id.lines() == 3 && id.pldType == kPldEp910) {
    id.put(0, text);
  } else {
    id.put(0, id.line(id.tx.revId, text.c_str(), r[i + 1]));
  }
  if (id.lines() == 3) {
    id.put(1, id.line(id.tx.deviceDesignator, r[i + 2]));
    id.put(2, id.line(id.tx.algorithmDesignator, r[i + 3]));
  } else if (id.dev.pld_ident_capable != 0) {
    id.put(1, id.line(id.tx.eraseTime, 10 * kEpldEraseTens[r[i + 2] & 7]));
    id.put(2, id.line(id.tx.programmingTime, kEpldPulseMs[r[i + 3] & 0x1F]));
    const int cv = kEpldCentivolts[r[i + 4] & 7];
    id.put(3, id.line(id.tx.programmingVoltage, cv / 100, cv % 100));
  }
}

void atf(Ident& id) {
  id.put(0, id.tx.manufacturerId);
  id.put(1, id.hexRow(0));
  id.put(4, id.hexRow(8));
  id.sanitise();
  id.put(2, id.line(id.tx.asciiLine, id.textAt(0, 10).c_str()));
  id.put(3, id.tx.userRow);
  id.put(5, id.line(id.tx.asciiLine, id.textAt(8, 10).c_str()));
}

void palce(Ident& id) {
  id.put(0, id.line(id.tx.manufacturerIdCode, id.r[0]));
  id.put(1, id.tx.userRow);
  id.put(2, id.hexRow(8));
  id.sanitise();
  id.put(3, id.line(id.tx.asciiLine, id.textAt(8, 10).c_str()));
}

using Formatter = void (*)(Ident&);
constexpr Formatter kFormatters[] = {codes, fuseRecord, mcu8751, mcs196, pldSignature, atf, palce};
static_assert(std::size(kFormatters) == static_cast<size_t>(Layout::Palce) + 1);

}  // namespace

int16_t Operations::op_ident() {
  const DeviceRecord& row = row_();
  const DeviceFamily& family = dev_.family();
  IdentWindow w = chooseWindow(row, family, dev_);
  // The plain fuse-map record comes from the type's ident list; a type
  // without one shows the codes of the reply as other devices do.
  if (family.fuseMap() && w.layout == Layout::Codes) {
    if (logic_ == nullptr) return logicUnavailable();
    if (logic_->hasIdentList()) w.layout = Layout::FuseRecord;
  }

  const ProgressScope progress(*this, tx_.readingIdent);
  if (operation_prologue(kAreaSignature) != 0) return -1;
  Ident id{tx_, dev_, row.lockBitCount(), logic_ != nullptr ? logic_->pldType() : -1,
           std::vector<std::string>(static_cast<size_t>(w.lines))};
  if (w.layout == Layout::FuseRecord ? logic_->readFuseIdent(id.words) != 0
                                     : link_.link_read_block_or_report(id.r.data(), 20) != 0)
    return -1;
  progress_bar(100);
  kFormatters[static_cast<size_t>(w.layout)](id);

  ui_.beep();  // before the key
  ui_.showIdentification(tx_.identTitle, id.shown);
  return 0;
}

}  // namespace rz
