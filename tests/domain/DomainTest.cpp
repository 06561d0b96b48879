// The hosts document and the restriction list on their own: no framework, no toolkit, no
// window. Linked with the domain and platform layers only, over a sandbox of the real
// platform layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "domain/FileScrambler.h"
#include "domain/HostsDocument.h"
#include "domain/LineStore.h"
#include "domain/LogStore.h"
#include "domain/RestrictionList.h"
#include "domain/SameStepsCase.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "settings/SettingsKeys.h"
#include "support/TempRoot.h"
#include "texts/Texts.h"

namespace qv {
namespace {

namespace same = test::same_steps;
using Lines = std::vector<std::string>;

// What ERROR_FILE_NOT_FOUND is on Windows, where no system header is included here.
#ifdef _WIN32
constexpr int kNoSuchFile = 2;
#else
constexpr int kNoSuchFile = ENOENT;
#endif

std::string PlatformText(const std::string& text) {
    std::string out;
    AppendPlatformText(out, text);
    return out;
}

Lines AllLines(const LineStore& store) {
    Lines lines;
    for (size_t i = 0; i < store.Count(); ++i) {
        lines.emplace_back(store.Line(i));
    }
    return lines;
}

class Domain : public ::testing::Test {
protected:
    Domain() : platform(CreatePlatform(PathMap::ForRoot(root.String()))) {}

    std::filesystem::path Real(const std::string& systemPath) {
        return std::filesystem::path(platform->Files().MapPath(systemPath));
    }
    void WriteSystem(const std::string& systemPath, const std::string& bytes) {
        test::WriteBytes(Real(systemPath), bytes);
    }
    std::string ReadSystem(const std::string& systemPath) {
        return test::ReadBytes(Real(systemPath));
    }
    // Opens, normalises when needed and reads, as a load does; true when loaded.
    bool Load(HostsDocument& hosts, LineStore& lines,
              const std::unordered_set<std::string>& hidden = {}) {
        if (hosts.Open().outcome != HostsDocument::Opened::Both) {
            return false;
        }
        switch (hosts.CheckForm()) {
            case HostsDocument::Form::Unreadable:
                return false;
            case HostsDocument::Form::NeedsNormalising:
                if (hosts.WriteNormalised().outcome != HostsDocument::Normalising::Written ||
                    hosts.Replace().outcome == FileSystem::Replace::Failed) {
                    return false;
                }
                break;
            case HostsDocument::Form::Normal:
                break;
        }
        return hosts.Read(hidden, [&lines](std::string_view line) { return lines.Append(line); })
                   .outcome == HostsDocument::Reading::Loaded;
    }

    test::TempRoot root;
    std::unique_ptr<Platform> platform;
};

// The same steps as through the window (tests/hosts/SameStepsTest.cpp), the same bytes: the
// hosts file, its kept original, the log with the steps' entries, and both scrambled at the
// end of the run.
TEST_F(Domain, SameStepsAsTheWindowSaveTheSameFiles) {
    WriteSystem(kHostsPath, same::kHostsBefore);
    const std::string settings = "[Main]\nInstalled=1\nReqPass=0\nSet=0\n" + same::kHiddenSettings;
    WriteSystem(settings::kPlainPath, settings);
    LogStore log(platform->Files());
    log.SetPathPrefix(same::kLogPathPrefix);
    ASSERT_FALSE(log.OpenForAppending().Failed());
    // The entries are made from the table of texts, as the window makes them; the log must
    // then hold the bytes the window's log holds.
    auto entry = [&log](std::string_view text) {
        EXPECT_EQ(log.Append(text), LogStore::Appending::Written);
    };
    entry(text::StartBanner("3/7/2003 - 9:5"));

    HostsDocument hosts(platform->Files());
    LineVector lines;
    RestrictionList list(lines);
    ASSERT_TRUE(Load(hosts, lines, {same::kHiddenName}));
    entry(text::HostsNormalisedEntry("hosts.before-quorvex"));
    EXPECT_EQ(AllLines(lines), same::kListAfterLoad);
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), same::kHostsBefore);
    EXPECT_FALSE(list.PendingChange());

    EXPECT_EQ(list.Add("0.0.0.0", same::kAdded[0]), RestrictionList::Adding::Added);
    entry(text::AddedEntry(same::kAdded[0]));
    EXPECT_EQ(list.Add("0.0.0.0", same::kAdded[1]), RestrictionList::Adding::AlreadyListed);
    Lines shown = AllLines(lines);
    auto removed = std::find(shown.begin(), shown.end(), same::kRemoved);
    ASSERT_NE(removed, shown.end());
    list.Remove(static_cast<size_t>(removed - shown.begin()));
    entry(text::RemovedEntry(same::kRemoved));
    EXPECT_TRUE(list.PendingChange());
    EXPECT_EQ(list.PendingChanges(), 2u);  // one line added, one removed

