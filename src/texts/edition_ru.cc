/*
 * Binds the Russian text tables to letter rules for code page 866 in one shared constant edition.
 * Hot-letter matching folds both keys first, then tries the typed Latin key as its Cyrillic
 * neighbour on the keyboard. The yes keys are tested directly, without that lookup.
 */
#include <cstring>

#include "platform/platform_texts.h"
#include "texts/batch_texts.h"
#include "texts/buffer_texts.h"
#include "texts/cp866.h"
#include "texts/dialogs_texts.h"
#include "texts/edition.h"
#include "texts/editors_texts.h"
#include "texts/link_texts.h"
#include "texts/logic_texts.h"
#include "texts/ops_texts.h"
#include "texts/params_texts.h"
#include "texts/romed_texts.h"
#include "texts/shell_texts.h"
#include "texts/tui_texts.h"

namespace rz {
// clang-format off
namespace {

// Code page 866: capitals 0x80-0x9F; small letters 0xA0-0xAF and 0xE0-0xEF.
uint16_t foldCaseRu(uint16_t key) {
  if (key >= 'A' && key <= 'Z') return static_cast<uint16_t>(key + 32);
  if (key >= 0x80 && key <= 0x8F) return static_cast<uint16_t>(key + 0x20);
  // The small letters are split in two runs, so this half moves further: 0x90 becomes 0xE0.
  if (key >= 0x90 && key <= 0x9F) return static_cast<uint16_t>(key + 0x50);
  return key;
}

// A Cyrillic hot letter can be typed on its key without switching layouts.
constexpr char kLatinKeys[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.";

bool sameLetterRu(uint16_t a, uint16_t b) {
  uint16_t fa = foldCaseRu(a), fb = foldCaseRu(b);
  if (fa == fb) return true;
  // Zero would match the terminator in strchr, and a code such as 0x171 would be cut to 'q' by the
  // cast to char.
  if (fa == 0 || fa > 0x7F) return false;
  static const char* const cyrillic = "йцукенгшщзхъфывапролджэячсмитьбю"_866;
  const char* p = std::strchr(kLatinKeys, static_cast<char>(fa));
  if (p == nullptr) return false;
  // Both strings hold 32 one-byte characters in the same key order, so the index carries over: 'Q'
  // folds to 'q', index 0, giving 0xA9. Without the uint8_t cast a signed char would be negative
  // and never equal fb.
  return static_cast<uint8_t>(cyrillic[p - kLatinKeys]) == fb;
}

bool isYesKeyRu(uint16_t key) {
  // 0x84 and 0xA4 are the capital and small Д, which shares its key with L.
  return key == 'Y' || key == 'y' || key == 0x84 || key == 0xA4 || key == 'L' || key == 'l';
}

}  // namespace

const Edition& russianEdition() {
  static const Edition edition{
      .id = "ru",
      .codePage = 866,
      .foldCase = foldCaseRu,
      .sameLetter = sameLetterRu,
      .isYesKey = isYesKeyRu,
      .tui = &kTuiTextsRu,
      .shell = &kShellTextsRu,
      .link = &kLinkTextsRu,
      .ops = &kOpsTextsRu,
      .buffer = &kBufferTextsRu,
      .logic = &kLogicTextsRu,
      .params = &kParamsTextsRu,
      .platform = &kPlatformTextsRu,
      .romed = &kRomEditorTextsRu,
      .dialogs = &kDialogTextsRu,
      .editors = &kEditorsTextsRu,
      .batch = &kBatchTextsRu,
  };
  return edition;
}

// clang-format on
}  // namespace rz
