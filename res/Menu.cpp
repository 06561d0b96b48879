// The main window's menu and keyboard shortcuts (both resource 128).

#include <vector>

#include "framework/Template.h"
#include "res/Resource.h"

namespace qv {

namespace {

// Windows virtual-key codes of the keys used below.
constexpr unsigned kVkBack = 0x08;
constexpr unsigned kVkInsert = 0x2D;
constexpr unsigned kVkDelete = 0x2E;
constexpr unsigned kVkF3 = 0x72;
constexpr unsigned kVkF6 = 0x75;

// One item is copied into each of the four places a separator appears in the menu, so all four are
// alike.
const MenuItem kSeparator{"", 0};

}  // namespace

// Built once and returned by reference. The Ctrl+F shown after the tab is only text: the key
// itself is bound in MainAccelerators to the same kCmdFind, so changing one leaves the other as it
// was.
const MenuTemplate& MainMenu() {
    static const MenuTemplate menu = {
        res::kMainFrame,
        {
            {"&Menu",
             {
                 {"&Find...\tCtrl+F", res::kCmdFind},
                 // UTF-8, as every table's text.
                 {"Chec&k a Site\u2026", res::kCmdCheckSite},
                 kSeparator,
                 {"&Import Blocklist\u2026", res::kCmdImportBlocklist},
                 {"&Export Restrictions\u2026", res::kCmdExportRestrictions},
                 kSeparator,
                 {"&Reset Log File", res::kCmdResetLogFile},
                 {"Reset &Password", res::kCmdResetPassword},
                 {"&Options", res::kCmdOptions},
                 kSeparator,
                 {"&Born From", res::kCmdBornFrom},
                 kSeparator,
                 {"E&xit", res::kCmdAppExit},
             }},
            {"&Help",
             {
                 {"&Information", res::kCmdInformation},
                 {"&About Quorvex...", res::kCmdAppAbout},
             }},
        }};
    return menu;
}

// Letter keys are given as uppercase character codes, which equal their virtual-key codes. Undo,
// cut, copy and paste each have two keys. The file, edit and pane commands, and F3's find-next,
// have no menu item.
const std::vector<Accelerator>& MainAccelerators() {
    static const std::vector<Accelerator> table = {
        {'N', km::kCtrl, res::kCmdFileNew},
        {'O', km::kCtrl, res::kCmdFileOpen},
        {'S', km::kCtrl, res::kCmdFileSave},
        {'Z', km::kCtrl, res::kCmdEditUndo},
        {kVkBack, km::kAlt, res::kCmdEditUndo},
        {'X', km::kCtrl, res::kCmdEditCut},
        {kVkDelete, km::kShift, res::kCmdEditCut},
        {'C', km::kCtrl, res::kCmdEditCopy},
        {kVkInsert, km::kCtrl, res::kCmdEditCopy},
        {'V', km::kCtrl, res::kCmdEditPaste},
        {kVkInsert, km::kShift, res::kCmdEditPaste},
        {kVkF6, 0, res::kCmdNextPane},
        {kVkF6, km::kShift, res::kCmdPrevPane},
        {'F', km::kCtrl, res::kCmdFind},
        {kVkF3, 0, res::kCmdFindNext},
    };
    return table;
}

}  // namespace qv
