// Dialog templates of the program: the main form and its eleven modal dialogs.
//
// Each control row reads: id, kind, text, x, y, width, height, style, resource.
// Positions and sizes are in dialog units; the rows are in template order, which is
// also the tab order.

#include <vector>

#include "QuorvexVersion.h"
#include "framework/Template.h"
#include "res/Resource.h"

namespace qv {

namespace {

using K = ControlKind;

// Shared by every static control that no code looks up, so many rows carry the same value and none
// of them can be found by id.
constexpr int kNoId = -1;
// Every template below uses this face and kPointSize. Dialog units scale with the dialog's font,
// so the fixed label widths assume both; changing either can clip the labels.
constexpr const char* kFont = "MS Sans Serif";
constexpr int kPointSize = 8;

// Dialog frames.
constexpr unsigned kModal = ds::kCaption | ds::kSysMenu | ds::kModalFrame;
// This sunken-client frame is used only by the new-restriction, password and born-from dialogs.
constexpr unsigned kModalSunken = kModal | ds::kClientEdge;

// Control styles used throughout.
constexpr unsigned kButton = cs::kTabStop;
// Every modal template below has one default button with this style. The password dialog instead
// combines kShadedButton with kDefault.
constexpr unsigned kDefaultButton = cs::kDefault | cs::kTabStop;
// Used for the main form's four command buttons and both password-dialog buttons; their look comes
// from whatever draws them, not from the template.
constexpr unsigned kShadedButton = cs::kOwnerDraw | cs::kTabStop;
// Every check box in the templates uses this style; the keep-hidden box also adds kDisabled.
constexpr unsigned kCheckBox = cs::kAutoCheck | cs::kTabStop;
// Used by the IP, URL, find, site-name and import-source fields; the auto-scroll flag lets text
// run past the box's width.
constexpr unsigned kLineEdit = cs::kBorder | cs::kAutoHScroll | cs::kTabStop;
// Adds kPassword to kLineEdit for the three password fields, so they keep the border, scrolling
// and tab stop of plain edits.
constexpr unsigned kMaskedEdit = kLineEdit | cs::kPassword;
// Only the description field uses this style; with kWantReturn, Enter there adds a line instead of
// pressing OK.
constexpr unsigned kTextEdit =
    cs::kMultiline | cs::kWantReturn | cs::kAutoHScroll | cs::kBorder | cs::kTabStop;

// The About box's icon is the application icon.
constexpr int kAppIcon = res::kMainFrame;

// Main form: a child window hosted by the main view.
DialogTemplate MainForm() {
    // The list ends at x 351 (150 + 201) and y 247 (26 + 221), leaving the same 7-unit margin
    // inside the 358 by 254 form that the buttons keep on the left. Its row passes 0 as the
    // resource so that the anchor flags can follow as a tenth field. View Log File is drawn fourth
    // but listed last, so Tab reaches it after every other control rather than right after Save.
    return {
        res::kMainForm,
        "",
        358,
        254,
        ds::kChild,
        kFont,
        kPointSize,
        {
            {res::kAddButton, K::PushButton, "&Add Restriction", 7, 29, 133, 14, kShadedButton},
            {res::kRemoveButton, K::PushButton, "&Remove Restriction", 7, 52, 133, 14,
             kShadedButton},
            {res::kSaveButton, K::PushButton, "&Save Changes And Refresh Files", 7, 75, 133, 14,
             kShadedButton},
            // The list takes whatever room the window gains; the rest keeps its place.
            {res::kRestrictionList, K::ListBox, "", 150, 26, 201, 221,
             cs::kBorder | cs::kVScroll | cs::kHScroll | cs::kNotify | cs::kNoIntegralHeight |
                 cs::kTabStop,
             0, anchor::kStretchRight | anchor::kStretchBottom},
            {res::kWebLink, K::Label, "www.example.org", 49, 234, 44, 8, cs::kWebLink},
            {res::kStatus1, K::Label, "Static", 7, 7, 137, 8},
            {res::kStatus2, K::Label, "Static", 7, 18, 137, 8},
            {res::kLandscapePicture, K::Picture, "", 7, 118, 133, 105, cs::kSunken,
             res::kLandscapeBitmap},
            {kNoId, K::Label, "Current Restrictions", 192, 7, 62, 8, 0, 0, anchor::kMoveHalfRight},
            {kNoId, K::Label, "IP                  URL", 163, 18, 58, 8},
            {res::kViewLogButton, K::PushButton, "&View Log File", 7, 98, 133, 14, kShadedButton},
        }};
}

// The default-IP check box is drawn at the top but listed near the end. Tab therefore runs IP,
// URL, whole-site box, description, OK, Cancel, and only then the default-IP box.
DialogTemplate NewRestrictionDialog() {
    // The description box spans x 7 to 238, 7 units inside the 245-unit width, and ends at y 183,
    // 10 units above the button row at 193.
    return {res::kNewRestrictionDialog,
            "Enter New Restriction",
            245,
            214,
            kModalSunken,
            kFont,
            kPointSize,
            {
                {res::kIpEdit, K::Edit, "", 71, 44, 103, 14, kLineEdit},
                {res::kUrlEdit, K::Edit, "", 63, 79, 120, 14, kLineEdit},
                // Under the URL it applies to; hidden while only a description changes.
                {res::kWholeSiteCheck, K::CheckBox, "Also block the &www. and m. forms", 63, 96,
                 130, 10, kCheckBox},
                {res::kDescriptionEdit, K::Edit, "", 7, 120, 231, 63, kTextEdit},
                {res::kIdOk, K::PushButton, "OK", 59, 193, 50, 14, kDefaultButton},
                {res::kIdCancel, K::PushButton, "Cancel", 136, 193, 50, 14, kButton},
                {kNoId, K::Label, "Enter Redirect IP Address", 81, 32, 82, 8},
                {kNoId, K::Label, "Enter Restricted URL", 89, 64, 68, 8},
                {res::kUseDefaultIpCheck, K::CheckBox, "Use default IP (0.0.0.0) (Recommended)", 51,
                 18, 143, 10, kCheckBox},
                {kNoId, K::Label, "Enter short description", 87, 109, 71, 8},
            }};
}

// Both value labels end at x 261, 7 units inside the 268-unit width: the IP value runs from 50
// with width 211, the URL value from 29 with width 232.
DialogTemplate InformationDialog() {
    // Change Description is drawn left of OK but listed after it, so Tab visits OK first; the
    // keep-hidden box starts disabled.
    return {res::kInformationDialog,
            "Information",
            268,
            182,
            kModal,
            kFont,
            kPointSize,
            {
                {res::kIdOk, K::PushButton, "OK", 147, 161, 74, 14, kDefaultButton},
                {kNoId, K::Label, "IP Address:", 7, 7, 37, 8},
                {kNoId, K::Label, "URL:", 7, 28, 18, 8},
                {res::kInfoIpLabel, K::Label, "Static", 50, 7, 211, 8},
                {res::kInfoUrlLabel, K::Label, "Static", 29, 28, 232, 8},
                {kNoId, K::Label, "Description:", 7, 49, 38, 8},
                // A description of any length wraps and scrolls.
                {res::kInfoDescriptionLabel, K::Edit, "", 7, 61, 254, 68,
                 cs::kMultiline | cs::kReadOnly | cs::kVScroll | cs::kBorder | cs::kTabStop},
                // A command of its own: Esc and the close box only close the dialog.
                {res::kChangeDescriptionButton, K::PushButton, "Change Description", 45, 161, 74,
                 14, kButton},
                {res::kKeepHiddenCheck, K::CheckBox, "Keep this entry hidden in list", 7, 142, 103,
                 10, kCheckBox | cs::kDisabled},
            }};
}

// The OK style equals kDefaultButton plus owner-draw, so Enter still picks it even though it is
// shaded like the main form's buttons.
DialogTemplate PasswordDialog() {
    // The two buttons carry ids of their own, routed to OK and Cancel by the dialog.
    return {
        res::kPasswordDialog,
        "Password Required",
        187,
        76,
        kModalSunken,
        kFont,
        kPointSize,
        {
            {res::kPasswordEdit, K::Edit, "", 37, 27, 112, 14, kMaskedEdit},
            {res::kPasswordOk, K::PushButton, "OK", 35, 54, 55, 15, kShadedButton | cs::kDefault},
            {res::kPasswordCancel, K::PushButton, "Cancel", 96, 54, 55, 15, kShadedButton},
            {kNoId, K::Label, "Password Required", 61, 12, 62, 8},
        }};
}

// Only the first line of the first-run text has an id, so it is the only one of those three labels
// that code can reach; the next two carry kNoId.
DialogTemplate NewPasswordDialog() {
    return {
        res::kNewPasswordDialog,
        "Set New Password",
        269,
        126,
        kModal,
        kFont,
        kPointSize,
        {
            {res::kNewPasswordEdit, K::Edit, "", 125, 55, 90, 14, kMaskedEdit},
            {res::kConfirmPasswordEdit, K::Edit, "", 125, 83, 90, 14, kMaskedEdit},
            {res::kIdOk, K::PushButton, "OK", 57, 105, 50, 14, kDefaultButton},
            {res::kFirstRunLabel, K::Label,
             "It appears that this is the first time this program has been ran.", 39, 7, 190, 8},
            {kNoId, K::Label, "In order to keep the program secure, you are required to set", 41,
             21, 188, 8},
            {kNoId, K::Label, "a password for access.", 98, 32, 74, 8},
            {kNoId, K::Label, "Enter new password:", 54, 61, 67, 8},
            {kNoId, K::Label, "Retype password:", 63, 89, 58, 8},
            {res::kIdCancel, K::PushButton, "Cancel", 162, 105, 50, 14, kButton},
        }};
}

DialogTemplate OptionsDialog() {
    return {res::kOptionsDialog,
            "Options",
            355,
            223,
            kModal,
            kFont,
            kPointSize,
            {
                {res::kIdOk, K::PushButton, "OK", 58, 202, 50, 14, kDefaultButton},
                {res::kIdCancel, K::PushButton, "Cancel", 247, 202, 50, 14, kButton},
                {res::kRequirePasswordCheck, K::CheckBox, "Require Password To Start Program", 7, 7,
                 129, 10, kCheckBox},
            }};
}

// Each centred line sits at x = (318 − width) / 2, for example (318 − 242) / 2 = 38 for the beta
// notice. The rule at 23 with width 271 leaves 24 units on the right.
DialogTemplate DisclaimerDialog() {
    // The frame ends at y 119 (7 + 112), so OK at y 127 sits below it and ends at 141, 7 units
    // above the 148-unit bottom edge.
    return {
        res::kDisclaimerDialog,
        "Quorvex",
        318,
        148,
        kModal,
        kFont,
        kPointSize,
        {
            {kNoId, K::Frame, "", 7, 7, 304, 112},
            // Wide enough for the whole name in "MS Sans Serif" 8, still centred.
            {kNoId, K::Label, "Quorvex Bit", 138, 15, 40, 8},
            {kNoId, K::Label,
             "This program is still in its beta stage. While it is operational, it is not "
             "complete. ",
             38, 28, 242, 8},
            {kNoId, K::Rule, "", 23, 47, 271, 1},
            {kNoId, K::Label, "Disclaimer:", 141, 55, 35, 8},
            {kNoId, K::Label,
             "By using this program, you are agreeing not to hold neither the author of this "
             "program,",
             25, 75, 267, 8},
            {kNoId, K::Label,
             "nor any other person who may have helped in its development responsible for any", 31,
             86, 256, 8},
            {kNoId, K::Label,
             "damages that may or may not have been caused by the use or misuse of this program.",
             24, 97, 270, 8},
            {res::kIdOk, K::PushButton, "OK", 133, 127, 50, 14, kDefaultButton},
        }};
}

// The version label joins its literal with QUORVEX_VERSION_SHORT by adjacent-literal
// concatenation, so that macro must expand to a string literal.
DialogTemplate AboutDialog() {
    // The icon row passes style 0 and kAppIcon, which is res::kMainFrame, as its resource; the
    // mail link shares the kWebLink style of the main form's link.
    return {res::kAboutDialog,
            "About Quorvex",
            304,
            175,
            kModal,
            kFont,
            kPointSize,
            {
                {kNoId, K::Icon, "", 11, 17, 20, 20, 0, kAppIcon},
                {kNoId, K::Label, "Quorvex Version " QUORVEX_VERSION_SHORT, 40, 10, 119, 8},
                {kNoId, K::Label, "(C) 2026 the Quorvex developers", 40, 25, 119, 8},
                {kNoId, K::Label, "If you dont care, drop me a line and tell me what you think. ",
                 58, 62, 186, 8},
                {kNoId, K::Label, "Quorvex team", 127, 72, 49, 8},
                {res::kMailLink, K::Label, "quorvex@example.org", 122, 99, 60, 8, cs::kWebLink},
                {res::kIdOk, K::PushButton, "OK", 126, 154, 50, 14, kDefaultButton},
            }};
}

// The picture spans x 7 to 442 of the 449-unit width and takes res::kBornFromBitmap through the
// resource slot.
DialogTemplate BornFromDialog() {
    return {res::kBornFromDialog,
            "Born From",
            449,
            237,
            kModalSunken,
            kFont,
            kPointSize,
            {
                {kNoId, K::Picture, "", 7, 7, 435, 204, 0, res::kBornFromBitmap},
                {kNoId, K::Label, "Grew from Quorvex for DOS, in Turbo C++ 3.0", 7, 222, 162, 8},
                {res::kIdOk, K::PushButton, "OK", 199, 216, 50, 14, kDefaultButton},
                {res::kViewSourceButton, K::PushButton, "View 16 bit Source Code", 269, 216, 94, 14,
                 kButton},
            }};
}

// Unlike the main form's list, this one has kNoSelect and kUseTabStops and lacks kNotify; it ends
// at x 374, 7 units inside 381.
DialogTemplate SourceDialog() {
    return {res::kSourceDialog,
            "16 Bit Source",
            381,
            253,
            kModal,
            kFont,
            kPointSize,
            {
                {res::kSourceList, K::ListBox, "", 7, 7, 367, 218,
                 cs::kBorder | cs::kVScroll | cs::kTabStop | cs::kNoSelect | cs::kUseTabStops |
                     cs::kNoIntegralHeight},
                {res::kIdOk, K::PushButton, "OK", 165, 232, 50, 14, kDefaultButton},
            }};
}

// Find in the list. The default button says OK, not "Find Next": the dialog closes on it
// (it is modal, like every other), and F3 is what finds the next line.
DialogTemplate FindDialog() {
    // The edit ends at x 179 (45 + 134), 7 units inside the 186-unit width.
    return {res::kFindDialog,
            "Find",
            186,
            50,
            kModal,
            kFont,
            kPointSize,
            {
                {kNoId, K::Label, "Find what:", 7, 10, 36, 8},
                {res::kFindEdit, K::Edit, "", 45, 7, 134, 14, kLineEdit},
                {res::kIdOk, K::PushButton, "OK", 38, 29, 50, 14, kDefaultButton},
                {res::kIdCancel, K::PushButton, "Cancel", 98, 29, 50, 14, kButton},
            }};
}

// Check a Site: the name, the Check button, the answer, and Yes when the answer asks whether
// to add a restriction.
DialogTemplate CheckSiteDialog() {
    // Check is the default button, so Enter in the site field presses Check rather than closing
    // the dialog. Yes starts hidden through kHidden, and Close carries kIdCancel.
    return {
        res::kCheckSiteDialog,
        "Check a Site",
        250,
        93,
        kModal,
        kFont,
        kPointSize,
        {
            {kNoId, K::Label, "Site name:", 7, 10, 40, 8},
            {res::kCheckSiteEdit, K::Edit, "", 49, 7, 138, 14, kLineEdit},
            {res::kCheckButton, K::PushButton, "&Check", 193, 7, 50, 14, kDefaultButton},
            {res::kCheckAnswerLabel, K::Label,
             "Type the name of a site, or paste the address of one of its pages.", 7, 27, 236, 40,
             cs::kSunken},
            {res::kCheckAddButton, K::PushButton, "&Yes", 137, 72, 50, 14, kButton | cs::kHidden},
            {res::kIdCancel, K::PushButton, "Close", 193, 72, 50, 14, kButton},
        }};
}

// Import a blocklist: a file path or a web address, typed or picked with Browse.
DialogTemplate ImportBlocklistDialog() {
    // The edit ends at x 197; Browse starts 6 units later at 203 and ends at 255, 7 units inside
    // the 262-unit width.
    return {res::kImportBlocklistDialog,
            "Import Blocklist",
            262,
            66,
            kModal,
            kFont,
            kPointSize,
            {
                {kNoId, K::Label, "File path or web address of the blocklist:", 7, 7, 190, 8},
                {res::kImportSourceEdit, K::Edit, "", 7, 19, 190, 14, kLineEdit},
                {res::kImportBrowseButton, K::PushButton, "&Browse...", 203, 19, 52, 14, kButton},
                {res::kIdOk, K::PushButton, "OK", 74, 44, 50, 14, kDefaultButton},
                {res::kIdCancel, K::PushButton, "Cancel", 138, 44, 50, 14, kButton},
            }};
}

// The progress of a long import: what is read and how far, the bar, and Cancel.
DialogTemplate ProgressDialog() {
    // Cancel is both the only button and the default one, centred at x 100 with width 50 in the
    // 250-unit dialog. The 18-unit text label leaves room for two lines of text.
    return {res::kProgressDialog,
            "Importing",
            250,
            67,
            kModal,
            kFont,
            kPointSize,
            {
                {res::kProgressText, K::Label, "Importing the blocklist...", 7, 7, 236, 18},
                {res::kProgressBar, K::ProgressBar, "", 7, 29, 236, 10},
                {res::kIdCancel, K::PushButton, "Cancel", 100, 46, 50, 14, kDefaultButton},
            }};
}

// Built once, on the first call, as a function-local static. The entries are not sorted by id;
// their order only affects the linear search in FindDialogTemplate.
const std::vector<DialogTemplate>& AllDialogs() {
    static const std::vector<DialogTemplate> dialogs = {
        AboutDialog(),           MainForm(),          PasswordDialog(),    NewRestrictionDialog(),
        BornFromDialog(),        SourceDialog(),      NewPasswordDialog(), OptionsDialog(),
        DisclaimerDialog(),      InformationDialog(), FindDialog(),        CheckSiteDialog(),
        ImportBlocklistDialog(), ProgressDialog(),
    };
    return dialogs;
}

}  // namespace

// Returns the first template in AllDialogs whose id matches, or nullptr if none does. For example,
// 149 finds the Find dialog as the eleventh entry, while 128 (res::kMainFrame) is not a dialog and
// yields nullptr. The pointer refers into the static vector, so it stays valid and must not be
// deleted.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate& dialog : AllDialogs()) {
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}

}  // namespace qv
