#pragma once

#include <string>

#include "framework/Dialog.h"
#include "res/Resource.h"

namespace qv {

// "Information": an entry's IP address, URL and description, which wraps and scrolls.
// "Change Description" ends it with kChangeDescription; Esc and the close box end it with
// Cancel, as on every desktop.
class InformationDialog : public Dialog {
public:
    static constexpr int kChangeDescription = res::kChangeDescriptionButton;

    explicit InformationDialog(Toolkit& toolkit);

    std::string description;
    std::string ipAddress;
    std::string url;
    int keepHidden = 0;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace qv
