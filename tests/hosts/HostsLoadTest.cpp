// Loading the hosts file at start-up: normalisation, the restriction list, hidden entries.
#include "support/AppFixture.h"

#include <filesystem>
#include <functional>

#include "res/Resource.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qv {
namespace {

using test::AppFixture;
using Lines = std::vector<std::string>;

class HostsLoad : public AppFixture {
protected:
    // With a settings file in place, start-up shows nothing of its own before the hosts file.
    HostsLoad() { InstallSettings(); }
};

TEST_F(HostsLoad, CommentFirstLineIsNormalisedOnce) {
    WriteHosts(
        "# Blocklist\r\n#\r\n127.0.0.1   localhost\r\n\r\n0.0.0.0\tAds.Example.com\r\n"
        "  # indented remark\r\nTracker.example\r\n");
    Start();
    EXPECT_EQ(Shown(),
              (Lines{Message("Host file not formatted.", "Info", 0x30), "main window shown"}));
    // A tab separates fields as a space does; an indented remark is a remark.
    const std::string normal =
        Text("127.0.0.1 localhost\n0.0.0.0 Ads.Example.com\n Tracker.example\n");
    EXPECT_EQ(Hosts(), normal);
    EXPECT_EQ(ListLines(),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example.com", " tracker.example"}));
    Stop();
    EXPECT_EQ(Shown(), Lines{"main window closed"});
    // The next start finds a normal file: no message, nothing rewritten.
    Start();
    EXPECT_EQ(Shown(), (Lines{"main window shown"}));
    EXPECT_EQ(Hosts(), normal);
}

// Before the first normalisation the file is kept, byte for byte, beside the hosts file;
// the log says where.
TEST_F(HostsLoad, NormalisationKeepsTheOriginalAndLogsIt) {
    const std::string original = "# Blocklist\r\n0.0.0.0 a.example\r\n\r\n#\t\xe9 end";
    WriteHosts(original);
    Start();
    EXPECT_EQ(Shown(),
              (Lines{Message("Host file not formatted.", "Info", 0x30), "main window shown"}));
    EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n"));
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), original);
    EXPECT_FALSE(ExistsSystem(std::string(kOriginalHostsPath) + ".new"));
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::lstat(Real(kOriginalHostsPath).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    View().log.Close();
    EXPECT_EQ(
        test::WithoutLogTimes(ReadSystem(kLog)),
        Text("Quorvex Log Created\n\n\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
             "Host file normalised; the original is kept as hosts.before-quorvex\n"
             "No record of the last save was found; one is made from the host file as it is\n"));
}

// Every normalisation keeps the file as it was: a kept copy is never written over, the next
// one takes the next free numbered name, and the log names the copy kept.
TEST_F(HostsLoad, EveryNormalisationKeepsItsOwnCopy) {
    const std::string first = "# first\n0.0.0.0 a.example\n";
    WriteHosts(first);
    Start();
    Stop();
    ASSERT_EQ(ReadSystem(kOriginalHostsPath), first);
    const std::string originals[] = {"# second\n0.0.0.0 b.example\n",
                                     "# third\n0.0.0.0 c.example\n"};
    for (int n = 1; n <= 2; ++n) {
        const std::string name = "hosts.before-quorvex." + std::to_string(n);
        const std::string& original = originals[n - 1];
        WriteHosts(original);
        Shown();
        Start();
        EXPECT_EQ(Shown(),
                  (Lines{Message("Host file not formatted.", "Info", 0x30), "main window shown"}));
        EXPECT_EQ(ReadSystem(kOriginalHostsPath), first);
        EXPECT_EQ(ReadSystem(std::string(kHostsFolder) + name), original) << name;
        EXPECT_FALSE(ExistsSystem(std::string(kHostsFolder) + name + ".new"));
        View().log.Close();
        const std::string log = test::WithoutLogTimes(ReadSystem(kLog));
        const std::string entry =
            Text("Host file normalised; the original is kept as " + name + "\n" +
                 "No record of the last save was found; one is made from the host file as it is\n");
        ASSERT_GE(log.size(), entry.size());
        EXPECT_EQ(log.substr(log.size() - entry.size()), entry);
        Stop();
    }
    EXPECT_FALSE(ExistsSystem(std::string(kOriginalHostsPath) + ".3"));
}

const std::string kCommentFirst = "# remarks\n0.0.0.0 a.example\n";
const std::string kOriginalNew = std::string(kOriginalHostsPath) + ".new";

// Without a kept copy nothing is normalised: the hosts file stays as it was, and no copy or
// part of one is left.
struct KeepFault {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> inject;
};

void PrintTo(const KeepFault& c, std::ostream* out) {
    *out << c.name;
}

class OriginalNotKept : public HostsLoad, public ::testing::WithParamInterface<KeepFault> {};

TEST_P(OriginalNotKept, LeavesTheHostsFileAsItWas) {
    WriteHosts(kCommentFirst);
    GetParam().inject(testPlatform.faulty);
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Host file not formatted.", "Info", 0x30),
                              Message(std::string(text::kOriginalNotKept) + "\n" +
                                          test::ReasonLine(test::kDiskFull),
                                      "Error", kMbIconStop),
                              "main window shown"}));
    EXPECT_EQ(Hosts(), kCommentFirst);
    EXPECT_FALSE(ExistsSystem(kOriginalHostsPath));
    EXPECT_FALSE(ExistsSystem(kOriginalNew));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(View().hostsFile.Loaded());
    EXPECT_EQ(testPlatform.faulty.replaceCalls, 0);
    View().log.Close();
    EXPECT_EQ(ReadSystem(kLog).find("normalised"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OriginalNotKept,
    ::testing::Values(
        KeepFault{"CopyCannotBeCreated",
                  [](test::FaultyFileSystem& f) { f.failOpen.insert(kOriginalNew); }},
        KeepFault{"DiskFullPartWay",
                  [](test::FaultyFileSystem& f) {
                      f.failWritesTo.insert(kOriginalNew);
                      f.writeBudget = 10;
                  }},
        KeepFault{"CopyCannotBeRenamedIntoPlace",
                  [](test::FaultyFileSystem& f) { f.failCommitTo.insert(kOriginalHostsPath); }},
        KeepFault{"SystemCannotTellWhatIsThere",
                  [](test::FaultyFileSystem& f) { f.failIdentify.insert(kOriginalHostsPath); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A later copy that cannot be kept stops the normalisation as the first one does.
TEST_F(HostsLoad, LaterCopyThatCannotBeKeptStopsTheNormalisation) {
    WriteSystem(kOriginalHostsPath, "# kept before\n");
    WriteHosts(kCommentFirst);
    const std::string next = std::string(kOriginalHostsPath) + ".1";
    testPlatform.faulty.failOpen.insert(next + ".new");
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Host file not formatted.", "Info", 0x30),
                              Message(std::string(text::kOriginalNotKept) + "\n" +
                                          test::ReasonLine(test::kDiskFull),
                                      "Error", kMbIconStop),
                              "main window shown"}));
    EXPECT_EQ(Hosts(), kCommentFirst);
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), "# kept before\n");
    EXPECT_FALSE(ExistsSystem(next));
    EXPECT_TRUE(ListLines().empty());
}

