/*
 * Recognizes the vectors line and runs the check through the operations, turning their count of
 * failures into the status of a line.
 */
#include "batch/batch_vectors.h"

#include <string>

#include "logic/logic_devices.h"
#include "ops/ops_ui.h"
#include "ports/ui_port.h"

namespace rz {

bool isVectorsLine(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return false;
  const size_t last = line.find_last_not_of(" \t\r");
  const std::string_view word = line.substr(first, last - first + 1);
  constexpr std::string_view kWord = "vectors";
  if (word.size() != kWord.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // Only A to Z are folded, by adding 32: 'V' (86) becomes 'v' (118).
    const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] + 32) : word[i];
    if (c != kWord[i]) return false;
  }
  return true;
}

int16_t runVectorsLine(Operations& ops, const LogicDevices& logic, OpsUi& ui, const BatchTexts& texts) {
  if (logic.vectorCount() == 0) {
    ui.showMessage(MessageKind::Error, texts.noVectors);
    return -1;
  }
  const int32_t failed = ops.op_check_all_test_vectors();
  if (failed == 0) return 0;
  // A positive count is put into the text; a negative one also ends in -1, but with no message
  // from here.
  if (failed > 0) ui.showMessage(MessageKind::Error, textWithName(texts.vectorsFailed, std::to_string(failed)));
  return -1;
}

}  // namespace rz
