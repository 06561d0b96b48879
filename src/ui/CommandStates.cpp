#include "ui/CommandStates.h"

#include "res/Resource.h"

namespace qv {

void ShowCommandStates(ControlSet& form, const CommandState& state) {
    form.Enable(res::kAddButton, !state.viewingLog);
    form.Enable(res::kRemoveButton, !state.viewingLog);
    form.Enable(res::kSaveButton, state.viewingLog || state.pendingChange);
    form.SetText(res::kViewLogButton, state.viewingLog ? "Close Log File" : "&View Log File");
    form.SetText(res::kSaveButton,
                 state.viewingLog ? "Save Decrypted Log File" : "&Save Changes And Refresh Files");
}

}  // namespace qv
