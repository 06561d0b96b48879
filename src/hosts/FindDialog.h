#pragma once

#include <string>

#include "framework/Dialog.h"

namespace qv {

// "Find": the text to look for in the list. It only collects the text; the caller finds.
class FindDialog : public Dialog {
public:
    explicit FindDialog(Toolkit& toolkit);

    std::string text;  // shown when the dialog opens, taken on OK

protected:
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace qv
