/*
 * Fills the current-device state from one device-table row, so that later operations read that
 * state instead of the table. Plain fields come first, then the values that depend on the device
 * family, then the buffer store is allocated or released to match. The optional logic subsystem
 * runs last, on the finished state, and is the one step that can make the set-up fail.
 */
#include "ops/device_setup.h"

#include <algorithm>
#include <cstdio>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/device_table_bits.h"
#include "core/settings.h"
#include "logic/family_tables.h"
#include "logic/logic_devices.h"
#include "ops/param_sets.h"
#include "ports/ui_port.h"
#include "texts/ops_texts.h"

namespace rz {

// Two bytes are counted per unit of devSize, so 1000 is reported as 2000. The cast to long comes
// before the multiplication and matches the %ld of the text.
std::string noFuseMemoryText(const OpsTexts& texts, uint32_t devSize) {
  char out[96];
  std::snprintf(out, sizeof out, texts.noFuseMemory, 2L * static_cast<long>(devSize));
  return out;
}

int device_setup(const DeviceRecord& row, DeviceState& dev, Settings& settings, BufferStore& buffer, UiPort& ui,
                 const OpsTexts& texts, LogicDevices* logic) {
  // Cleared first because the later steps set these only for some families; otherwise the previous
  // device's values would remain.
  dev.config_size = 0;
  dev.aux_size = 0;
  dev.config_entry = -1;
  dev.config_address = 0;
  dev.id_address = 0;
  dev.pld_ident_capable = 0;

  dev.dev_size = row.imageSize;
  const int w = row.dataWidth();
  dev.setDataWidth(w);
  if (w > 8) {
    settings.display_mode |= kWordModeBit;
  } else {
    settings.display_mode &= static_cast<uint16_t>(~kWordModeBit);
  }

  dev.dev_jedec_only = row.jedecOnly() ? devbits::kJedecOnly : 0;
  dev.dev_array_pal = row.arrayPal() ? devbits::kArrayPal : 0;
  dev.dev_ident_bytes = static_cast<uint16_t>(row.identBytes());
  dev.blank_value = row.blankOnes() ? 0xFF : 0x00;
  dev.dev_name = row.name;
  dev.dev_extension = row.defaultExtension;
  dev.dev_features = row.features;
  dev.setKind(row.kind);
  const DeviceFamily& family = *dev.dev_family;
  // The code is an exponent: 3 gives 1 << 3 = 8 blocks, while 0 means no key array rather than one
  // block.
  dev.key_blocks = static_cast<uint16_t>(row.keyBlockCode() ? 1 << row.keyBlockCode() : 0);
  dev.dev_base = static_cast<int32_t>(family.imageBase);

  if (family.picAreas) {
    std::fill(dev.config_image.begin(), dev.config_image.begin() + 14, 0xFF);
    const int entry = findPicConfig(row.name);
    const auto table = picConfigTable();
    if (entry < 0) ui.showMessage(MessageKind::Error, textWithName(texts.noConfigTable, row.name));
    // A name without an entry is reported but does not stop the set-up: the table's last entry
    // supplies the values and config_entry stays -1.
    const PicConfigEntry& e = entry >= 0 ? table[static_cast<size_t>(entry)] : table.back();
    dev.config_entry = static_cast<int16_t>(entry);
    dev.config_size = 2;
    // An eepromSize of 2 gives 64 bytes; from 16 upwards the result is held at 512.
    dev.aux_size = static_cast<uint16_t>(std::min(32 * e.eepromSize, 512));
    dev.id_address = static_cast<uint16_t>(e.idArea * 256);
    dev.config_address = e.configAddress;
    if (e.configLayout == 1) {
      dev.config_address *= 2;
      dev.config_size = 14;
    }
  }
  if (dev.key_blocks != 0 || dev.aux_size != 0 || family.securityKey) dev.aux_image.fill(0xFF);
  dev.window_size = static_cast<uint16_t>(std::min<uint32_t>(4096, dev.dev_size));

  if (family.memoryImage()) {
    buffer.buf_alloc();
  } else {
    buffer.buf_release();
  }
  if (family.fuseMap()) settings.display_mode &= 3;
  if (logic != nullptr) {
    if (!logic->setUpDevice()) {
      ui.showMessage(MessageKind::Error, noFuseMemoryText(texts, dev.dev_size));
      return -1;
    }
    const int type = logic->pldType();
    dev.pld_ident_capable = family.fuseMap() && type >= kPldEpm7064First && type <= kPldEpm7064Last ? 1 : 0;
  }
  return dev.pld_ident_capable;
}

}  // namespace rz
