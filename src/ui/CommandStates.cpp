/*
 * Turns a CommandState into enabled flags and labels for the form's buttons, reading nothing else.
 */
#include "ui/CommandStates.h"

#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {

void ShowCommandStates(ControlSet& form, const CommandState& state) {
    form.Enable(res::kAddButton, !state.viewingLog);
    form.Enable(res::kRemoveButton, !state.viewingLog);
    // In the log, Save stays enabled even with nothing pending: viewingLog true and pendingChange
    // false still enable it.
    form.Enable(res::kSaveButton, state.viewingLog || state.pendingChange);
    form.SetText(res::kViewLogButton,
                 std::string(state.viewingLog ? text::kCloseLogButton : text::kViewLogButton));
    form.SetText(res::kSaveButton,
                 std::string(state.viewingLog ? text::kSaveDecryptedLogButton : text::kSaveButton));
}

}  // namespace qv
