// Identification: the chip's ID bytes in a window laid out for its family.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/device_table.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "ops/operations.h"
#include "ops/param_sets.h"
#include "ops/ops_ui.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

enum class Layout { Kind, PldSignature, Atf, Palce };

// At most `max` bytes from `from`, up to the first zero.
std::string textAt(const std::array<uint8_t, 20>& r, size_t from, size_t max) {
  std::string s;
  for (size_t i = from; i < r.size() && i < from + max && r[i] != 0; ++i) s.push_back(static_cast<char>(r[i]));
  return s;
}

}  // namespace

int16_t Operations::op_ident() {
  const DeviceRecord& row = row_();
  const DeviceFamily& family = dev_.family();
  const char* name = dev_.dev_name;
  Layout layout = Layout::Kind;
  int lines = dev_.dev_ident_bytes > 1 ? 2 : 1;
  if (family.ident == IdentLayout::Mcs196) lines = 3;
  if (row.configPairs() != 0) lines = hasNameTrait(name, NameTrait::Atmel) ? 4 : 2 * row.configPairs() + 3;
  if (family.ident == IdentLayout::Pld) {
    if (hasNameTrait(name, NameTrait::Atmel)) {
      layout = Layout::Atf;
      lines = 6;
    } else if (hasNameTrait(name, NameTrait::Palce)) {
      layout = Layout::Palce;
      lines = 4;
    }
  }
  if (dev_.pld_ident_capable != 0) {
    layout = Layout::PldSignature;
    lines = 4;
  }
  if (hasNameTrait(name, NameTrait::Ep600) || hasNameTrait(name, NameTrait::Ep900)) {
    layout = Layout::PldSignature;
    lines = 3;
  }
  // The plain fuse-map record comes from the type's ident list; a type
  // without one shows the codes of the reply as other devices do.
  if (family.fuseMap() && layout == Layout::Kind && logic_ == nullptr) return logicUnavailable();
  const bool fuseRecord = family.fuseMap() && layout == Layout::Kind && logic_->hasIdentList();

  const ProgressScope progress(*this, tx_.readingIdent);
  if (operation_prologue(kAreaSignature) != 0) return -1;
  std::array<uint8_t, 20> r{};
  std::array<uint16_t, 4> words{};
  if (fuseRecord ? logic_->readFuseIdent(words) != 0 : link_.link_read_block_or_report(r.data(), 20) != 0) return -1;
  progress_bar(100);

  std::vector<std::string> shown(static_cast<size_t>(lines));
  auto put = [&](int line, std::string text) {
    if (line < lines) shown[static_cast<size_t>(line)] = std::move(text);
  };
  const IdentLayout kind = layout == Layout::Kind ? family.ident : IdentLayout::FuseMap;
  if (fuseRecord) {
    put(0, format(tx_.fuseDeviceCode, words[0]));
    if (dev_.dev_ident_bytes > 1) put(1, format(tx_.fuseManufacturerCode, words[1]));
  } else if (kind == IdentLayout::Mcu8751) {
    put(0, format(tx_.manufacturerCode, r[0]));
    std::string code = format(tx_.deviceCode, r[1]);
    for (int i = 2; i < dev_.dev_ident_bytes && i < 20; ++i) code += format(tx_.moreCode, r[static_cast<size_t>(i)]);
    put(1, code);
    if (lines >= 3) {
      const int h = dev_.dev_ident_bytes >= 4 ? 8 : 7;
      auto bit = [&](int b) { return (r[static_cast<size_t>(h)] >> b & 1) ? tx_.on : tx_.off; };
      switch (row.lockBitCount()) {
        case 1: put(2, format(tx_.lockBits[0], bit(1))); break;
        case 2: put(2, format(tx_.lockBits[1], bit(1), bit(2))); break;
        case 3: put(2, format(tx_.lockBits[2], bit(1), bit(2), bit(3))); break;
        default: break;
      }
      for (int line = 3; line < lines; ++line) {
        const int at = h - 4 + line - 3;
        if (at < 20) put(line, format(tx_.configLine, line - 3, r[static_cast<size_t>(at)]));
      }
      std::copy_n(r.begin() + (h - 4), 4, dev_.config_image.begin());
    }
  } else if (kind == IdentLayout::Mcs196) {
    put(0, format(tx_.signatureWord, r[0] + 256 * r[1]));
    put(1, format(tx_.programVcc, r[2]));
    put(2, format(tx_.programVpp, r[3]));
  } else if (layout == Layout::PldSignature) {
    size_t i = 0;
    while (i < 16 && r[i] != 0) ++i;
    if (i == 16) {
      r[8] = 0;
      i = 8;
    }
    const std::string text = textAt(r, 0, i);
    const int pldType = logic_ != nullptr ? logic_->pldType() : -1;
    if (lines == 3 && pldType == 11) {
      put(0, text);
    } else {
      put(0, format(tx_.revId, text.c_str(), r[i + 1]));
    }
    if (lines == 3) {
      put(1, format(tx_.deviceDesignator, r[i + 2]));
      put(2, format(tx_.algorithmDesignator, r[i + 3]));
    } else if (dev_.pld_ident_capable != 0) {
      put(1, format(tx_.eraseTime, 10 * kEpldEraseTens[r[i + 2] & 7]));
      put(2, format(tx_.programmingTime, kEpldPulseMs[r[i + 3] & 0x1F]));
      const int cv = kEpldCentivolts[r[i + 4] & 7];
      put(3, format(tx_.programmingVoltage, cv / 100, cv % 100));
    }
  } else if (layout == Layout::Atf || layout == Layout::Palce) {
    auto hexRow = [&](size_t from) {
      return format(tx_.hexLine, r[from], r[from + 1], r[from + 2], r[from + 3], r[from + 4], r[from + 5],
                    r[from + 6], r[from + 7]);
    };
    // The ASCII lines show printable bytes only.
    auto sanitise = [&] {
      for (size_t k = 0; k < 16; ++k)
        if (r[k] < 0x20 || r[k] > 0x7E) r[k] = '.';
    };
    if (layout == Layout::Atf) {
      put(0, tx_.manufacturerId);
      put(1, hexRow(0));
      put(4, hexRow(8));
      sanitise();
      put(2, format(tx_.asciiLine, textAt(r, 0, 10).c_str()));
      put(3, tx_.userRow);
      put(5, format(tx_.asciiLine, textAt(r, 8, 10).c_str()));
    } else {
      put(0, format(tx_.manufacturerIdCode, r[0]));
      put(1, tx_.userRow);
      put(2, hexRow(8));
      sanitise();
      put(3, format(tx_.asciiLine, textAt(r, 8, 10).c_str()));
    }
  } else {
    put(0, format(tx_.manufacturerCode, r[0]));
    put(1, format(tx_.deviceCodeAligned, r[1]));
  }

  ui_.beep();  // before the key
  ui_.showIdentification(tx_.identTitle, shown);
  return 0;
}

}  // namespace rz
