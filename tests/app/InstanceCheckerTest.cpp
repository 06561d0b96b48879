// The single-instance guard: its sequence against a fake set of blocks, then this build's
// real blocks (a named file mapping on Windows, an abstract Unix socket on Linux).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CInstanceChecker.h"
#include "app/CQuorvexApp.h"
#include "framework/headless/HeadlessToolkit.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "res/Resource.h"
#include "support/TempRoot.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#endif

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Blocks in memory: one name, one stored window, and switches for every failure.
class FakeBlocks : public InstanceBlocks {
public:
    class Block : public InstanceBlock {
    public:
        Block(FakeBlocks& world, bool own) : world(world), own(own) { ++world.handles; }
        ~Block() override {
            --world.handles;
            if (own) {
                world.exists = false;
            }
        }
        bool StoreWindow(uintptr_t window) override {
            world.calls.push_back("store " + std::to_string(window));
            if (!world.writable) {
                return false;
            }
            world.stored = window;
            return true;
        }
        std::optional<uintptr_t> ActivateWindow() override {
            world.calls.push_back("activate");
            if (!world.readable) {
                return std::nullopt;
            }
            return world.stored;
        }
        int ActivationHandle() const override { return 7; }
        int AnswerRequests(const std::function<void()>& activate) override {
            world.calls.push_back("answer");
            if (activate) {
                activate();
            }
            return 1;
        }

    private:
        FakeBlocks& world;
        bool own;
    };

    std::unique_ptr<InstanceBlock> Open(const std::string& name) override {
        calls.push_back("open " + name);
        return exists ? std::make_unique<Block>(*this, false) : nullptr;
    }
    std::unique_ptr<InstanceBlock> Create(const std::string& name) override {
        calls.push_back("create " + name);
        if (!creatable) {
            return nullptr;
        }
        exists = true;
        return std::make_unique<Block>(*this, true);
    }

    bool exists = false;
    bool creatable = true;
    bool writable = true;
    bool readable = true;
    uintptr_t stored = 0;
    int handles = 0;  // open handles to the block
    Lines calls;
};

const char* const kName = "CInstanceChecker_MMF_Quorvex";

class InstanceChecker : public ::testing::Test {
protected:
    void TearDown() override {
        instanceBlockHandle.reset();
        CInstanceChecker::SetActivationHandler(nullptr);
    }
    FakeBlocks blocks;
};

TEST_F(InstanceChecker, MappingNameCarriesTheApplicationTitle) {
    EXPECT_EQ(CInstanceChecker::MappingName(), kName);
}

TEST_F(InstanceChecker, NoRunningCopyMeansNothingToActivate) {
    CInstanceChecker checker(blocks);
    EXPECT_FALSE(checker.FindRunningInstance());
    checker.ActivateRunningInstance();
    EXPECT_EQ(checker.ActivatedWindow(), std::nullopt);
    EXPECT_EQ(blocks.calls, Lines{std::string("open ") + kName});
}

TEST_F(InstanceChecker, ActivationReadsTheWindowAndLetsGoOfTheBlock) {
    blocks.exists = true;
    blocks.stored = 0x1234;
    CInstanceChecker checker(blocks);
    EXPECT_TRUE(checker.FindRunningInstance());
    EXPECT_EQ(blocks.handles, 1);
    checker.ActivateRunningInstance();
    EXPECT_EQ(checker.ActivatedWindow(), std::optional<uintptr_t>(0x1234));
    EXPECT_EQ(blocks.handles, 0);
    checker.ActivateRunningInstance();  // the block is gone: nothing more happens
    EXPECT_EQ(checker.ActivatedWindow(), std::nullopt);
    EXPECT_EQ(blocks.calls, (Lines{std::string("open ") + kName, "activate"}));
}

TEST_F(InstanceChecker, UnreadableBlockIsClosedAndGivesNoWindow) {
    blocks.exists = true;
    blocks.readable = false;
    CInstanceChecker checker(blocks);
    ASSERT_TRUE(checker.FindRunningInstance());
    checker.ActivateRunningInstance();
    EXPECT_EQ(checker.ActivatedWindow(), std::nullopt);
    EXPECT_EQ(blocks.handles, 0);
}

