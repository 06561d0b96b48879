#pragma once

#include "framework/ControlSet.h"

namespace qv {

// What the form's command buttons depend on.
struct CommandState {
    bool pendingChange = false;  // a change of the list waits for a save
    bool viewingLog = false;     // the list shows the activity log
};

// Sets the form's command buttons from the state alone, the one place that knows them: Add
// and Remove only while the list shows the restrictions; Save while a change waits or the
// log is shown (where it saves a plain copy of the log); the labels of View Log and Save
// for the list shown.
void ShowCommandStates(ControlSet& form, const CommandState& state);

}  // namespace qv
