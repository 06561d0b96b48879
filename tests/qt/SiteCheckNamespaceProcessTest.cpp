// Check a Site for real on Linux: the program, with a scripted user, runs in a private mount
// namespace where /etc/hosts is its sandbox's hosts file (tests/support/in-hosts-namespace).
// Before the save the system's resolver does not restrict blocked.example; after the program
// saved "0.0.0.0 blocked.example" the resolver gives 0.0.0.0 and the dialog says so. Needs
// root (CI runs as root); skipped, with the reason, where the namespace cannot be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempRoot.h"
#include "texts/Texts.h"

namespace {

using qv::test::ReadBytes;
using qv::test::TempRoot;
using qv::test::WriteBytes;

constexpr int kSkipped = 77;  // in-hosts-namespace could not make the namespace here

// The hosts line of /etc/nsswitch.conf names "files": the resolver reads /etc/hosts.
bool ResolverReadsHostsFile(std::string& why) {
    std::ifstream in("/etc/nsswitch.conf");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != "hosts:") {
            continue;
        }
        while (words >> word) {
            if (word == "files") {
                return true;
            }
        }
        why = "/etc/nsswitch.conf does not list files for hosts: " + line;
        return false;
    }
    why = "/etc/nsswitch.conf has no hosts line";
    return false;
}

struct Ran {
    bool ended = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

Ran RunInNamespace(const std::string& hosts, const QStringList& command,
                   const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVEX_HOSTS_NAMESPACE),
                  QStringList{QString::fromStdString(hosts)} + command);
    Ran ran;
    // Two checks may each wait the whole limit for a name service that is not there.
    ran.ended = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (!ran.ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    ran.exitCode = process.exitCode();
    ran.out = process.readAllStandardOutput().toStdString();
    ran.err = process.readAllStandardError().toStdString();
    return ran;
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line.substr(start.size()));
        }
    }
    return found;
}

TEST(SiteCheckNamespace, AfterTheSaveTheSystemResolverAndTheDialogSayRestricted) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: a private mount namespace shows the sandbox's hosts file "
                        "as /etc/hosts";
    }
    std::string why;
    if (!ResolverReadsHostsFile(why)) {
        GTEST_SKIP() << why;
    }
    TempRoot root;
    WriteBytes(root / "etc/hosts", "127.0.0.1 localhost\n");
    WriteBytes(root / "var/lib/quorvex/Quorvex.ini", "[Main]\nInstalled=1\nReqPass=0\nSet=0\n");
    const std::string hosts = (root / "etc/hosts").string();
    const std::string machineHosts = ReadBytes("/etc/hosts");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEX_ROOT"), QString::fromStdString(root.String()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEX_DRIVER_CHECK"), QStringLiteral("blocked.example"));
    Ran run = RunInNamespace(hosts, {QStringLiteral(QUORVEX_TEST_DRIVER)}, env);
    if (run.exitCode == kSkipped) {
        GTEST_SKIP() << run.err;
    }
    ASSERT_TRUE(run.ended) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const std::string restricted = qv::text::SiteRestricted("blocked.example", "0.0.0.0");
    EXPECT_EQ(restricted, "blocked.example is restricted: it leads to 0.0.0.0.");
    std::vector<std::string> answers = LinesStartingWith(run.out, "answer: ");
    ASSERT_EQ(answers.size(), 2u) << run.out << run.err;
    // Before the save: whatever the name service says (no such name, or no answer where it
    // cannot be reached), not restricted.
    EXPECT_TRUE(answers[0] == qv::text::SiteNoSuchName("blocked.example", false) ||
                answers[0] == qv::text::SiteNoAnswer("blocked.example"))
        << answers[0];
    EXPECT_EQ(LinesStartingWith(run.out, "saved").size(), 1u) << run.out;
    EXPECT_EQ(answers[1], restricted);
    // The program saved the line; the system's resolver, asked on its own, agrees.
    EXPECT_NE(ReadBytes(hosts).find("0.0.0.0 blocked.example\n"), std::string::npos)
        << ReadBytes(hosts);
    Ran lookup = RunInNamespace(
        hosts,
        {QStringLiteral("getent"), QStringLiteral("ahosts"), QStringLiteral("blocked.example")},
        QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(lookup.exitCode, 0) << lookup.err;
    EXPECT_EQ(lookup.out.rfind("0.0.0.0 ", 0), 0u) << lookup.out;
    // The machine's own hosts file is as it was.
    EXPECT_EQ(ReadBytes("/etc/hosts"), machineHosts);
}

}  // namespace