TEST_F(InstanceChecker, DestroyingTheCheckerClosesAFoundBlock) {
    blocks.exists = true;
    {
        CInstanceChecker checker(blocks);
        ASSERT_TRUE(checker.FindRunningInstance());
        EXPECT_EQ(blocks.handles, 1);
    }
    EXPECT_EQ(blocks.handles, 0);
    EXPECT_TRUE(blocks.exists);  // only borrowed
}

struct RegisterCase {
    const char* name;
    bool exists;
    bool creatable;
    bool writable;
    bool hasMainWindow;
    bool registered;
    Lines calls;
};

const RegisterCase kRegisterCases[] = {
    {"FirstCopy",
     false,
     true,
     true,
     true,
     true,
     {"open CInstanceChecker_MMF_Quorvex", "create CInstanceChecker_MMF_Quorvex", "store 4660"}},
    {"NoMainWindowStoresZero",
     false,
     true,
     true,
     false,
     true,
     {"open CInstanceChecker_MMF_Quorvex", "create CInstanceChecker_MMF_Quorvex", "store 0"}},
    {"AnotherCopyRegistered", true, true, true, true, false, {"open CInstanceChecker_MMF_Quorvex"}},
    {"BlockCannotBeCreated",
     false,
     false,
     true,
     true,
     false,
     {"open CInstanceChecker_MMF_Quorvex", "create CInstanceChecker_MMF_Quorvex"}},
    {"BlockCannotBeWritten",
     false,
     true,
     false,
     true,
     false,
     {"open CInstanceChecker_MMF_Quorvex", "create CInstanceChecker_MMF_Quorvex", "store 4660"}},
};