#ifndef _WIN32
// A link planted where the copy goes is neither followed nor replaced: what it points to
// (or would create) stays as it was, and the copy takes the next free name.
TEST_F(HostsLoad, LinkAtTheOriginalsPathIsNotFollowed) {
    const std::filesystem::path victim = root.Path() / "victim";
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        std::filesystem::remove(victim);
        std::filesystem::remove(Real(std::string(kOriginalHostsPath) + ".1"));
        if (!dangling) {
            test::WriteBytes(victim, "not to be touched");
        }
        std::filesystem::remove(Real(kOriginalHostsPath));
        std::filesystem::create_symlink(victim, Real(kOriginalHostsPath));
        WriteHosts(kCommentFirst);
        Shown();
        Start();
        EXPECT_EQ(Shown(),
                  (Lines{Message("Host file not formatted.", "Info", 0x30), "main window shown"}));
        EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n"));
        EXPECT_EQ(ReadSystem(std::string(kOriginalHostsPath) + ".1"), kCommentFirst);
        EXPECT_TRUE(std::filesystem::is_symlink(Real(kOriginalHostsPath)));
        if (dangling) {
            EXPECT_FALSE(std::filesystem::exists(victim));
        } else {
            EXPECT_EQ(test::ReadBytes(victim), "not to be touched");
        }
        Stop();
    }
}
#endif

