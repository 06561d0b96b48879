// Which runs count as working on the machine's own files, and who may manage them.
#include <gtest/gtest.h>

#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/Platform.h"
#include "platform/Rights.h"
#ifdef _WIN32
#include "platform/win32/Win32Rights.h"
#endif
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

#ifdef _WIN32
bool Elevated(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

// Whether the token's group list holds Administrators enabled (not only for denying).
bool EnabledAdministratorInGroups(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
        ADD_FAILURE() << "no group list";
        return false;
    }
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        const auto* sid = static_cast<const SID*>(group.Sid);
        if (sid->SubAuthorityCount == 2 && sid->SubAuthority[0] == SECURITY_BUILTIN_DOMAIN_RID &&
            sid->SubAuthority[1] == DOMAIN_ALIAS_RID_ADMINS) {
            return (group.Attributes & SE_GROUP_ENABLED) != 0 &&
                   (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0;
        }
    }
    return false;
}

// The process's own token, and the other half of its pair under UAC (the filtered token of
// an elevated process, the full one of a filtered process), where there is one: each may
// manage the hosts file when elevated, or else as an enabled member of Administrators.
TEST(MachineRights, ElevatedOrAnEnabledAdministratorMay) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token));
    const bool processMay = Elevated(token) || EnabledAdministratorInGroups(token);
    EXPECT_EQ(TokenIsAdministrator(token), processMay);
    EXPECT_EQ(CanManageRealHostsFile(), processMay);
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)) {
        EXPECT_NE(Elevated(linked.LinkedToken), Elevated(token)) << "a pair is one of each";
        EXPECT_EQ(TokenIsAdministrator(linked.LinkedToken),
                  Elevated(linked.LinkedToken) || EnabledAdministratorInGroups(linked.LinkedToken));
        CloseHandle(linked.LinkedToken);
    }
    CloseHandle(token);
}
#endif

}  // namespace
}  // namespace qv
