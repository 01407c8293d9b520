// Read, program, compare and test on write of the logic devices, and the
// test-vector check: the frame is the operations' own, the transfers those of
// the logic subsystem (the PLM device's and the array PALs' those of their
// editors). The fuse maps never pass through the buffer store.
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "ops/operations.h"
#include "ops/ops_ui.h"
#include "texts/ops_texts.h"

namespace rz {

bool Operations::logicTransfersReady() {
  const EditorTransfers& e = editorTransfers_;
  const bool ready = logic_ != nullptr && (!dev_.family().plm() || (e.programPlm && e.transferPlm && e.verifyPlmRead));
  if (!ready) logicUnavailable();
  return ready;
}

int16_t Operations::readLogic(int32_t start, int32_t end) {
  if (!logicTransfersReady()) return -1;
  const ProgressScope progress(*this, tx_.reading);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  const bool plm = dev_.family().plm();
  if (plm ? editorTransfers_.transferPlm(0) < 0 : logic_->readFuseMap(start, end) != 0) return -1;
  if (verifying()) {
    progress_retitle(tx_.verifying);
    uint32_t at = 0;
    const int attempts = attemptsFor(settings_.retry_index);
    const int16_t r =
        plm ? editorTransfers_.verifyPlmRead(attempts, at) : logic_->verifyFuseMapRead(start, end, attempts, at);
    if (r < 0) return -1;
    if (r > 0) return readVerifyFailed(at);
  }
  ui_.beep();
  return 0;
}

int16_t Operations::programLogic(int32_t start, int32_t end) {
  if (!logicTransfersReady()) return -1;
  if (!ui_.confirm(tx_.programQuestion, false)) return -1;
  const ProgressScope progress(*this, tx_.programming);
  const bool fuses = dev_.family().fuseMap();
  // The fuse-map programmer address counts (state, present) pairs.
  if (operation_prologue(static_cast<uint32_t>(fuses ? 2 * int64_t{start} : start)) != 0) return -1;
  if (fuses ? logic_->programFuseMap(start, end) != 0 : editorTransfers_.programPlm() != 0) return -1;
  if (verifying()) {
    progress_retitle(tx_.verifying);
    clearDifferences();
    // The PLM words are read from the start of their areas again.
    int32_t differences = -1;
    if (fuses) {
      differences = logic_->compareFuseMap(start, end);
    } else if (link_.link_set_address_or_report(0) == 0) {
      differences = editorTransfers_.transferPlm(1);
    }
    if (differences < 0) return -1;
    if (differences > 0) return -1;
  }
  ui_.beep();
  return 0;
}

int16_t Operations::compareLogic(int32_t start, int32_t end) {
  if (!logicTransfersReady()) return -1;
  const ProgressScope progress(*this, tx_.comparing);
  if (operation_prologue(static_cast<uint32_t>(start)) != 0) return -1;
  clearDifferences();
  int32_t differences = 0;
  if (dev_.family().plm()) {
    differences = editorTransfers_.transferPlm(1);
  } else if (dev_.dev_array_pal != 0 && editorTransfers_.comparePalArray) {
    differences = editorTransfers_.comparePalArray(1);
  } else {
    differences = logic_->compareFuseMap(start, end);
  }
  if (differences < 0) return -1;
  if (differences == 0) ui_.showMessage(MessageKind::Info, tx_.noDifference);
  return differences == 0 ? 0 : -1;
}

int16_t Operations::testLogic(int32_t, int32_t) {
  if (dev_.family().plm()) return writable(editorTransfers_.transferPlm(2));
  if (dev_.dev_array_pal != 0 && editorTransfers_.comparePalArray) return writable(editorTransfers_.comparePalArray(2));
  return logic_->testFuseMapWritable();
}

int16_t Operations::op_check_test_vectors() { return runTestVectors(false) == 0 ? 0 : -1; }

int32_t Operations::op_check_all_test_vectors() { return runTestVectors(true); }

int32_t Operations::runTestVectors(bool throughFailures) {
  if (logic_ == nullptr) return logicUnavailable();
  const ProgressScope progress(*this, tx_.checkingVectors);
  if (operation_prologue(dev_.dev_size) != 0) return -1;
  progress_range(0, logic_->vectorCount());
  int32_t failed = 0;
  for (int i = 0;; ++i) {
    const int16_t r = logic_->checkTestVector(i);
    if (r == 1) break;
    if (r == 2) {
      ++failed;
      if (!throughFailures) break;
    } else if (r != 0) {
      link_.link_report_error(r);
      return -1;
    }
    if (progress_advance(1) != 0) {
      // The closing vector takes the chip out of its test state.
      logic_->checkTestVector(-1);
      return -1;
    }
  }
  if (failed == 0) ui_.showMessage(MessageKind::Info, tx_.ok);
  return failed;
}

}  // namespace rz