// A line longer than the list can hold (4 GiB: its length is kept in 32 bits) is never kept
// cut: the file is not loaded, as for a read error, and no save can write the list. The limit
// is lowered here; a line of 4 GiB does not fit a test's memory.
TEST_F(HostsLoad, LineTooLongForTheListIsNotLoaded) {
    WriteHosts("0.0.0.0 a.example\n");
    Start();
    ListModel& list = View().restrictionList;
    EXPECT_EQ(list.MaxLineSize(), size_t{UINT32_MAX});
    list.SetMaxLineSizeForTests(20);
    EXPECT_TRUE(list.Append(std::string(20, 'x')));
    EXPECT_FALSE(list.Append(std::string(21, 'x')));
    EXPECT_EQ(list.Line(list.Count() - 1), std::string(20, 'x'));

    const std::string hosts = "0.0.0.0 b.example\n0.0.0.0 much.longer.example\n0.0.0.0 c.example\n";
    View().hostsFile.CloseFiles();
    WriteHosts(hosts);
    list.Clear();
    Shown();
    ASSERT_TRUE(View().hostsFile.OpenFiles());
    View().hostsFile.LoadHostsFile();
    EXPECT_EQ(Shown(), Lines{Message(std::string(text::kHostsUnreadable))});
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(View().hostsFile.Loaded());
    EXPECT_EQ(Hosts(), hosts);
}

TEST_F(HostsLoad, FileNotStartingWithACommentIsTakenAsItIs) {
    for (const std::string& content : {std::string("\n# a comment\n0.0.0.0  Two.Spaces\n"),
                                       std::string("0.0.0.0   first.pair\n# a comment\n\n")}) {
        WriteHosts(content);
        Start();
        EXPECT_EQ(Hosts(), content);  // untouched
        std::vector<std::string> expected;
        std::string line;
        for (char c : content) {
            if (c == '\n') {
                expected.push_back(line);
                line.clear();
            } else {
                line += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            }
        }
        EXPECT_EQ(ListLines(), expected);
        Stop();
    }
}

TEST_F(HostsLoad, EmptyHostsFileGivesAnEmptyListAndNoMessage) {
    WriteHosts("");
    Start();
    EXPECT_EQ(Shown(), (Lines{"main window shown"}));
    EXPECT_TRUE(ListLines().empty());
}

TEST_F(HostsLoad, LfAndCrLfFilesListTheSameLines) {
    WriteHosts("# c\n0.0.0.0 A.com\n0.0.0.0 b.com\n");
    Start();
    Lines lf = ListLines();
    Stop();
    WriteHosts("# c\r\n0.0.0.0 A.com\r\n0.0.0.0 b.com\r\n");
    Start();
    EXPECT_EQ(ListLines(), lf);
    EXPECT_EQ(Hosts(), Text("0.0.0.0 A.com\n0.0.0.0 b.com\n"));
}

TEST_F(HostsLoad, CapitalsAreListedInLowerCaseAndKeptInTheFile) {
    WriteHosts("0.0.0.0 WWW.Example.COM\n");
    Start();
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 www.example.com"});
    EXPECT_EQ(Hosts(), "0.0.0.0 WWW.Example.COM\n");
}

TEST_F(HostsLoad, HiddenEntriesAreLeftOut) {
    InstallSettings(
        "[a.com]\nHidden=1\n[B.COM]\nHidden=yes\n[c.com]\nHidden=true\n"
        "[d.com]\nHidden=0\n[e.com]\nHidden=no\n[f.com]\nDesc=x\n[g.com]\nHidden=false\n");
    WriteHosts(
        "0.0.0.0 a.com\n0.0.0.0 b.com\n1.1.1.1   C.com  \n0.0.0.0 d.com\n0.0.0.0 e.com\n"
        "0.0.0.0 f.com\n0.0.0.0 g.com\n0.0.0.0 a.com.au\n");
    Start();
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 d.com", "0.0.0.0 e.com", "0.0.0.0 f.com",
                                  "0.0.0.0 g.com", "0.0.0.0 a.com.au"}));
}

