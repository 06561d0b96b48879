// A run without the rights to manage the hosts file: one message before anything else, then
// the end, with no file touched and no single-instance block taken.
#include <filesystem>
#include <map>

#include "app/CommandLine.h"
#include "support/AppFixture.h"

namespace qv {
namespace {

using test::AppFixture;

class WithoutRights : public AppFixture {
protected:
    // Every file under the root with its bytes.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path())) {
            out[entry.path().string()] =
                entry.is_regular_file() ? test::ReadBytes(entry.path()) : std::string("<dir>");
        }
        return out;
    }
};

TEST_F(WithoutRights, SaysSoOnceAndEndsWithoutTouchingAFile) {
    // An installed program with settings, a scrambled log and a hosts file to normalise:
    // anything the start-up would do shows in the files.
    InstallSettings();
    WriteHosts("# a comment first: the start-up would rewrite this file\n0.0.0.0 a.example\n");
    auto before = Snapshot();
    testPlatform.rights = false;

    InProcessInstanceGuard instanceGuard(registry);
    CQuorvexApp program(ui, testPlatform, instanceGuard);
    EXPECT_EQ(program.Run(), CQuorvexApp::kExitWithoutRights);

    EXPECT_EQ(Shown(), std::vector<std::string>{Message(NoRightsText(), "", kMbOk | kMbIconStop)});
    EXPECT_EQ(program.View(), nullptr);
    EXPECT_FALSE(registry);  // no block taken: a copy with the rights may start right after
    EXPECT_FALSE(ui.mainVisible);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(WithoutRights, TheMessageTellsHowToStartWithRightsOrOnARoot) {
    std::string text = NoRightsText();
    for (const char* part : {"administrator rights", "--root DIR", "etc"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

TEST_F(WithoutRights, WithTheRightsTheStartUpRunsAsBefore) {
    InstallSettings();
    WriteHosts("0.0.0.0 a.example\n");
    testPlatform.rights = true;
    Start();  // checks the disclaimer comes first
    EXPECT_EQ(Shown(), std::vector<std::string>{"main window shown"});
    EXPECT_TRUE(registry);
}

}  // namespace
}  // namespace qv
