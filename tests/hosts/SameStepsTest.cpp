// The steps of tests/domain/SameStepsCase.h through the headless window: the same saved hosts
// file as the domain alone makes (quorvex_domain_tests).
#include "support/AppFixture.h"

#include <algorithm>

#include "domain/FileScrambler.h"
#include "domain/HostsDocument.h"
#include "domain/SameStepsCase.h"
#include "res/Resource.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
namespace same = test::same_steps;

class SameStepsThroughTheWindow : public AppFixture {};

TEST_F(SameStepsThroughTheWindow, SavesTheHostsFileTheDomainSaves) {
    WriteHosts(same::kHostsBefore);
    InstallSettings(same::kHiddenSettings);
    Start();
    View().passwords.Unlock();  // the password gate has tests of its own
    EXPECT_EQ(ListLines(), same::kListAfterLoad);
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), same::kHostsBefore);
    for (const std::string& url : same::kAdded) {
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, url), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
    }
    std::vector<std::string> lines = ListLines();
    auto removed = std::find(lines.begin(), lines.end(), same::kRemoved);
    ASSERT_NE(removed, lines.end());
    View().restrictionList.Select(static_cast<int>(removed - lines.begin()));
    View().Click(res::kRemoveButton);
    View().Click(res::kSaveButton);
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_EQ(Hosts(), Text(same::kHostsAfter));
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), same::kHostsBefore);
    std::string settings = ReadSystem(kIni);

    // The end of the run scrambles the log and the settings: the log holds the entries of
    // these steps, the settings are as they were.
    Stop();
    std::string log = ReadSystem(same::kScrambledLogPath);
    FileScrambler::Scramble(log);
    // The window dates every entry: the times are checked and taken off.
    log = test::WithoutLogTimes(log);
    // The window also makes the record of the hosts file as it found it, and says so.
    std::string expected = same::LogAfter();
    const std::string normalised = same::kLogEntries[1];
    expected.insert(
        expected.find(normalised) + normalised.size(),
        "No record of the last save was found; one is made from the host file as it is\n");
    EXPECT_EQ(log, Text(expected)) << ::testing::PrintToString(log);
    std::string scrambledSettings = ReadSystem(same::kScrambledSettingsPath);
    FileScrambler::Scramble(scrambledSettings);
    EXPECT_EQ(scrambledSettings, settings);
    EXPECT_FALSE(ExistsSystem(kIni));
    EXPECT_FALSE(ExistsSystem(kLog));
}

}  // namespace
}  // namespace qv
