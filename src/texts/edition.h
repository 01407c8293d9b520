// An edition: the user texts of one language and its letter rules. The two
// programs are linked with one edition each; the rest of the code takes the
// edition it is given.
#pragma once
#include <cstdint>

namespace rz {

struct TuiTexts;
struct ShellTexts;
struct LinkTexts;
struct OpsTexts;
struct BufferTexts;
struct LogicTexts;
struct ParamsTexts;
struct PlatformTexts;
struct RomEditorTexts;
struct DialogTexts;
struct EditorsTexts;
struct BatchTexts;

struct Edition {
  const char* id;  // "en" or "ru"
  int codePage;    // 437 or 866: what the cell bytes mean
  // Lower-case form of a key for comparisons; codes >= 256 unchanged.
  uint16_t (*foldCase)(uint16_t key);
  // Whether typed key `a` selects hot letter `b`.
  bool (*sameLetter)(uint16_t a, uint16_t b);
  // Keys that answer Yes in the confirmation dialog (besides Enter on Yes).
  bool (*isYesKey)(uint16_t key);
  const TuiTexts* tui;
  const ShellTexts* shell;
  const LinkTexts* link;
  const OpsTexts* ops;
  const BufferTexts* buffer;
  const LogicTexts* logic;
  const ParamsTexts* params;
  const PlatformTexts* platform;
  const RomEditorTexts* romed;
  const DialogTexts* dialogs;
  const EditorsTexts* editors;  // the logic-device editors
  const BatchTexts* batch;      // rezoz-batch
};

const Edition& englishEdition();  // defined in the English texts library
const Edition& russianEdition();  // defined in the Russian texts library

}  // namespace rz
