// The real program's command line, run as a process: a wrong command line ends with exit
// code 2 and the usage before any file is touched; --root DIR and QUORVEX_ROOT=DIR work on
// the same files; a normal user on the machine's own files gets one message and the end.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TempRoot.h"

namespace {

using qv::test::ReadBytes;
using qv::test::TempRoot;
using qv::test::WriteBytes;

// Every file and folder under `dir`, by its path relative to `dir`, with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string name = std::filesystem::relative(entry.path(), dir).string();
        files[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : std::string("<dir>");
    }
    return files;
}

// The environment of a test run: offscreen, without QUORVEX_ROOT unless given.
QProcessEnvironment Environment(const std::string& quorvexRoot = std::string()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUORVEX_ROOT"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!quorvexRoot.empty()) {
        env.insert(QStringLiteral("QUORVEX_ROOT"), QString::fromStdString(quorvexRoot));
    }
    return env;
}

struct Finished {
    bool ended = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

Finished RunToEnd(QProcess& process, int ms = 20000) {
    Finished result;
    result.ended = process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit;
    if (!result.ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

QStringList Arguments(const std::vector<std::string>& args) {
    QStringList out;
    for (const std::string& arg : args) {
        out << QString::fromStdString(arg);
    }
    return out;
}

// A root with an installed program's files: a hosts file to normalise and a settings folder.
void SeedRoot(const TempRoot& root) {
    WriteBytes(root / "etc/hosts",
               "# notes first: a start-up would rewrite this\n0.0.0.0 a.example\n");
    WriteBytes(root / "var/lib/quorvex/Quorvex.ini", "[Main]\nInstalled=1\nReqPass=0\nSet=0\n");
}

struct WrongCase {
    const char* what;
    std::vector<std::string> args;  // "ROOT" stands for the test's root
    std::string message;
};

TEST(CommandLineProcess, AWrongCommandLineExits2WithTheUsageAndTouchesNothing) {
    const WrongCase cases[] = {
        {"unknown option", {"--bogus"}, "unknown option --bogus"},
        {"unknown option after a root", {"--root", "ROOT", "--bogus"}, "unknown option --bogus"},
        {"unknown option after help", {"--help", "-bogus"}, "unknown option -bogus"},
        {"root without a folder", {"--root"}, "option --root needs a folder: --root DIR"},
        {"Qt option without its value", {"-platform"}, "option -platform needs a value"},
    };
    for (const WrongCase& c : cases) {
        TempRoot root;
        SeedRoot(root);
        auto before = Snapshot(root.Path());
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            if (arg == "ROOT") {
                arg = root.String();
            }
        }
        QProcess process;
        process.setProcessEnvironment(Environment(root.String()));
        process.start(QStringLiteral(QUORVEX_PROGRAM), Arguments(args));
        Finished run = RunToEnd(process);
        ASSERT_TRUE(run.ended) << c.what;
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, "quorvex: " + c.message + "\n\n" + qv::UsageText()) << c.what;
        EXPECT_EQ(Snapshot(root.Path()), before) << c.what;
    }
}

TEST(CommandLineProcess, HelpAndVersionNeedNoDisplayAndTouchNothing) {
    TempRoot root;
    SeedRoot(root);
    auto before = Snapshot(root.Path());
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        QProcessEnvironment env = Environment(root.String());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVEX_PROGRAM), {QString::fromLatin1(option)});
        Finished run = RunToEnd(process);
        ASSERT_TRUE(run.ended) << option;
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.err, "") << option;
        EXPECT_EQ(run.out, std::string(option) == "--help" ? qv::UsageText() : qv::VersionText());
    }
    EXPECT_EQ(Snapshot(root.Path()), before);
}

// The driver program (the real start-up with a scripted user) until its window is shown, then
// ended as the desktop ends it.
Finished RunDriverToReady(const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVEX_TEST_DRIVER), args);
    QByteArray out;
    for (int waited = 0; waited < 200 && !out.contains("ready\n"); ++waited) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning) {
            break;
        }
    }
    if (process.state() == QProcess::Running) {
        process.terminate();  // SIGTERM: the teardown scrambles the settings and the log
    }
    Finished run = RunToEnd(process);
    run.out = out.toStdString() + run.out;
    return run;
}