class InstanceCheckerRegister : public InstanceChecker,
                                public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(InstanceCheckerRegister, CreatesAndFillsTheBlockOnlyAsTheFirstCopy) {
    blocks.exists = GetParam().exists;
    blocks.creatable = GetParam().creatable;
    blocks.writable = GetParam().writable;
    CInstanceChecker::MainWindowSource window;
    if (GetParam().hasMainWindow) {
        window = [] { return uintptr_t{0x1234}; };
    }
    {
        CInstanceChecker checker(blocks, window);
        InstanceGuard& guard = checker;
        guard.RegisterThisInstance();
    }
    EXPECT_EQ(blocks.calls, GetParam().calls);
    EXPECT_EQ(instanceBlockHandle != nullptr, GetParam().registered);
    // The own block outlives the checker; a block without our window is not kept.
    EXPECT_EQ(blocks.handles, GetParam().registered ? 1 : 0);
    EXPECT_EQ(blocks.exists, GetParam().registered || GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(InstanceChecker, InstanceCheckerRegister,
                         ::testing::ValuesIn(kRegisterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstanceChecker, ActivationHookReachesTheOwnBlockOnly) {
    int activations = 0;
    CInstanceChecker::SetActivationHandler([&] { ++activations; });
    EXPECT_EQ(CInstanceChecker::ActivationHandle(), -1);
    EXPECT_EQ(CInstanceChecker::PollActivation(), 0);

    CInstanceChecker checker(blocks);
    ASSERT_TRUE(checker.RegisterThisInstance(uintptr_t{5}));
    EXPECT_EQ(CInstanceChecker::ActivationHandle(), 7);
    EXPECT_EQ(CInstanceChecker::PollActivation(), 1);
    EXPECT_EQ(activations, 1);

    instanceBlockHandle.reset();
    EXPECT_FALSE(blocks.exists);
    EXPECT_EQ(CInstanceChecker::PollActivation(), 0);
    EXPECT_EQ(activations, 1);
}

// This build's real blocks, in a sandbox of their own.
class InstanceCheckerPlatform : public ::testing::Test {
protected:
    void TearDown() override {
        instanceBlockHandle.reset();
        CInstanceChecker::SetActivationHandler(nullptr);
    }
    test::TempRoot root;
    std::unique_ptr<InstanceBlocks> blocks = CreateInstanceBlocks(PathMap::ForRoot(root.String()));
};

TEST_F(InstanceCheckerPlatform, OneCopyRegistersUntilItsBlockCloses) {
    CInstanceChecker first(*blocks);
    EXPECT_FALSE(first.FindRunningInstance());
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{0x1234}));

    {
        // Its handle to the block goes with it (on Windows a held handle keeps the block).
        CInstanceChecker second(*blocks);
        EXPECT_TRUE(second.FindRunningInstance());
        EXPECT_FALSE(second.RegisterThisInstance(uintptr_t{0x5678}));
        EXPECT_EQ(blocks->Create(CInstanceChecker::MappingName()), nullptr);
    }

    instanceBlockHandle.reset();
    CInstanceChecker third(*blocks);
    EXPECT_FALSE(third.FindRunningInstance());
    EXPECT_TRUE(third.RegisterThisInstance(uintptr_t{0x9}));
}

#ifdef _WIN32

// The block holds a handle that names no window: it is read back, nothing is activated.
TEST_F(InstanceCheckerPlatform, SecondCheckerReadsTheStoredHandle) {
    for (uintptr_t window : {uintptr_t{0x1234}, uintptr_t{0}}) {
        CInstanceChecker first(*blocks);
        ASSERT_TRUE(first.RegisterThisInstance(window));
        CInstanceChecker second(*blocks);
        ASSERT_TRUE(second.FindRunningInstance());
        second.ActivateRunningInstance();
        EXPECT_EQ(second.ActivatedWindow(), std::optional<uintptr_t>(window));
        instanceBlockHandle.reset();
        EXPECT_FALSE(second.FindRunningInstance()) << "block left after " << window;
    }
}

// The named mapping only carries the window: one made first elsewhere (here by a copy in
// another settings folder; on a real machine by anyone in the session) neither stops this
// copy nor lets a second one run beside it. What decides is the lock in the settings folder.
TEST_F(InstanceCheckerPlatform, MappingMadeFirstElsewhereNeverDecidesWhoRuns) {
    test::TempRoot otherRoot;
    auto otherBlocks = CreateInstanceBlocks(PathMap::ForRoot(otherRoot.String()));
    std::unique_ptr<InstanceBlock> elsewhere = otherBlocks->Create(CInstanceChecker::MappingName());
    ASSERT_NE(elsewhere, nullptr);

    CInstanceChecker first(*blocks);
    EXPECT_FALSE(first.FindRunningInstance());
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{0x1234}));
    CInstanceChecker second(*blocks);
    EXPECT_TRUE(second.FindRunningInstance());
    EXPECT_FALSE(second.RegisterThisInstance(uintptr_t{0x5678}));
    EXPECT_TRUE(std::filesystem::exists(root / "var/lib/quorvex/Quorvex.lock"));
}

#else

TEST_F(InstanceCheckerPlatform, SandboxesDoNotMeet) {
    test::TempRoot otherRoot;
    auto otherBlocks = CreateInstanceBlocks(PathMap::ForRoot(otherRoot.String()));
    CInstanceChecker first(*blocks);
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{1}));
    CInstanceChecker other(*otherBlocks);
    EXPECT_FALSE(other.FindRunningInstance());
    // The same root, spelt another way, is the same sandbox.
    auto sameBlocks = CreateInstanceBlocks(PathMap::ForRoot(root.String() + "/./"));
    CInstanceChecker same(*sameBlocks);
    EXPECT_TRUE(same.FindRunningInstance());
}

