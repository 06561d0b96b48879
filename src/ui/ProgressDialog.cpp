#include "ui/ProgressDialog.h"

#include "res/Resource.h"

namespace qv {

ProgressDialog::ProgressDialog(Toolkit& toolkit, std::function<bool()> finished,
                               std::function<Look()> look, std::function<void()> cancel)
    : Dialog(res::kProgressDialog, toolkit),
      finished(std::move(finished)),
      look(std::move(look)),
      cancel(std::move(cancel)) {}

bool ProgressDialog::OnInitDialog() {
    ShowLook();
    return true;
}

void ProgressDialog::ShowLook() {
    Look now = look();
    Controls().SetText(res::kProgressText, now.text);
    Controls().SetPosition(res::kProgressBar, now.position);
}

void ProgressDialog::OnShown() {
    // The window paints, and whatever is queued for it runs, before the work is looked at:
    // even work that ends at once shows the dialog for a moment.
    UI().WaitUntil([] { return false; }, 1);
    while (IsOpen()) {
        ShowLook();
        if (finished()) {
            EndDialog(res::kIdOk);
            return;
        }
        if (UI().QuitRequested()) {
            OnCancel();
            return;
        }
        UI().WaitUntil([this] { return finished() || !IsOpen(); }, kProgressLookMilliseconds);
    }
}

void ProgressDialog::OnCancel() {
    if (!cancelled) {
        cancelled = true;
        cancel();
    }
    Dialog::OnCancel();
}

}  // namespace qv
