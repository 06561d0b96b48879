#include "hosts/FindDialog.h"

#include "res/Resource.h"

namespace qv {

FindDialog::FindDialog(Toolkit& toolkit) : Dialog(res::kFindDialog, toolkit) {}

void FindDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(res::kFindEdit, text);
}

void FindDialog::OnOK() {
    UpdateData(true);
    // Every line contains the empty text: there is nothing to find, so OK waits for one.
    if (text.empty()) {
        Controls().SetFocus(res::kFindEdit);
        return;
    }
    Dialog::OnOK();
}

}  // namespace qv
