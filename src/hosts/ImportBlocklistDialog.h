#pragma once

#include <string>

#include "framework/Dialog.h"

namespace qv {

// "Import Blocklist": the file path or web address of a blocklist, typed or picked with
// Browse. It only collects the source; the caller imports.
class ImportBlocklistDialog : public Dialog {
public:
    explicit ImportBlocklistDialog(Toolkit& toolkit);

    std::string source;  // shown when the dialog opens, taken on OK without surrounding blanks

protected:
    void OnOK() override;
    void OnCommand(int id) override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace qv