// A blocklist's settings: the section list is far longer than the first buffer of a read.
TEST_F(HostsLoad, HiddenEntriesAreLeftOutAmongThousandsOfSections) {
    std::string settings;
    std::string hosts;
    Lines shown;
    for (int i = 0; i < 3000; ++i) {
        std::string url = "www.site" + std::to_string(i) + ".example";
        settings += "[" + url + "]\nDesc=site " + std::to_string(i) + "\n";
        if (i % 7 == 0) {
            settings += "Hidden=1\n";
        }
        if (i % 100 == 0 || i % 100 == 1) {
            hosts += "0.0.0.0 " + url + "\n";
            if (i % 7 != 0) {
                shown.push_back("0.0.0.0 " + url);
            }
        }
    }
    InstallSettings(settings);
    WriteHosts(hosts);
    Start();
    EXPECT_EQ(ListLines(), shown);
}

TEST_F(HostsLoad, AfterTheLoadTheSwapFileIsEmptyAndHeld) {
    WriteHosts("# c\n0.0.0.0 a.com\n");
    Start();
    EXPECT_EQ(ReadReleased(kSwapPath), "");
    EXPECT_EQ(files().Open(kSwapPath, {OpenMode::WriteTruncate, true}), nullptr);
    EXPECT_EQ(files().Open(kHostsPath, {OpenMode::ReadExisting, true}), nullptr);
    EXPECT_EQ(Label(res::kStatus1), "Input File Is Open");
    EXPECT_EQ(Label(res::kStatus2), "Output File Is Open");
}

// Any run of blanks and tabs separates the fields of a hosts line: the normalisation writes
// one space, and the readers of a line (the hidden check, the information flow, the check
// for a line already listed) find the same fields.
TEST_F(HostsLoad, TabsAndSpacesSeparateFieldsAlike) {
    struct Case {
        const char* name;
        const char* line;
        const char* normal;
    };
    const Case cases[] = {
        {"tab", "0.0.0.0\ttab1.example", "0.0.0.0 tab1.example"},
        {"several spaces", "0.0.0.0    spaces.example", "0.0.0.0 spaces.example"},
        {"tab and space", "0.0.0.0 \t \tmixed.example", "0.0.0.0 mixed.example"},
        {"leading blanks", " \t 0.0.0.0\tlead.example", "0.0.0.0 lead.example"},
        {"remark after a tab", "0.0.0.0\tremark.example\t# ads", "0.0.0.0 remark.example # ads"},
    };
    std::string hosts = "# Blocklist\n";
    std::string normal;
    for (const Case& c : cases) {
        hosts += std::string(c.line) + "\n";
        normal += std::string(c.normal) + "\n";
    }
    WriteHosts(hosts);
    Start();
    EXPECT_EQ(Hosts(), Text(normal));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ListLines().at(i), cases[i].normal) << cases[i].name;
    }
    Stop();

    // A file that is not normalised keeps its lines; its readers split them the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url(c.normal + 8);  // after "0.0.0.0 "
        const std::string site = url.substr(0, url.find(' '));
        InstallSettings("[" + url + "]\nDesc=about " + site + "\n[hidden." + url + "]\nHidden=1\n");
        const std::string line = c.line;
        std::string hiddenLine = line;
        hiddenLine.replace(hiddenLine.find(site), site.size(), "hidden." + site);
        WriteHosts("127.0.0.1 localhost\n" + line + "\n" + hiddenLine + "\n");
        Start();
        Shown();
        // Listed as read, in lower case; the line whose URL field is hidden is left out.
        EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", line}));
        // The information flow shows the fields, and the entry's own description.
        View().restrictionList.Select(1);
        ui.Expect(res::kInformationDialog,
                  {HeadlessToolkit::Check([&](Dialog& d) {
                       EXPECT_EQ(d.Controls().Text(res::kInfoIpLabel), "0.0.0.0");
                       EXPECT_EQ(d.Controls().Text(res::kInfoUrlLabel), url);
                       EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel), "about " + site);
                   }),
                   HeadlessToolkit::Click(res::kIdOk)});
        View().DoubleClick(res::kRestrictionList, 1);
        EXPECT_EQ(Shown(), Lines{"dialog 146"});
        // The same entry typed again is already listed (a remark is no name to type).
        if (url == site) {
            ui.Expect(res::kNewRestrictionDialog,
                      {test::NameTypedOnly(), HeadlessToolkit::Type(res::kUrlEdit, url),
                       HeadlessToolkit::Click(res::kIdOk)});
            View().Click(res::kAddButton);
            EXPECT_EQ(Shown(),
                      (Lines{"dialog 131", Message(url + " already exists in the list.")}));
            EXPECT_EQ(ListLines().size(), 2u);
        }
        Stop();
        Shown();
    }
}

