/*
 * Fills the dialog's list with the lines of one text resource, chosen by viewerSelector: 1 picks
 * the source text, 2 the help text, and any other value only shows a message. SplitTextLines
 * returns views that borrow from the resource string, so that string must stay alive while they
 * are appended.
 */
#include "ui/SourceDialog.h"

#include "framework/MessageBoxes.h"
#include "framework/Resources.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {

// Splits on '\n' and drops one '\r' just before it or at the very end; e.g. "a\r\nb\n" gives "a",
// "b", "\n\n" gives two empty lines, and empty text gives none.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t lf = text.find('\n', from);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        size_t lineEnd = end;
        if (lineEnd > from && text[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        lines.push_back(text.substr(from, lineEnd - from));
        from = end + 1;
    }
    return lines;
}

SourceDialog::SourceDialog(Toolkit& toolkit)
    : Dialog(res::kSourceDialog, toolkit),
      findText([](int id) { return FindResource(rt::kText, id); }) {}

bool SourceDialog::OnInitDialog() {
    Dialog::OnInitDialog();

    int resource = 0;
    if (viewerSelector == 1) {
        resource = res::kSourceText;
    } else if (viewerSelector == 2) {
        resource = res::kHelpText;
    } else {
        MessageBox(std::string(text::kSourceNotGiven), std::string(), kMbOk);
        return false;  // the dialog stays open, empty, with no focus set for it
    }

    // A missing lookup and a missing resource both end in the same message, yet the dialog still
    // reports success.
    const std::string* text = findText ? findText(resource) : nullptr;
    if (text == nullptr) {
        MessageBox(std::string(text::kSourceNotOpened), std::string(), kMbOk);
        return true;
    }
    // Without the list control nothing is shown and initialisation still succeeds.
    if (ListModel* list = Controls().List(res::kSourceList)) {
        list->BeginBatch();
        for (std::string_view line : SplitTextLines(*text)) {
            list->Append(line);
        }
        list->EndBatch();
    }
    return true;
}

}  // namespace qv
