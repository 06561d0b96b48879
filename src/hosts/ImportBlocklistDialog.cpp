#include "hosts/ImportBlocklistDialog.h"

#include <optional>

#include "platform/Text.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {

ImportBlocklistDialog::ImportBlocklistDialog(Toolkit& toolkit)
    : Dialog(res::kImportBlocklistDialog, toolkit) {}

void ImportBlocklistDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(res::kImportSourceEdit, source);
}

void ImportBlocklistDialog::OnCommand(int id) {
    if (id != res::kImportBrowseButton) {
        Dialog::OnCommand(id);
        return;
    }
    std::optional<std::string> picked =
        UI().AskOpenFileName(std::string(text::kImportBrowseCaption));
    if (picked) {
        Controls().SetText(res::kImportSourceEdit, *picked);
    }
    Controls().SetFocus(res::kImportSourceEdit);
}

void ImportBlocklistDialog::OnOK() {
    UpdateData(true);
    source = std::string(TrimBlanks(source));
    // Without a source there is nothing to import: OK waits for one.
    if (source.empty()) {
        Controls().SetFocus(res::kImportSourceEdit);
        return;
    }
    // The base takes the field from the control again: it shows the trimmed text first.
    UpdateData(false);
    Dialog::OnOK();
}

}  // namespace qv