// The empty swap file does not stay beside the hosts file after the run, whether the run
// saved or not; a swap file that holds data is never removed.
TEST_F(HostsLoad, AnEmptySwapFileIsRemovedAtExitOneWithDataIsKept) {
    struct Case {
        const char* name;
        bool save;
        const char* swapAtExit;  // written into the swap file just before the exit, if any
    };
    const Case cases[] = {
        {"plain run", false, nullptr},
        {"after a save", true, nullptr},
        {"swap file with data", false, "0.0.0.0 kept.example\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHosts("0.0.0.0 a.example\n");
        Start();
        EXPECT_TRUE(ExistsSystem(kSwapPath));
        if (c.save) {
            View().Controls().Enable(res::kSaveButton, true);
            View().Click(res::kSaveButton);
            EXPECT_TRUE(ExistsSystem(kSwapPath));
        }
        if (c.swapAtExit != nullptr) {
            View().hostsFile.CloseFiles();
            WriteSystem(kSwapPath, c.swapAtExit);
        }
        Stop();
        EXPECT_EQ(Hosts(), c.save ? Text("0.0.0.0 a.example\n") : "0.0.0.0 a.example\n");
        if (c.swapAtExit != nullptr) {
            EXPECT_EQ(ReadSystem(kSwapPath), c.swapAtExit);
        } else {
            EXPECT_FALSE(ExistsSystem(kSwapPath));
        }
        Shown();
    }
}

TEST_F(HostsLoad, NoHostsFileLeavesTheStatusLinesAndTheListEmpty) {
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Unable to open input host file. (OpenFiles())\n" +
                                      test::ReasonLine(test::kNoSuchFile)),
                              "main window shown"}));
    EXPECT_EQ(Label(res::kStatus1), "Static");
    EXPECT_EQ(Label(res::kStatus2), "Static");
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(ExistsSystem(kHostsPath));
}

TEST_F(HostsLoad, SwapFileThatCannotBeCreated) {
    WriteHosts("0.0.0.0 a.com\n");
    testPlatform.faulty.failOpen.insert(kSwapPath);
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Unable to open output file.(OpenFiles())\n" +
                                      test::ReasonLine(test::kDiskFull)),
                              "main window shown"}));
    EXPECT_EQ(Label(res::kStatus1), "Static");
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 a.com"});
}

TEST_F(HostsLoad, SwapFileThatCannotBeCreatedForNormalising) {
    const std::string content = "# c\n0.0.0.0 a.com\n";
    WriteHosts(content);
    Start();
    Stop();
    WriteHosts(content);
    Shown();
    ASSERT_TRUE(ExistsSystem("C:\\Windows\\System32\\Quorvex.cpt"));
    // The first open of the swap file works, the one for normalising does not.
    // The count lives in the hook: it is still called by the teardown, after this body.
    testPlatform.faulty.onOpen = [opens = 0](const std::string& path) mutable {
        return !(path == kSwapPath && ++opens == 2);
    };
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Host file not formatted.", "Info", 0x30),
                              Message("Unable to open swap file for formatting\n" +
                                      test::ReasonLine(test::kDiskFull)),
                              "main window shown"}));
    EXPECT_TRUE(ListLines().empty());
    EXPECT_EQ(Hosts(), content);
}

}  // namespace
}  // namespace qv
