/*
 * Shows the IP address, URL and description that the caller set, as label text, when the dialog
 * opens. Only the keep-hidden tick is exchanged with a control. Change Description ends the dialog
 * with its own code, and every other command goes to the base.
 */
#include "hosts/InformationDialog.h"

#include "res/Resource.h"

namespace qv {

InformationDialog::InformationDialog(Toolkit& toolkit) : Dialog(res::kInformationDialog, toolkit) {}

void InformationDialog::DoDataExchange(DataExchange& dx) {
    dx.Check(res::kKeepHiddenCheck, keepHidden);
}

void InformationDialog::OnCommand(int id) {
    if (id == kChangeDescription) {
        EndDialog(kChangeDescription);
        return;
    }
    Dialog::OnCommand(id);
}

bool InformationDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    Controls().SetText(res::kInfoIpLabel, ipAddress);
    Controls().SetText(res::kInfoUrlLabel, url);
    Controls().SetText(res::kInfoDescriptionLabel, description);
    return true;
}

}  // namespace qv
