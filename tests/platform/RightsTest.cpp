// Which runs count as working on the machine's own files, and who may manage them.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/Platform.h"
#include "support/TempRoot.h"

namespace qv {
namespace {

struct MachineCase {
    const char* root;
    char separator;
    bool machine;
};

TEST(MachinePaths, OnlyNoRootOrTheFileSystemRootIsTheMachine) {
    test::TempRoot sandbox;
    const MachineCase cases[] = {
        {"", '\\', true},   // Windows without a root
        {"/", '/', true},   // Linux without QUORVEX_ROOT
        {"//", '/', true},  // the same folder
        {"/tmp/sandbox", '/', false},
        {"C:\\sandbox", '\\', false},
        {"relative", '/', false},
    };
    for (const MachineCase& c : cases) {
        EXPECT_EQ(PathMap(c.root, c.separator).IsMachine(), c.machine) << c.root;
    }
    EXPECT_FALSE(PathMap::ForRoot(sandbox.String()).IsMachine());
}

TEST(MachinePaths, ASandboxRootNeedsNoRights) {
    test::TempRoot sandbox;
    auto platform = CreatePlatform(PathMap::ForRoot(sandbox.String()));
    EXPECT_TRUE(platform->CanManageHostsFile());
}

#ifndef _WIN32
// The answer of CanManageRealHostsFile, asked in a child process that first becomes `uid`.
int AnswerAs(uid_t uid) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(uid) != 0) {
            ::_exit(3);
        }
        ::_exit(CanManageRealHostsFile() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MachineRights, RootMayAndAnOrdinaryUserMayNot) {
    if (::geteuid() != 0) {
        // Without root this user's own answer is the only one to check.
        EXPECT_EQ(CanManageRealHostsFile(), ::access("/etc", W_OK) == 0);
        GTEST_SKIP() << "switching users needs root";
    }
    EXPECT_TRUE(CanManageRealHostsFile());
    EXPECT_EQ(AnswerAs(65534), 0) << "nobody may not manage /etc/hosts";
    auto machine = CreatePlatform(PathMap::ForRoot("/"));
    EXPECT_TRUE(machine->CanManageHostsFile());
}
#endif

}  // namespace
}  // namespace qv
