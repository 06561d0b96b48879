/*
 * Find and Find Again for the list: the text asked for is kept in lastFindText, and each search
 * starts after the selection, then selects the match or tells the user none was found.
 */
#include "hosts/CListFind.h"

#include "framework/ListSearch.h"
#include "hosts/FindDialog.h"
#include "texts/Texts.h"

namespace qv {

void CListFind::OnFind() {
    FindDialog dialog(ui);
    dialog.text = lastFindText;
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    // Stored before FindNext, which reads the text from lastFindText; a cancelled dialog leaves
    // the earlier text in place.
    lastFindText = dialog.text;
    FindNext();
}

void CListFind::OnFindNext() {
    if (lastFindText.empty()) {
        OnFind();
        return;
    }
    FindNext();
}

void CListFind::FindNext() {
    const int line = FindLineContaining(list, lastFindText, LineAfterSelection(list));
    if (line == kNoLine) {
        ui.MessageBox(text::CannotFind(lastFindText), std::string(), kMbOk | kMbIconInformation);
        return;
    }
    list.Select(line);
    form.SetFocus(listId);
}

}  // namespace qv