    ASSERT_FALSE(hosts.ChangedSinceLoad());
    hosts.WriteList(list.Lines());
    HostsDocument::ReplaceResult saved = hosts.Replace();
    EXPECT_NE(saved.outcome, FileSystem::Replace::Failed);
    EXPECT_FALSE(saved.failure.Failed());
    EXPECT_EQ(saved.reopened.outcome, HostsDocument::Opened::Both);
    list.Saved();
    entry(text::kRefreshedEntry);
    EXPECT_FALSE(list.PendingChange());
    EXPECT_EQ(list.PendingChanges(), 0u);
    hosts.CloseAtExit();
    EXPECT_EQ(ReadSystem(kHostsPath), PlatformText(same::kHostsAfter));
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), same::kHostsBefore);
    EXPECT_FALSE(std::filesystem::exists(Real(kSwapPath)));  // empty, made by this run

    // The end of the run: both files scrambled, nothing plain left; and back at the next.
    log.Close();
    FileScrambler scrambler(platform->Files(), log.PlainPath(), log.ScrambledPath());
    EXPECT_EQ(scrambler.ScrambleLog().outcome, FileScrambler::Outcome::Done);
    EXPECT_EQ(scrambler.ScrambleSettings().outcome, FileScrambler::Outcome::Done);
    std::string scrambledLog = PlatformText(same::LogAfter());
    FileScrambler::Scramble(scrambledLog);
    std::string scrambledSettings = settings;
    FileScrambler::Scramble(scrambledSettings);
    EXPECT_EQ(ReadSystem(same::kScrambledLogPath), scrambledLog);
    EXPECT_EQ(ReadSystem(same::kScrambledSettingsPath), scrambledSettings);
    EXPECT_FALSE(std::filesystem::exists(Real(log.PlainPath())));
    EXPECT_FALSE(std::filesystem::exists(Real(settings::kPlainPath)));
    EXPECT_EQ(scrambler.UnscrambleLog().outcome, FileScrambler::Outcome::Done);
    EXPECT_EQ(scrambler.UnscrambleSettings().outcome, FileScrambler::Outcome::Done);
    EXPECT_EQ(ReadSystem(log.PlainPath()), PlatformText(same::LogAfter()));
    EXPECT_EQ(ReadSystem(settings::kPlainPath), settings);
}

// A failed open says which call failed on which file, with the system's own reason: the
// folder is there, the file is not.
TEST_F(Domain, OpenWithoutAHostsFileCarriesTheCallAndTheSystemsReason) {
    std::filesystem::create_directories(Real(kHostsPath).parent_path());
    HostsDocument hosts(platform->Files());
    HostsDocument::OpenResult opened = hosts.Open();
    EXPECT_EQ(opened.outcome, HostsDocument::Opened::InputFailed);
    EXPECT_EQ(opened.failure.call, "open");
    EXPECT_EQ(opened.failure.path, kHostsPath);
    EXPECT_EQ(opened.failure.reason.code, kNoSuchFile);
    EXPECT_FALSE(opened.failure.reason.text.empty());
    EXPECT_FALSE(hosts.InputOpen());
    EXPECT_FALSE(hosts.SwapOpen());
    EXPECT_FALSE(hosts.Loaded());
}

// A list that cannot hold a line whole is no copy of the file: nothing counts as loaded and
// no hidden line is kept for a save.
TEST_F(Domain, ReadRefusedByTheListIsNoLoad) {
    WriteSystem(kHostsPath, "0.0.0.0 a.example\n0.0.0.0 hidden.example\n0.0.0.0 b.example\n");
    HostsDocument hosts(platform->Files());
    ASSERT_EQ(hosts.Open().outcome, HostsDocument::Opened::Both);
    ASSERT_EQ(hosts.CheckForm(), HostsDocument::Form::Normal);
    Lines taken;
    HostsDocument::ReadResult read =
        hosts.Read({"hidden.example"}, [&taken](std::string_view line) {
            if (line == "0.0.0.0 b.example") {
                return false;
            }
            taken.emplace_back(line);
            return true;
        });
    EXPECT_EQ(read.outcome, HostsDocument::Reading::Unreadable);
    EXPECT_TRUE(read.failure.Failed());
    EXPECT_FALSE(hosts.Loaded());
    EXPECT_TRUE(hosts.HiddenLines().empty());
    EXPECT_EQ(taken, Lines{"0.0.0.0 a.example"});
}

