/*
 * Takes a new password twice and closes only when it has at least five characters and both entries
 * match. The first-run label shows only when showFirstRunText is set.
 */
#include "access/NewPasswordDialog.h"

#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {

NewPasswordDialog::NewPasswordDialog(Toolkit& toolkit) : Dialog(res::kNewPasswordDialog, toolkit) {}

void NewPasswordDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(res::kNewPasswordEdit, newPassword);
    dx.Text(res::kConfirmPasswordEdit, confirmPassword);
}

bool NewPasswordDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (!showFirstRunText) {
        Controls().Show(res::kFirstRunLabel, false);
    }
    return true;
}

void NewPasswordDialog::OnOK() {
    // Reads both edits into the members before they are checked.
    UpdateData(true);
    if (newPassword.size() < 5) {
        MessageBox(std::string(text::kPasswordTooShort), std::string(text::kCaptionInfo),
                   kMbOk | kMbIconExclamation);
    } else if (newPassword != confirmPassword) {
        MessageBox(std::string(text::kPasswordsDiffer), std::string(text::kCaptionError),
                   kMbOk | kMbIconStop);
    } else {
        EndDialog(kIdOk);
        return;
    }
    // On a refusal both edits are emptied and the first one gets the focus, so the user types both
    // again.
    newPassword.clear();
    confirmPassword.clear();
    UpdateData(false);
    Controls().SetFocus(res::kNewPasswordEdit);
}

}  // namespace qv