TEST(CommandLineProcess, RootOptionAndEnvironmentGiveTheSameFiles) {
    TempRoot byOption;
    TempRoot byEnvironment;
    TempRoot overruled;  // QUORVEX_ROOT beside --root: --root wins
    for (const TempRoot* root : {&byOption, &byEnvironment, &overruled}) {
        SeedRoot(*root);
    }
    auto untouched = Snapshot(overruled.Path());

    // Qt's own options still work beside the program's: the display comes from -platform.
    QProcessEnvironment withoutPlatform = Environment(overruled.String());
    withoutPlatform.remove(QStringLiteral("QT_QPA_PLATFORM"));
    withoutPlatform.remove(QStringLiteral("DISPLAY"));
    withoutPlatform.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Finished option =
        RunDriverToReady({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                          QStringLiteral("--root"), QString::fromStdString(byOption.String())},
                         withoutPlatform);
    Finished environment = RunDriverToReady({}, Environment(byEnvironment.String()));
    for (const Finished* run : {&option, &environment}) {
        ASSERT_TRUE(run->ended) << run->out << run->err;
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_NE(run->out.find("ready\n"), std::string::npos) << run->out << run->err;
    }

    // The same files, and the same hosts file; the settings and the log differ only in what
    // is salted or timed, so their names are compared.
    auto a = Snapshot(byOption.Path());
    auto b = Snapshot(byEnvironment.Path());
    std::vector<std::string> namesA;
    std::vector<std::string> namesB;
    for (const auto& [name, bytes] : a) {
        namesA.push_back(name);
    }
    for (const auto& [name, bytes] : b) {
        namesB.push_back(name);
    }
    EXPECT_EQ(namesA, namesB);
    EXPECT_EQ(a["etc/hosts"], b["etc/hosts"]);
    EXPECT_EQ(a["etc/hosts"], "0.0.0.0 a.example\n");  // normalised: the run did its work
    EXPECT_EQ(a["etc/hosts.before-quorvex"], b["etc/hosts.before-quorvex"]);
    EXPECT_TRUE(a.count("var/lib/quorvex/Quorvex.cpt"));
    EXPECT_EQ(Snapshot(overruled.Path()), untouched);
}

// The driver as the user "nobody" on the machine's own files (no root): the one message,
// exit code 1, nothing else shown. Needs root to become nobody.
TEST(CommandLineProcess, ANormalUserOnTheMachinesFilesGetsOneMessageAndTheEnd) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "becoming another user needs root";
    }
    struct stat hostsBefore {};
    ASSERT_EQ(::stat("/etc/hosts", &hostsBefore), 0);
    std::string hostsBytes = ReadBytes("/etc/hosts");
    bool settingsFolder = std::filesystem::exists("/var/lib/quorvex");

    // The build folder may sit where nobody cannot go (a clone under a private folder): the
    // driver runs from a copy in a folder everyone may enter. It needs no file beside it.
    TempRoot reachable;
    namespace fs = std::filesystem;
    const fs::path driver = reachable / "quorvex-test-driver";
    ASSERT_TRUE(fs::copy_file(QUORVEX_TEST_DRIVER, driver));
    fs::permissions(reachable.Path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    fs::permissions(driver, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (fs::path folder = reachable.Path().parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) {
            GTEST_SKIP() << "nobody cannot enter " << folder << ", where test folders are made";
        }
    }

    QProcess process;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QStringLiteral("/tmp"));
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(99);
        }
    });
    process.start(QString::fromStdString(driver.string()), {});
    Finished run = RunToEnd(process);
    ASSERT_TRUE(run.ended) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::string text = qv::NoRightsText();
    EXPECT_EQ(run.out, "message: " + text.substr(0, text.find('\n')) + "\n") << run.err;

    struct stat hostsAfter {};
    ASSERT_EQ(::stat("/etc/hosts", &hostsAfter), 0);
    EXPECT_EQ(hostsAfter.st_mtim.tv_sec, hostsBefore.st_mtim.tv_sec);
    EXPECT_EQ(hostsAfter.st_mtim.tv_nsec, hostsBefore.st_mtim.tv_nsec);
    EXPECT_EQ(ReadBytes("/etc/hosts"), hostsBytes);
    EXPECT_EQ(std::filesystem::exists("/var/lib/quorvex"), settingsFolder);
}

}  // namespace
