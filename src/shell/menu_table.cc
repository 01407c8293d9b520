#include "shell/menu_table.h"

#include "ops/param_editor.h"
#include "shell/app.h"
#include "texts/edition.h"

namespace rz {
namespace {

// ---- Enable rules ----------------------------------------------------------------

bool keyBlocks(const MenuContext& c) { return c.row.keyBlockCode() != 0; }
bool securityKeys(const MenuContext& c) { return c.family.securityKey; }
bool lockBits(const MenuContext& c) { return c.row.lockBitCount() != 0; }
bool erasable(const MenuContext& c) { return c.row.eraseMode() != 0; }
bool sectorProtection(const MenuContext& c) { return c.family.sectorProtection && c.row.sectorProtect(); }
bool configurable(const MenuContext& c) {
  return c.dev.config_entry >= 0 || c.row.configPairs() != 0 || (c.family.z86Options && c.row.hasConfigOptions());
}
bool ramPowerOff(const MenuContext& c) { return c.family.powerOff && c.row.eraseMode() == 0; }
bool identifiable(const MenuContext& c) { return c.row.identBytes() != 0; }
bool vectorsLoaded(const MenuContext& c) { return c.testVectors != 0; }
bool commandFileOpen(const MenuContext& c) { return c.commandFileOpen; }
bool printable(const MenuContext& c) {
  return !c.row.jedecOnly() &&
         (c.family.printing == Printing::Image || (c.family.printing == Printing::ArrayPalOnly && c.row.arrayPal()));
}

// ---- Commands ----------------------------------------------------------------------

void toggle(App& a, MenuId id) { a.toggleOption(id); }
// A plain function, because the record holds a bare function pointer. The id tells the member
// which setting is meant, so a new record that uses this needs its own case in
// App::communicationValue; without one the choice changes nothing.
void communicationValue(App& a, MenuId id) { a.communicationValue(id); }

using T = MenuItemTexts;
using S = ShellTexts;

// Items appear in their menus in this order.
constexpr MenuRecord kRecords[] = {
    // File
    {MenuId::Save, &App::fileMenu, &T::save, &S::keyF2, [](App& a, MenuId) { a.saveFileCommand(); }},
    {MenuId::Load, &App::fileMenu, &T::load, &S::keyF3, [](App& a, MenuId) { a.loadFileCommand(); }},
    {MenuId::LoadEncryptArray, &App::fileMenu, &T::loadEncryptArray, nullptr,
     [](App& a, MenuId) { a.loadKeyDataCommand(false); }, keyBlocks},
    {MenuId::SaveEncryptArray, &App::fileMenu, &T::saveEncryptArray, nullptr,
     [](App& a, MenuId) { a.saveKeyDataCommand(false); }, keyBlocks},
    {MenuId::LoadSecurityKeys, &App::fileMenu, &T::loadSecurityKeys, nullptr,
     [](App& a, MenuId) { a.loadKeyDataCommand(true); }, securityKeys},
    {MenuId::SaveSecurityKeys, &App::fileMenu, &T::saveSecurityKeys, nullptr,
     [](App& a, MenuId) { a.saveKeyDataCommand(true); }, securityKeys},
    {MenuId::OpenCommandFile, &App::fileMenu, &T::openCommandFile, nullptr,
     [](App& a, MenuId) { a.openCommandFileCommand(); }},
    {MenuId::PrintBuffer, &App::fileMenu, &T::printBuffer, nullptr, [](App& a, MenuId) { a.printBufferCommand(); },
     printable},
    {MenuId::About, &App::fileMenu, &T::about, nullptr, [](App& a, MenuId) { a.showAbout(); }},
    {MenuId::OsShell, &App::fileMenu, &T::osShell, nullptr, [](App& a, MenuId) { a.osShell(); }},
    {MenuId::Quit, &App::fileMenu, &T::quit, &S::keyAltX, [](App& a, MenuId) { a.exitProgram(); }},

    // Commands; the first five are the commands of F5-F9.
    {MenuId::Read, &App::commandsMenu, &T::read, &S::keyF5, [](App& a, MenuId) { a.runCommandKey(key::F5); }},
    {MenuId::Program, &App::commandsMenu, &T::program, &S::keyF6, [](App& a, MenuId) { a.runCommandKey(key::F6); }},
    {MenuId::Compare, &App::commandsMenu, &T::compare, &S::keyF7, [](App& a, MenuId) { a.runCommandKey(key::F7); }},
    {MenuId::Check, &App::commandsMenu, &T::check, &S::keyF8, [](App& a, MenuId) { a.runCommandKey(key::F8); }},
    {MenuId::TestOnWrite, &App::commandsMenu, &T::testOnWrite, &S::keyF9,
     [](App& a, MenuId) { a.runCommandKey(key::F9); }},
    {MenuId::ProgramSecretBits, &App::commandsMenu, &T::programSecretBits, nullptr,
     [](App& a, MenuId) { a.lockBitsCommand(); }, lockBits},
    {MenuId::ProgramEncryptArray, &App::commandsMenu, &T::programEncryptArray, nullptr,
     [](App& a, MenuId) { a.ops().op_special(special::kEncryptArray, 0); }, keyBlocks},
    {MenuId::Erase, &App::commandsMenu, &T::erase, nullptr, [](App& a, MenuId) { a.eraseCommand(); }, erasable},
    {MenuId::ProgramProtection, &App::commandsMenu, &T::programProtection, nullptr,
     [](App& a, MenuId) { a.protectionCommand(); }, sectorProtection},
    {MenuId::Configuration, &App::commandsMenu, &T::configuration, nullptr,
     [](App& a, MenuId) { a.configurationCommand(); }, configurable},
    {MenuId::PowerOff, &App::commandsMenu, &T::powerOff, nullptr,
     [](App& a, MenuId) { a.ops().op_special(special::kPowerOff, 1); }, ramPowerOff},
    {MenuId::CheckTestVectors, &App::commandsMenu, &T::checkTestVectors, nullptr,
     [](App& a, MenuId) { a.checkTestVectorsCommand(); }, vectorsLoaded},
    {MenuId::Execute, &App::commandsMenu, &T::execute, nullptr, [](App& a, MenuId) { a.executeCommandFile(); },
     commandFileOpen},
    {MenuId::IdentInformation, &App::commandsMenu, &T::identInformation, nullptr,
     [](App& a, MenuId) { a.ops().op_ident(); }, identifiable},

    // Option
    {MenuId::Port, &App::optionMenu, &T::port, nullptr, [](App& a, MenuId) { a.portCommand(); }},
    {MenuId::Baud, &App::optionMenu, &T::baud, nullptr, [](App& a, MenuId) { a.baudCommand(); }},
    {MenuId::ProgrammingParameters, &App::optionMenu, &T::programmingParameters, nullptr,
     [](App& a, MenuId) { param_editor(a.tui(), a.params(), a.dev, *a.edition().params); }},
    {MenuId::SaveParameters, &App::optionMenu, &T::saveParameters, nullptr,
     [](App& a, MenuId) { a.saveParametersCommand(); }},
    {MenuId::RestoreParameters, &App::optionMenu, &T::restoreParameters, nullptr,
     [](App& a, MenuId) { a.restoreParametersCommand(); }},
    {MenuId::Options, &App::optionMenu, &T::options, nullptr, [](App& a, MenuId) { a.tui().runMenu(a.optionList); }},
    {MenuId::SaveConfiguration, &App::optionMenu, &T::saveConfiguration, nullptr,
     [](App& a, MenuId) { a.saveConfigurationCommand(); }},
    {MenuId::RestoreConfiguration, &App::optionMenu, &T::restoreConfiguration, nullptr,
     [](App& a, MenuId) { a.restoreConfigurationCommand(); }},

    // "Configuration ...": switches, and the list of the link's parameters.
    {MenuId::DefaultFileFormat, &App::optionList, &T::defaultFileFormat, nullptr, toggle},
    {MenuId::InitBuffer, &App::optionList, &T::initBuffer, nullptr, toggle},
    {MenuId::OnlyJedecEditor, &App::optionList, &T::onlyJedecEditor, nullptr, toggle},
    {MenuId::JedecChecksum, &App::optionList, &T::jedecChecksum, nullptr, toggle},
    {MenuId::Mcs196Key, &App::optionList, &T::mcs196Key, nullptr, toggle, securityKeys},
    {MenuId::Sound, &App::optionList, &T::sound, nullptr, toggle},
    {MenuId::ProgrammingConfirmation, &App::optionList, &T::programmingConfirmation, nullptr, toggle},
    {MenuId::AutoSaveParameters, &App::optionList, &T::autoSaveParameters, nullptr, toggle},
    {MenuId::AutoSaveConfiguration, &App::optionList, &T::autoSaveConfiguration, nullptr, toggle},
    {MenuId::Verify, &App::optionList, &T::verify, nullptr, toggle},
    {MenuId::CommunicationParameters, &App::optionList, &T::communicationParameters, nullptr,
     [](App& a, MenuId) { a.tui().runMenu(a.communicationList); }},
    {MenuId::TmpDirectory, &App::optionList, &T::tmpDirectory, nullptr, nullptr, nullptr, kItemHidden},

    // "Communication parameters"
    {MenuId::RetryCounter, &App::communicationList, &T::retryCounter, nullptr, communicationValue},
    {MenuId::AnswerTimeout, &App::communicationList, &T::answerTimeout, nullptr, communicationValue},
    {MenuId::RxSync, &App::communicationList, &T::rxSync, nullptr, communicationValue},
};

// A null shape pointer selects the fixed shape; otherwise the edition's shape is used and the
// empty braces are ignored. A menu named in kRecords needs a line here to get its position and
// size. The four lists of setting values close after a choice from the start, while the pull-downs
// begin with no flags and get kCloseAfterChoice from a command that has finished its work.
constexpr MenuListRecord kLists[] = {
    {&App::fileMenu, 5, 1, &S::fileMenu, {}, 0},
    {&App::deviceMenu, 21, 1, nullptr, {14, 7}, 0},
    {&App::commandsMenu, 31, 1, &S::commandsMenu, {}, 0},
    {&App::optionMenu, 43, 1, &S::optionMenu, {}, 0},
    {&App::manufacturerMenu, 30, 2, nullptr, {20, 14}, 0},
    {&App::portList, 60, 3, nullptr, {13, 0}, kCloseAfterChoice},
    {&App::baudList, 60, 4, nullptr, {8, 0}, kCloseAfterChoice},
    // One column left of the others' frame so that the longest entry keeps a
    // blank before its value and the value one before the frame at column 79.
    {&App::optionList, 44, 6, &S::optionList, {}, 0},
    {&App::communicationList, 37, 16, &S::communicationList, {}, 0},
    {&App::retryList, 75, 19, nullptr, {4, 0}, kCloseAfterChoice},
    {&App::timeoutList, 71, 19, nullptr, {8, 0}, kCloseAfterChoice},
};

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it.
// Moving a record moves its item, but lookups by MenuId still work because buildMenus notes each
// place.
std::span<const MenuRecord> menuRecords() { return kRecords; }
// To be applied before the records: assigning a header empties its item list.
std::span<const MenuListRecord> menuLists() { return kLists; }

}  // namespace rz
