// The runner of the system's helper programs, with real short programs.
#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ProcessRunner.h"
#include "support/TempRoot.h"

namespace qv {
namespace {

constexpr int kLimit = 2000;

struct RunCase {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    int startError;
    bool exited;
    int exitStatus;
};

TEST(ProcessRunner, RunsTheProgramDirectlyAndReportsHowItEnded) {
    const RunCase cases[] = {
        {"success", "/bin/true", {}, 0, true, 0},
        {"failure", "/bin/false", {}, 0, true, 1},
        {"its own status", "/bin/sh", {"-c", "exit 7"}, 0, true, 7},
        // The words reach the program as they are: no shell splits or expands them.
        {"no shell between", "/bin/sh", {"-c", "[ \"$0\" = '*; $HOME' ]", "*; $HOME"}, 0, true, 0},
        {"ended by a signal", "/bin/sh", {"-c", "kill -TERM $$"}, 0, false, 0},
        {"missing program", "/nonexistent/program", {}, ENOENT, false, 0},
        {"not executable", "", {}, EACCES, false, 0},
        {"not a program", "", {}, ENOEXEC, false, 0},
        // A bare name is never looked up in a search path.
        {"bare name", "true", {}, ENOENT, false, 0},
    };
    // Plain text, once without and once with the right to execute it.
    test::TempRoot root;
    const std::string text = (root / "text").string();
    const std::string executableText = (root / "executable-text").string();
    test::WriteBytes(text, "\x01\x02 not a program\n");
    test::WriteBytes(executableText, "\x01\x02 not a program\n");
    ASSERT_EQ(::chmod(text.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(executableText.c_str(), 0700), 0);
    auto runner = CreateProcessRunner();
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.empty()) {
            path = c.startError == EACCES ? text : executableText;
        }
        ProcessOutcome outcome = runner->Run(path, c.arguments, kLimit);
        EXPECT_EQ(outcome.startError, c.startError);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.exited, c.exited);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        EXPECT_EQ(outcome.Succeeded(), c.startError == 0 && c.exited && c.exitStatus == 0);
    }
}

// A program that runs over its time is killed and reaped before Run returns.
TEST(ProcessRunner, KillsAndReapsAProgramThatRunsOver) {
    test::TempRoot root;
    const std::string pidFile = (root / "pid").string();
    auto runner = CreateProcessRunner();
    ProcessOutcome outcome =
        runner->Run("/bin/sh", {"-c", "echo $$ > \"$0\"; exec /bin/sleep 5", pidFile}, 300);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.exited);
    EXPECT_FALSE(outcome.Succeeded());
    std::string text = test::ReadBytes(pidFile);
    ASSERT_FALSE(text.empty());
    pid_t pid = static_cast<pid_t>(std::stol(text));
    // Reaped: it is no child of ours any more, not even a zombie.
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The program gets empty standard streams and none of our other descriptors.
TEST(ProcessRunner, TheProgramInheritsNothingOfOurs) {
    test::TempRoot root;
    int inherited = ::open((root / "open-file").string().c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(inherited, 3);
    auto runner = CreateProcessRunner();
    const std::string fd = std::to_string(inherited);
    ProcessOutcome streams = runner->Run(
        "/bin/sh",
        {"-c", "for n in 0 1 2; do [ \"$(readlink /proc/$$/fd/$n)\" = /dev/null ] || exit 1; done"},
        kLimit);
    EXPECT_TRUE(streams.Succeeded()) << streams.exitStatus;
    ProcessOutcome other =
        runner->Run("/bin/sh", {"-c", "[ ! -e /proc/$$/fd/" + fd + " ]"}, kLimit);
    EXPECT_TRUE(other.Succeeded()) << "descriptor " << fd << " was inherited";
    ::close(inherited);
}

}  // namespace
}  // namespace qv
#endif
