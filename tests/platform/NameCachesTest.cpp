// Which of the system's name caches are cleared, and how.
#include <gtest/gtest.h>

#include "platform/NameCaches.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/ProcessRunner.h"
#include "support/TempRoot.h"
#endif

namespace qv {
namespace {

// A sandbox root's hosts file is read by no resolver: nothing is cleared for it.
TEST(NameCaches, ASandboxClearsNothing) {
    EXPECT_TRUE(CreateNameCaches(false)->ClearAll().empty());
}

#ifdef _WIN32
// The DNS Client's clearing call is found in dnsapi.dll at run time.
TEST(NameCaches, TheDnsClientsCallIsFound) {
    std::vector<NameCacheClearing> done = CreateNameCaches(true)->ClearAll();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].cache, "DNS Client");
    EXPECT_NE(done[0].result, NameCacheClearing::Result::NotStarted) << done[0].code;
}
#else

// A Unix socket that listens while it is open.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
    }
    ~ListeningSocket() { Close(); }
    void Close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

private:
    int fd = -1;
};

TEST(NameCaches, ASocketCountsOnlyWhileSomethingListens) {
    test::TempRoot root;
    const std::string path = (root / "socket").string();
    EXPECT_FALSE(SocketListening(path));
    ListeningSocket socket(path);
    EXPECT_TRUE(SocketListening(path));
    // A daemon that takes no connections (hung, or slow) does not block the question.
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(SocketListening(path)) << i;
    }
    socket.Close();  // the file stays behind, as when a daemon stops
    EXPECT_FALSE(SocketListening(path));
    EXPECT_FALSE(SocketListening((root / "plain-file").string()));
}

// Records what it was asked to run and answers what the test set.
struct FakeRunner : ProcessRunner {
    ProcessOutcome Run(const std::string& path, const std::vector<std::string>& arguments,
                       int limit) override {
        std::string call = path;
        for (const std::string& argument : arguments) {
            call += " " + argument;
        }
        calls.push_back(call + " [" + std::to_string(limit) + "]");
        ProcessOutcome outcome =
            answers.empty() ? ProcessOutcome{0, false, true, 0} : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        return outcome;
    }
    std::vector<std::string> calls;
    std::vector<ProcessOutcome> answers;
};

// Only the caches whose sockets listen are cleared, each with its command and the limit;
// how the command ended says what came of it.
TEST(NameCaches, RunsTheCommandsOfTheRunningCachesOnly) {
    test::TempRoot root;
    std::vector<PosixNameCache> caches = StandardPosixNameCaches();
    ASSERT_EQ(caches.size(), 2u);
    EXPECT_EQ(caches[0].program, "/usr/bin/resolvectl");
    EXPECT_EQ(caches[1].program, "/usr/sbin/nscd");
    caches[0].socketPath = (root / "resolve").string();
    caches[1].socketPath = (root / "nscd").string();
    FakeRunner runner;
    auto nameCaches = CreatePosixNameCaches(runner, caches);
    using Result = NameCacheClearing::Result;

    EXPECT_TRUE(nameCaches->ClearAll().empty());
    EXPECT_TRUE(runner.calls.empty());

    ListeningSocket nscd(caches[1].socketPath);
    std::vector<NameCacheClearing> done = nameCaches->ClearAll();
    EXPECT_EQ(runner.calls, (std::vector<std::string>{"/usr/sbin/nscd --invalidate=hosts [2000]"}));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].cache, "nscd");
    EXPECT_EQ(done[0].result, Result::Cleared);

    ListeningSocket resolved(caches[0].socketPath);
    struct Case {
        ProcessOutcome outcome;
        Result result;
        int code;
    };
    const Case cases[] = {
        {{0, false, true, 0}, Result::Cleared, 0},  {{0, false, true, 1}, Result::Failed, 1},
        {{0, false, false, 0}, Result::Failed, -1},  // killed by a signal
        {{0, true, false, 0}, Result::TimedOut, 0}, {{2, false, false, 0}, Result::NotStarted, 2},
    };
    for (const Case& c : cases) {
        runner.calls.clear();
        runner.answers = {c.outcome, {0, false, true, 0}};
        done = nameCaches->ClearAll();
        EXPECT_EQ(runner.calls,
                  (std::vector<std::string>{"/usr/bin/resolvectl flush-caches [2000]",
                                            "/usr/sbin/nscd --invalidate=hosts [2000]"}));
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[0].cache, "systemd-resolved");
        EXPECT_EQ(done[0].result, c.result);
        EXPECT_EQ(done[0].code, c.code);
        // One cache's failure does not keep the next from being cleared.
        EXPECT_EQ(done[1].result, Result::Cleared);
    }
}

// The clearing commands are where the system puts them, and they run: each one installed
// here is asked for its version through the real runner.
TEST(NameCaches, TheRealCommandsAreFoundWhenInstalled) {
    auto runner = CreateProcessRunner();
    int installed = 0;
    for (const PosixNameCache& cache : StandardPosixNameCaches()) {
        if (::access(cache.program.c_str(), X_OK) != 0) {
            continue;
        }
        ++installed;
        ProcessOutcome outcome =
            runner->Run(cache.program, {"--version"}, kNameCacheLimitMilliseconds);
        EXPECT_TRUE(outcome.Succeeded()) << cache.program << ": start error " << outcome.startError
                                         << ", status " << outcome.exitStatus;
    }
    if (installed == 0) {
        GTEST_SKIP() << "neither /usr/bin/resolvectl nor /usr/sbin/nscd is installed here";
    }
}
#endif

}  // namespace
}  // namespace qv
