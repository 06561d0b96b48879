// The form's command buttons come from the state alone: every combination of a pending
// change and the log view, from the form as it starts and from the opposite of each state.
#include <gtest/gtest.h>

#include <string>

#include "framework/ControlSet.h"
#include "framework/Template.h"
#include "res/Resource.h"
#include "ui/CommandStates.h"

namespace qv {
namespace {

struct Case {
    const char* name;
    CommandState state;
    bool addRemove;
    bool save;
    const char* viewLogLabel;
    const char* saveLabel;
};

const Case kCases[] = {
    {"Restrictions",
     {false, false},
     true,
     false,
     "&View Log File",
     "&Save Changes And Refresh Files"},
    {"PendingChange",
     {true, false},
     true,
     true,
     "&View Log File",
     "&Save Changes And Refresh Files"},
    {"Log", {false, true}, false, true, "Close Log File", "Save Decrypted Log File"},
    {"LogWithPendingChange",
     {true, true},
     false,
     true,
     "Close Log File",
     "Save Decrypted Log File"},
};

class CommandStates : public ::testing::TestWithParam<Case> {};

TEST_P(CommandStates, ButtonsFollowTheStateWhateverCameBefore) {
    const Case& c = GetParam();
    const DialogTemplate* form = FindDialogTemplate(res::kMainForm);
    ASSERT_NE(form, nullptr);
    for (const Case& before : kCases) {
        SCOPED_TRACE(before.name);
        ControlSet controls(*form);
        ShowCommandStates(controls, before.state);
        ShowCommandStates(controls, c.state);
        EXPECT_EQ(controls.Enabled(res::kAddButton), c.addRemove);
        EXPECT_EQ(controls.Enabled(res::kRemoveButton), c.addRemove);
        EXPECT_EQ(controls.Enabled(res::kSaveButton), c.save);
        EXPECT_TRUE(controls.Enabled(res::kViewLogButton));
        EXPECT_EQ(controls.Text(res::kViewLogButton), c.viewLogLabel);
        EXPECT_EQ(controls.Text(res::kSaveButton), c.saveLabel);
    }
}

INSTANTIATE_TEST_SUITE_P(Form, CommandStates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The form's own template starts as the state with nothing pending and no log shown.
TEST(CommandStatesTemplate, StartingStateIsTheTemplates) {
    const DialogTemplate* form = FindDialogTemplate(res::kMainForm);
    ASSERT_NE(form, nullptr);
    ControlSet fromTemplate(*form);
    ControlSet derived(*form);
    ShowCommandStates(derived, {});
    for (int id : {res::kAddButton, res::kRemoveButton, res::kViewLogButton}) {
        EXPECT_EQ(derived.Enabled(id), fromTemplate.Enabled(id)) << id;
        EXPECT_EQ(derived.Text(id), fromTemplate.Text(id)) << id;
    }
    EXPECT_EQ(derived.Text(res::kSaveButton), fromTemplate.Text(res::kSaveButton));
}

}  // namespace
}  // namespace qv
