#pragma once

#include <functional>
#include <string>

#include "framework/Dialog.h"
#include "res/Resource.h"

namespace qv {

// "Check a Site": a name, the Check button and the answer. When the answer asks whether to
// add a restriction, Yes ends the dialog with kAddRestriction. The check itself is the
// caller's (onCheck).
class CheckSiteDialog : public Dialog {
public:
    static constexpr int kAddRestriction = res::kCheckAddButton;

    explicit CheckSiteDialog(Toolkit& toolkit);

    std::string name;  // the name field, taken when Check is pressed
    std::function<void(CheckSiteDialog&)> onCheck;

    // While the answer is awaited: the text, and the name and Check disabled.
    void ShowWaiting(const std::string& text);
    // The answer; `askToAdd` offers Yes.
    void ShowAnswer(const std::string& text, bool askToAdd);

protected:
    void OnCommand(int id) override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace qv