// Answers requests on this thread while `activate` waits for the answer on another.
std::optional<uintptr_t> ActivateWhileAnswering(InstanceBlocks& blocks, int& answered) {
    CInstanceChecker later(blocks);
    if (!later.FindRunningInstance()) {
        return std::nullopt;
    }
    std::thread asking([&] { later.ActivateRunningInstance(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answered == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{CInstanceChecker::ActivationHandle(), POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            answered += CInstanceChecker::PollActivation();
        }
    }
    asking.join();
    return later.ActivatedWindow();
}

TEST_F(InstanceCheckerPlatform, RequestReachesTheRunningCopysHandler) {
    int activations = 0;
    CInstanceChecker::SetActivationHandler([&] { ++activations; });
    CInstanceChecker first(*blocks);
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{0x51}));

    // A start that only looks is answered without activating anything.
    {
        CInstanceChecker looking(*blocks);
        ASSERT_TRUE(looking.FindRunningInstance());
    }
    EXPECT_EQ(CInstanceChecker::PollActivation(), 0);
    EXPECT_EQ(activations, 0);

    int answered = 0;
    EXPECT_EQ(ActivateWhileAnswering(*blocks, answered), std::optional<uintptr_t>(0x51));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(activations, 1);
}

TEST_F(InstanceCheckerPlatform, NoWindowYetMeansNothingIsBroughtForward) {
    int activations = 0;
    CInstanceChecker::SetActivationHandler([&] { ++activations; });
    CInstanceChecker first(*blocks);
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{0}));
    int answered = 0;
    EXPECT_EQ(ActivateWhileAnswering(*blocks, answered), std::optional<uintptr_t>(0));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(activations, 0);
}

// A browser the program started must not hold the block: it would outlive a copy that died.
TEST_F(InstanceCheckerPlatform, ProgramsStartedByTheShellDoNotInheritTheBlock) {
    CInstanceChecker first(*blocks);
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{1}));
    std::filesystem::path browser = root / "browser";
    test::WriteBytes(browser, "#!/bin/sh\ntouch \"$0.started\"\nexec sleep 3 >/dev/null 2>&1\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    EXPECT_GT(CreateShell()->RunBrowser(browser.string(), "http://x", kShowNormal), 32);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(root / "browser.started") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(std::filesystem::exists(root / "browser.started"));

    instanceBlockHandle.reset();
    CInstanceChecker next(*blocks);
    EXPECT_FALSE(next.FindRunningInstance());
}

// Kills and reaps a child process however the test ends.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid(pid) {}
    ~ChildProcess() { Kill(); }
    // The child's wait status.
    int Kill() {
        int status = 0;
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }

private:
    pid_t pid;
};

// Two real processes: the child registers and serves; this process is the later start.
TEST_F(InstanceCheckerPlatform, SecondProcessActivatesTheFirstAndAKilledFirstBlocksNothing) {
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toParent[0]);
        CInstanceChecker::SetActivationHandler([&] {
            if (::write(toParent[1], "A", 1) != 1) {
                _exit(3);
            }
        });
        CInstanceChecker own(*blocks);
        if (own.FindRunningInstance() || !own.RegisterThisInstance(uintptr_t{0x77}) ||
            ::write(toParent[1], "R", 1) != 1) {
            _exit(2);
        }
        while (true) {  // the message loop, until killed
            pollfd ready{CInstanceChecker::ActivationHandle(), POLLIN, 0};
            if (::poll(&ready, 1, -1) > 0) {
                CInstanceChecker::PollActivation();
            }
        }
    }
    ChildProcess first(child);
    ::close(toParent[1]);
    char said = 0;
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    EXPECT_EQ(said, 'R');

    CInstanceChecker later(*blocks);
    EXPECT_TRUE(later.FindRunningInstance());
    later.ActivateRunningInstance();
    EXPECT_EQ(later.ActivatedWindow(), std::optional<uintptr_t>(0x77));
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    EXPECT_EQ(said, 'A');

    int status = first.Kill();
    ::close(toParent[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    CInstanceChecker next(*blocks);
    EXPECT_FALSE(next.FindRunningInstance());
    EXPECT_TRUE(next.RegisterThisInstance(uintptr_t{0x88}));
}

// The block is a lock on a file in the settings folder, which only its owner can write; in a
// folder others can write, no lock stands for a running copy and none is taken.
TEST_F(InstanceCheckerPlatform, BlockIsALockInThePrivateSettingsFolder) {
    CInstanceChecker first(*blocks);
    ASSERT_TRUE(first.RegisterThisInstance(uintptr_t{1}));
    std::filesystem::path lock = root / "var/lib/quorvex/Quorvex.lock";
    EXPECT_TRUE(std::filesystem::is_regular_file(lock));
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    instanceBlockHandle.reset();

    std::filesystem::path folder = root / "var/lib/quorvex";
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    CInstanceChecker open(*blocks);
    EXPECT_FALSE(open.RegisterThisInstance(uintptr_t{2}));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
}

// The name the bring-forward socket of this root has, as a squatter would compute it.
std::string SocketNameOf(const std::filesystem::path& root) {
    return CInstanceChecker::MappingName() + "." + std::to_string(::getuid()) + "." +
           std::filesystem::canonical(root).string();
}

// Whole program starts on one sandbox with this build's real single-instance guard.
class RealGuardStart {
public:
    explicit RealGuardStart(const std::filesystem::path& root)
        : platform(CreatePlatform(PathMap::ForRoot(root.string()))),
          blocks(CreateInstanceBlocks(PathMap::ForRoot(root.string()))),
          checker(*blocks),
          app(ui, *platform, checker) {
        platform->Passwords().SetIterationsForTests(1000);
        ui.Expect(res::kDisclaimerDialog, {HeadlessToolkit::Click(res::kIdOk)});
        ui.Expect(res::kNewPasswordDialog, {HeadlessToolkit::Escape()});
    }
    HeadlessToolkit ui;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<InstanceBlocks> blocks;
    CInstanceChecker checker;
    CQuorvexApp app;
};

// Every file under `root` with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = test::ReadBytes(entry.path());
        }
    }
    return files;
}

