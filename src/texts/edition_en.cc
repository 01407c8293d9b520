/*
 * Ties the English text tables and ASCII-only letter rules into one constant edition, whose
 * function pointers let callers compare keys without knowing the language.
 */
#include <cctype>

#include "platform/platform_texts.h"
#include "texts/batch_texts.h"
#include "texts/buffer_texts.h"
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

uint16_t foldCaseEn(uint16_t key) {
  // Only A-Z moves, by 32: 'Q' (0x51) becomes 'q' (0x71). Codes of 256 and above miss the range
  // and come back unchanged, as Edition requires.
  if (key >= 'A' && key <= 'Z') return static_cast<uint16_t>(key + 32);
  return key;
}

bool sameLetterEn(uint16_t a, uint16_t b) { return foldCaseEn(a) == foldCaseEn(b); }

bool isYesKeyEn(uint16_t key) { return key == 'Y' || key == 'y'; }

}  // namespace

const Edition& englishEdition() {
  // Built on the first call and shared by later ones, so the returned reference stays valid until
  // program exit.
  static const Edition edition{
      .id = "en",
      .codePage = 437,
      .foldCase = foldCaseEn,
      .sameLetter = sameLetterEn,
      .isYesKey = isYesKeyEn,
      .tui = &kTuiTextsEn,
      .shell = &kShellTextsEn,
      .link = &kLinkTextsEn,
      .ops = &kOpsTextsEn,
      .buffer = &kBufferTextsEn,
      .logic = &kLogicTextsEn,
      .params = &kParamsTextsEn,
      .platform = &kPlatformTextsEn,
      .romed = &kRomEditorTextsEn,
      .dialogs = &kDialogTextsEn,
      .editors = &kEditorsTextsEn,
      .batch = &kBatchTextsEn,
  };
  return edition;
}

// clang-format on
}  // namespace rz
