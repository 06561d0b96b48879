/*
 * A dialog that holds the name field and leaves the check itself to the caller's onCheck. Check,
 * or Enter, copies the typed text into name before calling it. ShowWaiting and ShowAnswer are
 * called from inside that callback: the first locks the field and Check while the caller waits,
 * the second unlocks them and shows or hides Yes. Yes ends the dialog with kAddRestriction.
 */
#include "hosts/CheckSiteDialog.h"

namespace qv {

CheckSiteDialog::CheckSiteDialog(Toolkit& toolkit) : Dialog(res::kCheckSiteDialog, toolkit) {}

void CheckSiteDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(res::kCheckSiteEdit, name);
}

void CheckSiteDialog::OnCommand(int id) {
    if (id == res::kCheckButton) {
        // The field is read from the control first, so onCheck sees what is typed now and not the
        // last checked name.
        UpdateData(true);
        if (onCheck) {
            onCheck(*this);
        }
    } else if (id == kAddRestriction) {
        EndDialog(kAddRestriction);
    } else if (id == res::kIdOk) {
        // Enter where no default button answers it: the same as Check.
        OnCommand(res::kCheckButton);
    } else {
        Dialog::OnCommand(id);
    }
}

void CheckSiteDialog::ShowWaiting(const std::string& text) {
    Controls().SetText(res::kCheckAnswerLabel, text);
    // Hiding Yes at once means the offer from an earlier answer cannot be taken while a new name
    // is being checked.
    Controls().Show(kAddRestriction, false);
    // Close keeps the keys while the rest waits.
    Controls().SetFocus(res::kIdCancel);
    Controls().Enable(res::kCheckSiteEdit, false);
    Controls().Enable(res::kCheckButton, false);
}

void CheckSiteDialog::ShowAnswer(const std::string& text, bool askToAdd) {
    Controls().Enable(res::kCheckSiteEdit, true);
    Controls().Enable(res::kCheckButton, true);
    Controls().SetText(res::kCheckAnswerLabel, text);
    Controls().Show(kAddRestriction, askToAdd);
    // When Yes is offered it gets the focus, so Enter takes the offer; otherwise the name field
    // gets it, ready for another name.
    Controls().SetFocus(askToAdd ? kAddRestriction : res::kCheckSiteEdit);
}

}  // namespace qv