// With the real guard, a settings folder others can write ends the start before anything
// is shown: no block is taken there, and the program says why.
TEST_F(InstanceCheckerPlatform, FolderOthersCanWriteEndsTheStartWithItsReason) {
    std::filesystem::path folder = root / "var/lib/quorvex";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const auto before = FilesUnder(root.Path());
    RealGuardStart start(root.Path());
    EXPECT_FALSE(start.app.InitInstance());
    ASSERT_EQ(start.ui.transcript.size(), 1u);
    EXPECT_NE(start.ui.transcript[0].find("can be written by other users"), std::string::npos)
        << start.ui.transcript[0];
    EXPECT_EQ(FilesUnder(root.Path()), before);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
}

// Another user binds the name the bring-forward socket of this root's copies uses before any
// copy starts. The first copy still takes the block and runs; a second copy, a process of its
// own, finds it and ends without showing anything or touching a file.
TEST_F(InstanceCheckerPlatform, NameHeldByAnotherUserNeverLetsASecondCopyRun) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "binding the name as another user needs root";
    }
    test::WriteBytes(root / "etc/hosts", "0.0.0.0 a.example\n");
    const std::string name = SocketNameOf(root.Path());
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t squatter = ::fork();
    ASSERT_GE(squatter, 0);
    if (squatter == 0) {
        ::close(toParent[0]);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        char said = 'B';
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || fd < 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::listen(fd, 16) != 0) {
            said = 'F';
        }
        if (::write(toParent[1], &said, 1) != 1) {
            _exit(2);
        }
        while (true) {
            ::pause();
        }
    }
    ChildProcess squatting(squatter);
    ::close(toParent[1]);
    char said = 0;
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    ::close(toParent[0]);
    ASSERT_EQ(said, 'B') << "the other user could not bind " << name;

    RealGuardStart first(root.Path());
    ASSERT_TRUE(first.app.InitInstance());
    EXPECT_TRUE(first.ui.mainVisible);

    const auto before = FilesUnder(root.Path());
    pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        RealGuardStart copy(root.Path());
        bool ran = copy.app.InitInstance();
        _exit(ran ? 1 : (copy.ui.transcript.empty() ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the second copy ran; 2: it showed something";
    EXPECT_EQ(FilesUnder(root.Path()), before);

    // Checkers in this process meet the same lock.
    CInstanceChecker later(*first.blocks);
    EXPECT_TRUE(later.FindRunningInstance());
    EXPECT_FALSE(later.RegisterThisInstance(uintptr_t{0x22}));
    first.ui.CloseMainWindow();
}

#endif

}  // namespace
}  // namespace qv
