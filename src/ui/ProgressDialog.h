#pragma once

#include <functional>
#include <string>

#include "framework/Dialog.h"

namespace qv {

// How long the progress dialog waits between two looks at the work.
inline constexpr int kProgressLookMilliseconds = 100;

// The progress of work that runs on another thread: a text of two lines, a bar and Cancel.
// Once shown it waits for the work, keeping the windows working, and shows how far it got;
// it ends with OK when the work has finished, or with Cancel, after telling the work to stop,
// when the user cancels.
class ProgressDialog : public Dialog {
public:
    struct Look {
        std::string text;  // what is done, and how far it got
        int position = 0;  // 0..kProgressRange, or kProgressBusy
    };

    ProgressDialog(Toolkit& toolkit, std::function<bool()> finished, std::function<Look()> look,
                   std::function<void()> cancel);

    // The user cancelled (the work was told to stop).
    bool Cancelled() const { return cancelled; }

protected:
    bool OnInitDialog() override;
    void OnShown() override;
    void OnCancel() override;

private:
    void ShowLook();

    std::function<bool()> finished;
    std::function<Look()> look;
    std::function<void()> cancel;
    bool cancelled = false;
};

}  // namespace qv