// A hidden line is written after the list unless the list holds it again (the same words,
// in any case on the hidden side): then it is written once, from the list.
TEST_F(Domain, HiddenLinesAreWrittenOnceAfterTheList) {
    struct Case {
        const char* name;
        std::string hosts;
        Lines added;
        std::string saved;
    };
    const Case cases[] = {
        {"kept after the list",
         "0.0.0.0 hidden.example\n0.0.0.0 a.example\n",
         {"0.0.0.0 b.example"},
         "0.0.0.0 a.example\n0.0.0.0 b.example\n0.0.0.0 hidden.example\n"},
        {"added again",
         "0.0.0.0 hidden.example\n0.0.0.0 a.example\n",
         {"0.0.0.0 hidden.example"},
         "0.0.0.0 a.example\n0.0.0.0 hidden.example\n"},
        {"added again in lower case",
         "0.0.0.0 Hidden.Example\n0.0.0.0 a.example\n",
         {"0.0.0.0 hidden.example"},
         "0.0.0.0 a.example\n0.0.0.0 hidden.example\n"},
        {"same name, other address",
         "0.0.0.0 hidden.example\n",
         {"127.0.0.1 hidden.example"},
         "127.0.0.1 hidden.example\n0.0.0.0 hidden.example\n"},
        {"same last word, other name",
         "0.0.0.0 hidden.example\n",
         {"0.0.0.0 x.example hidden.example"},
         "0.0.0.0 x.example hidden.example\n0.0.0.0 hidden.example\n"},
        {"two hidden, one added again",
         "0.0.0.0 hidden.example\n127.0.0.1 hidden.example\n0.0.0.0 a.example\n",
         {"127.0.0.1 hidden.example"},
         "0.0.0.0 a.example\n127.0.0.1 hidden.example\n0.0.0.0 hidden.example\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSystem(kHostsPath, c.hosts);
        HostsDocument hosts(platform->Files());
        LineVector lines;
        ASSERT_TRUE(Load(hosts, lines, {"hidden.example"}));
        for (const std::string& line : c.added) {
            ASSERT_TRUE(lines.Append(line));
        }
        hosts.WriteList(lines);
        ASSERT_EQ(hosts.Replace().outcome, FileSystem::Replace::Done);
        hosts.Close();
        EXPECT_EQ(ReadSystem(kHostsPath), PlatformText(c.saved));
    }
}

// Another program's write after the load is seen; the document's own save is not.
TEST_F(Domain, ChangedSinceLoadSeesOtherWritersOnly) {
    WriteSystem(kHostsPath, "0.0.0.0 a.example\n");
    HostsDocument hosts(platform->Files());
    LineVector lines;
    ASSERT_TRUE(Load(hosts, lines));
    EXPECT_FALSE(hosts.ChangedSinceLoad());
    hosts.WriteList(lines);
    ASSERT_NE(hosts.Replace().outcome, FileSystem::Replace::Failed);
    EXPECT_FALSE(hosts.ChangedSinceLoad());
    hosts.Close();
    WriteSystem(kHostsPath, "0.0.0.0 other.example\n");
    EXPECT_TRUE(hosts.ChangedSinceLoad());
}

// Without a written swap file nothing replaces the hosts file, and the failure says so.
TEST_F(Domain, ReplaceWithoutASwapFileLeavesTheHostsFile) {
    WriteSystem(kHostsPath, "0.0.0.0 a.example\n");
    HostsDocument hosts(platform->Files());
    LineVector lines;
    ASSERT_TRUE(Load(hosts, lines));
    hosts.CloseSwap();
    HostsDocument::ReplaceResult replaced = hosts.Replace();
    EXPECT_EQ(replaced.outcome, FileSystem::Replace::Failed);
    EXPECT_EQ(replaced.failure.path, kSwapPath);
    hosts.Close();  // held without sharing while open
    EXPECT_EQ(ReadSystem(kHostsPath), "0.0.0.0 a.example\n");
}

// The list's rules: an entry is the same whatever its case and blanks; every change waits
// for a save until Saved or DropChange.
TEST_F(Domain, RestrictionListAddsRemovesAndKeepsThePendingChange) {
    struct Case {
        std::string listed;
        std::string url;
        RestrictionList::Adding expected;
    };
    const Case cases[] = {
        {"0.0.0.0 ads.example", "ADS.Example", RestrictionList::Adding::AlreadyListed},
        {"0.0.0.0\t  ads.example", "ads.example", RestrictionList::Adding::AlreadyListed},
        {"0.0.0.0 ads.example", "ads.example.org", RestrictionList::Adding::Added},
        {"127.0.0.1 ads.example", "ads.example", RestrictionList::Adding::Added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed + " / " + c.url);
        LineVector lines;
        lines.Append(c.listed);
        RestrictionList list(lines);
        EXPECT_EQ(list.Add("0.0.0.0", c.url), c.expected);
        bool added = c.expected == RestrictionList::Adding::Added;
        EXPECT_EQ(list.PendingChange(), added);
        EXPECT_EQ(lines.Count(), added ? 2u : 1u);
        if (added) {
            EXPECT_EQ(lines.Line(1), "0.0.0.0 " + ToLowerAscii(c.url));
        }
    }
    LineVector lines;
    lines.Append("0.0.0.0 a.example");
    lines.Append("0.0.0.0 b.example");
    RestrictionList list(lines);
    list.Remove(0);
    EXPECT_EQ(AllLines(lines), Lines{"0.0.0.0 b.example"});
    EXPECT_TRUE(list.PendingChange());
    list.DropChange();
    EXPECT_FALSE(list.PendingChange());
}

// The changes that wait for a save are counted by line: each line added (typed, a form of a
// site, restored, imported) or removed is one; a refused one is none; a save or a drop starts
// the count again.
TEST_F(Domain, RestrictionListCountsEveryLineChanged) {
    LineVector lines;
    lines.Append("0.0.0.0 a.example");
    RestrictionList list(lines);
    EXPECT_EQ(list.PendingChanges(), 0u);
    struct Step {
        const char* name;
        std::function<void()> change;
        size_t count;  // after the step
    };
    const std::vector<Step> steps = {
        {"a line added", [&] { list.Add("0.0.0.0", "b.example"); }, 1},
        {"the same line again: refused", [&] { list.Add("0.0.0.0", "B.example"); }, 1},
        {"a site's three forms", [&] { list.AddSite("0.0.0.0", "c.example"); }, 4},
        {"a site whose forms are listed", [&] { list.AddSite("0.0.0.0", "c.example"); }, 4},
        {"a line put back", [&] { list.Restore("0.0.0.0 D.example"); }, 5},
        {"two lines imported",
         [&] {
             ImportedLines lines;
             ASSERT_TRUE(lines.Add("e.example"));
             ASSERT_TRUE(lines.Add("f.example"));
             list.AppendLines(lines);
         },
         7},
        {"a line removed", [&] { list.Remove(0); }, 8},
        {"saved", [&] { list.Saved(); }, 0},
        {"a line removed after the save", [&] { list.Remove(0); }, 1},
        {"dropped", [&] { list.DropChange(); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(list.PendingChanges(), step.count);
        EXPECT_EQ(list.PendingChange(), step.count != 0);
    }
}

// The log store: made with its header where none is, appended to exactly as given, never
// written while closed, read back line by line, and replaced by a new one in one step.
TEST_F(Domain, LogStoreAppendsReadsAndStartsAnew) {
    const std::string prefix = "C:\\Windows\\System32\\Quorvex";
    std::filesystem::create_directories(Real(prefix + "log.log").parent_path());
    LogStore log(platform->Files());
    log.SetPathPrefix(prefix);
    EXPECT_EQ(log.PlainPath(), prefix + "log.log");
    EXPECT_EQ(log.ScrambledPath(), prefix + "log.cpt");
    EXPECT_EQ(log.Append("dropped\n"), LogStore::Appending::NotOpen);
    ASSERT_FALSE(log.OpenForAppending().Failed());
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Append("User added \"a.example\" to restrictions\n"),
              LogStore::Appending::Written);
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.Append("dropped too\n"), LogStore::Appending::NotOpen);
    const std::string written =
        PlatformText("Quorvex Log Created\n\nUser added \"a.example\" to restrictions\n");
    EXPECT_EQ(ReadSystem(log.PlainPath()), written);

    // Opening again keeps what is there.
    ASSERT_FALSE(log.OpenForAppending().Failed());
    EXPECT_EQ(log.Append("User removed a restriction\n"), LogStore::Appending::Written);
    log.Close();
    ASSERT_TRUE(log.OpenForReading());
    EXPECT_FALSE(log.IsOpen());  // open for reading, not for appending
    Lines read;
    std::string line;
    while (log.ReadLine(line)) {
        read.push_back(line);
    }
    EXPECT_FALSE(log.ReadFailed());
    EXPECT_EQ(read, (Lines{"Quorvex Log Created", "", "User added \"a.example\" to restrictions",
                           "User removed a restriction"}));
    log.Close();

    EXPECT_TRUE(log.ReplaceWithNewLog());
    EXPECT_EQ(ReadSystem(log.PlainPath()), PlatformText("Quorvex Log Created\n\n"));
}

// A log that cannot be made or opened (a folder is in its place) says which open failed,
// with the system's reason.
TEST_F(Domain, LogStoreOpenFailureCarriesTheCall) {
    LogStore log(platform->Files());
    log.SetPathPrefix("C:\\Windows\\System32\\Quorvex");
    std::filesystem::create_directories(Real(log.PlainPath()));
    FileFailure failure = log.OpenForAppending();
    EXPECT_EQ(failure.call, "open");
    EXPECT_EQ(failure.path, log.PlainPath());
    EXPECT_NE(failure.reason.code, 0);
    EXPECT_FALSE(log.IsOpen());
}

}  // namespace
}  // namespace qv
