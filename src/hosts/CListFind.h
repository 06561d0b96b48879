#pragma once

#include <string>

#include "framework/ControlSet.h"
#include "framework/ListModel.h"
#include "framework/Toolkit.h"

namespace qv {

// Find in the list: the restrictions by site name, or the log's lines while the log is shown
// (the list's search part says which). The last text looked for stays for Find Again.
class CListFind {
public:
    CListFind(Toolkit& ui, ControlSet& form, ListModel& list, int listId)
        : ui(ui), form(form), list(list), listId(listId) {}

    // Asks for the text (the last one offered again), then finds it.
    void OnFind();
    // Finds the last text again; with none yet, it is asked for as by OnFind.
    void OnFindNext();

    std::string lastFindText;

private:
    // The next line after the selection that holds lastFindText, going round once; it is
    // selected (and so scrolled into view), or the user is told there is none.
    void FindNext();

    Toolkit& ui;
    ControlSet& form;
    ListModel& list;
    int listId;
};

}  // namespace qv
