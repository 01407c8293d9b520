/*
 * Prepares the fuse map and vector store for the selected device, and directs the loading and
 * saving of logic files. A load tries the POF reader first and turns to JEDEC only if that reports
 * another format; a save picks the writer by the requested form. Failures are reported here, so
 * the readers and writers mostly just return codes.
 */
#include "logic/logic_devices.h"

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/keys.h"
#include "texts/logic_texts.h"

namespace rz {
namespace {

// The file-error codes of the load and save reports.

}  // namespace

LogicDevices::LogicDevices(const DeviceState& dev, BufferStore& buffer, Ports ports, const LogicTexts& texts,
                           std::string workDir)
    : dev_(dev), buffer_(buffer), ports_(ports), texts_(texts), vectors_(std::move(workDir)) {}

bool LogicDevices::setUpDevice() {
  vectors_.setVectorCount(0);
  map_.clear();
  // The result matters to the fuse-map family alone; a PLM map is set up over the buffer's work
  // area either way.
  const bool stored = map_.prepareStore(dev_);
  if (dev_.family().plm()) {
    map_.setUpPlmMap(buffer_.workArea());
  } else if (dev_.family().fuseMap() && stored) {
    map_.setUpFuseMap(dev_);
  }
  return stored;
}

bool LogicDevices::fuseDevice() const { return dev_.family().fuseMap(); }

bool LogicDevices::askContinue(std::string_view message) {
  const BoxLine lines[] = {{1, std::string(message)}, {1, texts_.continueOrCancel}};
  return ports_.host.keyBox(MessageKind::Error, "", 0, lines) != key::Esc;
}

int LogicDevices::loadLogicFile(FileStream& file, LogicFormHint hint) {
  if (fuseDevice() && ports_.host.fuse_memory_check(false) != 0) return kLogicRefused;
  vectors_.setVectorCount(0);
  int r = readPof(file);
  if (r == kLogicNotThisFormat) {
    if (hint == LogicFormHint::PofOnly) return r;
    // The POF attempt has read from the file, so the JEDEC scan has to begin again at the start.
    if (!file.rewind()) {
      r = kLogicIoError;
    } else {
      r = scanJedecChecksum(file);
      if (r == kLogicOk) r = readJedec(file);
    }
  }
  switch (r) {
    case kLogicIoError:
      ports_.fileErrors.report_file_error(kReadFileError);
      break;
    case kLogicNotThisFormat:
      ports_.fileErrors.report_file_error(kNotPofOrJedec);
      break;
    case kLogicBadJedecChecksum:
      ports_.fileErrors.report_file_error(kBadJedecChecksum);
      break;
    case kLogicBadPofCrc:
      ports_.fileErrors.report_file_error(kBadPofCrc);
      break;
    // A refusal ends up here and gets no file error, since it is not a fault of the file.
    default:
      break;
  }
  return r;
}

int LogicDevices::saveLogicFile(FileStream& file, LogicFileForm form) {
  if (fuseDevice() && ports_.host.fuse_memory_check(false) != 0) return kLogicRefused;
  const int r = form == LogicFileForm::Jedec ? writeJedec(file) : writePof(file, form);
  if (r != 0) ports_.fileErrors.report_file_error(kWriteFileError);
  return r;
}

}  // namespace rz
