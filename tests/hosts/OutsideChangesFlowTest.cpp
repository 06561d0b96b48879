// Changes made to the hosts file outside Quorvex: found at the next start against the record
// of the file as Quorvex last left it, and before a save while the program runs; said with
// what changed, logged with the answer, and nothing put back without Yes.
#include "support/AppFixture.h"

#include <filesystem>

#include "domain/FileScrambler.h"
#include "domain/SaveRecord.h"
#include "res/Resource.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

constexpr const char* kScrambledLog = "C:\\Windows\\System32\\Quorvexlog.cpt";
const std::string kSaved =
    "127.0.0.1 localhost\n0.0.0.0 a.example\n0.0.0.0 youtube.com\n0.0.0.0 www.youtube.com\n";
const std::string kFirstRunLog =
    "Quorvex Log Created\n\n\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
    "No record of the last save was found; one is made from the host file as it is\n";
constexpr unsigned kQuestion = kMbYesNo | kMbIconQuestion;

// What another program does to the hosts file at `hosts` (its real path).
void SedRemoval(const std::filesystem::path& hosts) {
    // As sed -i does: the lines kept go into a new file, renamed over the old one.
    std::string kept;
    std::string bytes = test::ReadBytes(hosts);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        std::string line = bytes.substr(at, end - at + 1);
        at = end + 1;
        if (line.find("youtube") == std::string::npos) {
            kept += line;
        }
    }
    test::WriteBytes(hosts.string() + ".sedtmp", kept);
    std::filesystem::rename(hosts.string() + ".sedtmp", hosts);
}
void Append(const std::filesystem::path& hosts) {
    test::WriteBytes(hosts, test::ReadBytes(hosts) + "1.2.3.4 theirs.example\n");
}
void RenameOver(const std::filesystem::path& hosts) {
    test::WriteBytes(hosts.string() + ".theirs", "0.0.0.0 a.example\n0.0.0.0 theirs.example\n");
    std::filesystem::rename(hosts.string() + ".theirs", hosts);
}
// Another tool's blocklist in place of the whole file.
void Replaced(const std::filesystem::path& hosts) {
    test::WriteBytes(hosts, "# Their blocklist\n0.0.0.0 x.example\n0.0.0.0 A.Example\n");
}

struct ChangeCase {
    const char* name;
    void (*change)(const std::filesystem::path& hosts);
    Lines removed;        // as the log names them
    size_t added;         // lines added
    Lines listAfterLoad;  // the list as loaded, before anything is put back
    bool normalised;      // the change made the file need normalising
};

const ChangeCase kChanges[] = {
    {"SedRemoval",
     SedRemoval,
     {"0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"},
     0,
     {"127.0.0.1 localhost", "0.0.0.0 a.example"},
     false},
    {"Append",
     Append,
     {},
     1,
     {"127.0.0.1 localhost", "0.0.0.0 a.example", "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com",
      "1.2.3.4 theirs.example"},
     false},
    {"RenameOver",
     RenameOver,
     {"127.0.0.1 localhost", "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"},
     1,
     {"0.0.0.0 a.example", "0.0.0.0 theirs.example"},
     false},
    {"ReplacedWholesale",
     Replaced,
     {"127.0.0.1 localhost", "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"},
     1,
     {"0.0.0.0 x.example", "0.0.0.0 a.example"},
     true},
};

class OutsideChangesFlow : public AppFixture {
protected:
    OutsideChangesFlow() { InstallSettings(); }

    // The log as it is between runs.
    std::string LogBetweenRuns() {
        std::string bytes = ReadSystem(kScrambledLog);
        FileScrambler::Scramble(bytes);
        // What the entries say: each one's time is checked and taken off.
        return test::WithoutLogTimes(bytes);
    }
    // The record as it is between runs.
    std::optional<SaveRecord> RecordBetweenRuns() {
        std::string bytes = ReadSystem(kScrambledSaveRecordPath);
        FileScrambler::Scramble(bytes);
        return ParseSaveRecord(bytes);
    }
    void Add(const std::string& url) {
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, url), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
    }
    // A start that asks nothing.
    void StartQuietly() {
        Shown();
        Start();
        EXPECT_EQ(Shown(), Lines{"main window shown"});
    }
    static std::string Question(const ChangeCase& c) {
        return Message(
            "The host file was changed outside Quorvex since it was last saved on "
            "3/7/2003 - 9:5: " +
                std::to_string(c.removed.size()) + " restrictions were removed and " +
                std::to_string(c.added) + " lines were added. Restore the removed restrictions?",
            "Info", kQuestion);
    }
    static std::string Entry(const ChangeCase& c, const std::string& date,
                             const std::string& answer) {
        std::string names;
        for (const std::string& name : c.removed) {
            names += (names.empty() ? " (" : ", ") + name;
        }
        if (!names.empty()) {
            names += ")";
        }
        return "Host file changed outside Quorvex since " + date + ": " +
               std::to_string(c.removed.size()) + " restrictions removed" + names + ", " +
               std::to_string(c.added) + " lines added; " + answer + "\n";
    }
};

// The first start after the upgrade: no record yet, so none is asked about; one is made.
TEST_F(OutsideChangesFlow, MissingRecordIsMadeFromTheFileWithoutAQuestion) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    EXPECT_EQ(LogBetweenRuns(), Text(kFirstRunLog));
    EXPECT_FALSE(ExistsSystem(kSaveRecordPath));
    std::optional<SaveRecord> record = RecordBetweenRuns();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->lines, (Lines{"127.0.0.1 localhost", "0.0.0.0 a.example",
                                    "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"}));
    FileIdentity hosts;
    ASSERT_EQ(files().Identify(kHostsPath, hosts), FileSystem::Lookup::Found);
    EXPECT_EQ(record->identity, hosts);
    EXPECT_EQ(record->time.year, 2003);
    // Unchanged since: the next start asks nothing, logs nothing more and keeps the record.
    testPlatform.clock.now = LocalTime{2004, 1, 1, 0, 0};
    StartQuietly();
    Stop();
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog + "\n-== Program Started on 1/1/2004 - 0:0 ==-\n"));
    ASSERT_TRUE(RecordBetweenRuns().has_value());
    EXPECT_EQ(RecordBetweenRuns()->time.year, 2003);
}

// A run that changes nothing leaves the record as it found it: neither unscrambled nor
// written again, however long it is. Only its header is read when the hosts file is as it
// says, so damage further on is found when the lines are needed, not before.
TEST_F(OutsideChangesFlow, UnchangedRunLeavesTheRecordAsItWas) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    FileIdentity before;
    ASSERT_EQ(files().Identify(kScrambledSaveRecordPath, before), FileSystem::Lookup::Found);
    // Damaged in its last line: the header still says the file is as Quorvex left it.
    std::string bytes = ReadSystem(kScrambledSaveRecordPath);
    bytes[bytes.size() - 2] ^= 0x01;
    test::WriteBytes(Real(kScrambledSaveRecordPath), bytes);
    ASSERT_EQ(files().Identify(kScrambledSaveRecordPath, before), FileSystem::Lookup::Found);
    testPlatform.clock.now = LocalTime{2004, 1, 1, 0, 0};
    StartQuietly();
    EXPECT_FALSE(ExistsSystem(kSaveRecordPath));
    Stop();
    FileIdentity after;
    ASSERT_EQ(files().Identify(kScrambledSaveRecordPath, after), FileSystem::Lookup::Found);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadSystem(kScrambledSaveRecordPath), bytes);
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog + "\n-== Program Started on 1/1/2004 - 0:0 ==-\n"));
    // Changed meanwhile: now the lines are needed, and the damage is found and said.
    SedRemoval(Real(kHostsPath));
    StartQuietly();
    Stop();
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog + "\n-== Program Started on 1/1/2004 - 0:0 ==-\n" +
                   "\n-== Program Started on 1/1/2004 - 0:0 ==-\n"
                   "The record of the last save is damaged; one is made from the host file as it "
                   "is\n"));
}

// An older version kept the record plain while it ran; one it left behind (a crash) is the
// newer record: it is read, and scrambled at the start.
TEST_F(OutsideChangesFlow, PlainRecordOfAnOlderVersionIsReadAndScrambled) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    std::string plain = ReadSystem(kScrambledSaveRecordPath);
    FileScrambler::Scramble(plain);
    std::optional<SaveRecord> record = ParseSaveRecord(plain);
    ASSERT_TRUE(record.has_value());
    record->lines.push_back("0.0.0.0 gone.example");
    record->time = LocalTime{2002, 2, 2, 2, 2};
    test::WriteBytes(Real(kSaveRecordPath), FormatSaveRecord(*record));
    std::filesystem::remove(Real(kScrambledSaveRecordPath));
    // The hosts file is no longer what the plain record says.
    test::WriteBytes(Real(kHostsPath), kSaved + "# touched\n");
    ui.Answer(kIdNo);
    Shown();
    Start();
    EXPECT_EQ(Shown(),
              (Lines{Message("The host file was changed outside Quorvex since it was last saved "
                             "on 2/2/2002 - 2:2: 1 restrictions were removed and 1 lines were "
                             "added. Restore the removed restrictions?",
                             "Info", kQuestion),
                     "main window shown"}));
    EXPECT_FALSE(ExistsSystem(kSaveRecordPath));
    Stop();
    EXPECT_FALSE(ExistsSystem(kSaveRecordPath));
    ASSERT_TRUE(RecordBetweenRuns().has_value());
    EXPECT_EQ(RecordBetweenRuns()->lines.back(), "# touched");
}

// A record that is not whole is taken as missing, and the log says it was damaged.
struct DamagedRecordCase {
    const char* name;
    std::string bytes;  // the scrambled record's bytes, as found
};

class DamagedRecord : public OutsideChangesFlow,
                      public ::testing::WithParamInterface<DamagedRecordCase> {};

TEST_P(DamagedRecord, IsMadeAgainFromTheFileAndLogged) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    WriteSystem(kScrambledSaveRecordPath, GetParam().bytes);
    // Changed meanwhile: with a damaged record nothing can be said of it, and nothing is asked.
    test::WriteBytes(Real(kHostsPath), "0.0.0.0 a.example\n");
    StartQuietly();
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 a.example"});
    Stop();
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog +
                   "\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
                   "The record of the last save is damaged; one is made from the host file as it "
                   "is\n"));
    ASSERT_TRUE(RecordBetweenRuns().has_value());
    EXPECT_EQ(RecordBetweenRuns()->lines, Lines{"0.0.0.0 a.example"});
}

std::string ScrambledCut() {
    SaveRecord record;
    record.lines = {"0.0.0.0 a.example"};
    std::string bytes = FormatSaveRecord(record);
    bytes.resize(bytes.size() - 5);
    FileScrambler::Scramble(bytes);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedRecord,
                         ::testing::Values(DamagedRecordCase{"Cut", ScrambledCut()},
                                           DamagedRecordCase{"Garbage", "\x01\x02garbage\n"},
                                           DamagedRecordCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scrambled record that cannot be read is taken as damaged: made anew, and said so.
TEST_F(OutsideChangesFlow, UnreadableScrambledRecordIsMadeAgainAndLogged) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    testPlatform.faulty.failReads.insert(kScrambledSaveRecordPath);
    StartQuietly();
    Stop();
    testPlatform.faulty.failReads.clear();
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog +
                   "\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
                   "The record of the last save is damaged; one is made from the host file as it "
                   "is\n"));
    ASSERT_TRUE(RecordBetweenRuns().has_value());
    EXPECT_EQ(RecordBetweenRuns()->lines.size(), 4u);
    StartQuietly();
}

// A record that cannot be written after a save is not left behind as the record of an older
// file: the next start takes the file as it finds it, and the log says why.
TEST_F(OutsideChangesFlow, RecordNotWrittenAfterASaveIsNotKeptOld) {
    WriteHosts(kSaved);
    StartQuietly();
    Add("new.example");
    Shown();
    testPlatform.faulty.failOpen.insert(std::string(kScrambledSaveRecordPath) + ".new");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{});
    EXPECT_FALSE(ExistsSystem(kSaveRecordPath));
    EXPECT_FALSE(ExistsSystem(kScrambledSaveRecordPath));
    testPlatform.faulty.failOpen.clear();
    Stop();
    testPlatform.clock.now = LocalTime{2004, 1, 1, 0, 0};
    StartQuietly();
    Stop();
    const std::string log = LogBetweenRuns();
    EXPECT_NE(log.find(Text("User refreshed files\n"
                            "Unable to write the record of the host file; the next start makes "
                            "one from the file\n")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(Text("\n-== Program Started on 1/1/2004 - 0:0 ==-\n"
                            "No record of the last save was found; one is made from the host "
                            "file as it is\n")),
              std::string::npos)
        << log;
}

// Changed while the program was closed: the next start asks, and the answer decides.
class ChangedWhileClosed : public OutsideChangesFlow,
                           public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override {
        WriteHosts(kSaved);
        StartQuietly();
        Stop();
        GetParam().change(Real(kHostsPath));
        theirs = ReadSystem(kHostsPath);
        testPlatform.clock.now = LocalTime{2004, 1, 1, 0, 0};
    }
    // The start that finds the change, answering `answer`.
    void StartAnswering(int answer) {
        if (GetParam().normalised) {
            ui.Answer(kIdOk);  // "Host file not formatted."
        }
        ui.Answer(answer);
        Shown();
        Start();
        Lines expected;
        if (GetParam().normalised) {
            expected.push_back(
                Message("Host file not formatted.", "Info", kMbOk | kMbIconExclamation));
        }
        expected.push_back(Question(GetParam()));
        expected.push_back("main window shown");
        EXPECT_EQ(Shown(), expected);
    }
    std::string LogOfTheSecondRun(const std::string& answer) {
        return Text(kFirstRunLog + "\n-== Program Started on 1/1/2004 - 0:0 ==-\n" +
                    (GetParam().normalised
                         ? "Host file normalised; the original is kept as hosts.before-quorvex\n"
                         : "") +
                    Entry(GetParam(), "3/7/2003 - 9:5", answer));
    }
    std::string theirs;
};

TEST_P(ChangedWhileClosed, YesPutsTheRemovedRestrictionsBackAsAPendingChange) {
    const ChangeCase& c = GetParam();
    StartAnswering(kIdYes);
    Lines expected = c.listAfterLoad;
    expected.insert(expected.end(), c.removed.begin(), c.removed.end());
    EXPECT_EQ(ListLines(), expected);
    // Nothing is written until the user saves; the lines added outside stay.
    if (!c.normalised) {
        EXPECT_EQ(Hosts(), theirs);
    }
    EXPECT_EQ(View().restrictions.PendingChange(), !c.removed.empty());
    EXPECT_EQ(Enabled(res::kSaveButton), !c.removed.empty());
    View().log.Close();
    EXPECT_EQ(test::WithoutLogTimes(ReadSystem(kLog)),
              LogOfTheSecondRun("the removed restrictions were put back in the list"));
    View().log.OpenLogFile();
    if (!c.removed.empty()) {
        EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
        View().Click(res::kSaveButton);
        std::string saved;
        for (const std::string& line : expected) {
            saved += line + "\n";
        }
        EXPECT_EQ(Hosts(), Text(saved));
    }
    Stop();
    // Saved (or nothing to put back): the next start finds the file as Quorvex left it.
    StartQuietly();
}

// With restrictions to put back, a Yes keeps the record until they are saved.
class ChangedWhileClosedWithRemovals : public ChangedWhileClosed {};

TEST_P(ChangedWhileClosedWithRemovals, YesWithoutSavingAsksAgainAtTheNextStart) {
    const ChangeCase& c = GetParam();
    ASSERT_FALSE(c.removed.empty());
    StartAnswering(kIdYes);
    View().restrictions.DropPendingChange();
    Stop();
    ui.Answer(kIdNo);
    Shown();
    Start();
    EXPECT_EQ(Shown(), (Lines{Question(c), "main window shown"}));
}

TEST_P(ChangedWhileClosed, NoKeepsTheFileAndIsNotAskedAgain) {
    const ChangeCase& c = GetParam();
    StartAnswering(kIdNo);
    EXPECT_EQ(ListLines(), c.listAfterLoad);
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_FALSE(Enabled(res::kSaveButton));
    Stop();
    EXPECT_EQ(LogBetweenRuns(), LogOfTheSecondRun("the host file was kept as it is"));
    if (!c.normalised) {
        EXPECT_EQ(ReadSystem(kHostsPath), theirs);
    }
    StartQuietly();
    EXPECT_EQ(ListLines(), c.listAfterLoad);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileClosed, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileClosedWithRemovals,
                         ::testing::Values(kChanges[0], kChanges[2], kChanges[3]),
                         [](const auto& info) { return std::string(info.param.name); });

// Hidden lines are in the file but not in the list: they are no restrictions removed.
TEST_F(OutsideChangesFlow, HiddenLinesAreNotTakenForRemovedOnes) {
    Stop();
    InstallSettings("[hidden.one]\nHidden=1\n");
    WriteHosts("0.0.0.0 Hidden.One\n0.0.0.0 shown.example\n");
    StartQuietly();
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 shown.example"});
    Stop();
    test::WriteBytes(Real(kHostsPath), "0.0.0.0 shown.example\n");
    ui.Answer(kIdYes);
    Shown();
    Start();
    EXPECT_EQ(Shown(),
              (Lines{Message("The host file was changed outside Quorvex since it was last saved "
                             "on 3/7/2003 - 9:5: 1 restrictions were removed and 0 lines were "
                             "added. Restore the removed restrictions?",
                             "Info", kQuestion),
                     "main window shown"}));
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 shown.example", "0.0.0.0 hidden.one"}));
}

// Only a change of the lines is asked about: the same lines written anew are logged.
TEST_F(OutsideChangesFlow, SameLinesWrittenAnewAreLoggedNotAsked) {
    WriteHosts(kSaved);
    StartQuietly();
    Stop();
    test::WriteBytes(Real(kHostsPath).string() + ".new",
                     "127.0.0.1   LOCALHOST\n" + kSaved.substr(20) + "\n\n");
    std::filesystem::rename(Real(kHostsPath).string() + ".new", Real(kHostsPath));
    StartQuietly();
    Stop();
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog +
                   "\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
                   "Host file changed outside Quorvex since 3/7/2003 - 9:5 without a change to "
                   "its lines; its record is made anew\n"));
    StartQuietly();
}

// A save records what it wrote: the next start finds the file as saved.
TEST_F(OutsideChangesFlow, SaveRecordsTheFileItWrote) {
    WriteHosts(kSaved);
    StartQuietly();
    Add("new.example");
    Shown();
    testPlatform.clock.now = LocalTime{2005, 6, 7, 8, 9};
    View().Click(res::kSaveButton);
    SaveRecordFile::ReadResult read = SaveRecordFile(files()).Read();
    ASSERT_EQ(read.outcome, SaveRecordFile::Reading::Read);
    std::vector<std::string_view> recorded = read.record.lines.Views();
    EXPECT_EQ(Lines(recorded.begin(), recorded.end()),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 a.example", "0.0.0.0 youtube.com",
                     "0.0.0.0 www.youtube.com", "0.0.0.0 new.example"}));
    EXPECT_EQ(read.record.header.time.year, 2005);
    FileIdentity hosts;
    ASSERT_EQ(files().Identify(kHostsPath, hosts), FileSystem::Lookup::Found);
    EXPECT_EQ(read.record.header.identity, hosts);
    Stop();
    StartQuietly();
    // Removed with sed after the save: the question gives the save's time.
    Stop();
    SedRemoval(Real(kHostsPath));
    ui.Answer(kIdNo);
    Shown();
    Start();
    EXPECT_EQ(Shown(),
              (Lines{Message("The host file was changed outside Quorvex since it was last saved "
                             "on 6/7/2005 - 8:9: 2 restrictions were removed and 0 lines were "
                             "added. Restore the removed restrictions?",
                             "Info", kQuestion),
                     "main window shown"}));
}

// The log names the first 20 restrictions removed, then how many more.
TEST_F(OutsideChangesFlow, LogNamesTheFirstTwentyRemoved) {
    std::string many;
    for (int i = 1; i <= 25; ++i) {
        many += "0.0.0.0 site" + std::to_string(i) + ".example\n";
    }
    WriteHosts("0.0.0.0 kept.example\n" + many);
    StartQuietly();
    Stop();
    test::WriteBytes(Real(kHostsPath), "0.0.0.0 kept.example\n");
    ui.Answer(kIdNo);
    Start();
    Shown();
    Stop();
    std::string names;
    for (int i = 1; i <= 20; ++i) {
        names += (i == 1 ? "" : ", ") + ("0.0.0.0 site" + std::to_string(i) + ".example");
    }
    EXPECT_EQ(LogBetweenRuns(),
              Text(kFirstRunLog + "\n-== Program Started on 3/7/2003 - 9:5 ==-\n" +
                   "Host file changed outside Quorvex since 3/7/2003 - 9:5: 25 restrictions "
                   "removed (" +
                   names + " and 5 more), 0 lines added; the host file was kept as it is\n"));
}

#ifndef _WIN32
// Changed while the program runs (on Linux the hold on the file is advisory): the question
// before the save says what changed, and the log has the answer.
class ChangedWhileRunning : public OutsideChangesFlow,
                            public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override {
        WriteHosts(kSaved);
        StartQuietly();
        View().passwords.Unlock();
        Add("new.example");
        Shown();
        testPlatform.clock.now = LocalTime{2004, 1, 1, 0, 0};
        GetParam().change(Real(kHostsPath));
        theirs = ReadSystem(kHostsPath);
    }
    std::string SaveQuestion() {
        const ChangeCase& c = GetParam();
        // Nothing is normalised while the program runs: a comment added is a line added.
        const size_t added = c.added + (c.normalised ? 1 : 0);
        return Message(
            "The host file was changed by another program since Quorvex read it. "
            "Replace it with the list shown?\nOutside Quorvex since 3/7/2003 - 9:5: " +
                std::to_string(c.removed.size()) + " restrictions were removed and " +
                std::to_string(added) + " lines were added.",
            "Info", kQuestion);
    }
    std::string LogEntry(const std::string& answer) {
        ChangeCase c = GetParam();
        c.added += c.normalised ? 1 : 0;
        return Entry(c, "3/7/2003 - 9:5", answer);
    }
    std::string theirs;
};

TEST_P(ChangedWhileRunning, YesSavesTheListAndRecordsIt) {
    ui.Answer(kIdYes);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{SaveQuestion()});
    EXPECT_EQ(Hosts(), kSaved + "0.0.0.0 new.example\n");
    EXPECT_FALSE(View().restrictions.PendingChange());
    Stop();
    EXPECT_EQ(LogBetweenRuns(), kFirstRunLog + "User added \"new.example\" to restrictions\n" +
                                    LogEntry("the list was saved over it") +
                                    "User refreshed files\n");
    StartQuietly();
}

TEST_P(ChangedWhileRunning, NoSavesNothingAndTheNextStartAsks) {
    ui.Answer(kIdNo);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{SaveQuestion()});
    EXPECT_EQ(ReadSystem(kHostsPath), theirs);
    EXPECT_TRUE(View().restrictions.PendingChange());
    Stop();
    // The unsaved addition is dropped at the end of the run, and the log says so.
    EXPECT_EQ(LogBetweenRuns(), kFirstRunLog + "User added \"new.example\" to restrictions\n" +
                                    LogEntry("the list was not saved") +
                                    "User closed without saving 1 changes\n");
    // The record still holds the file as Quorvex left it: the next start says what differs.
    if (GetParam().normalised) {
        ui.Answer(kIdOk);  // "Host file not formatted."
    }
    ui.Answer(kIdNo);
    Start();
    Lines shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "main window shown");
    EXPECT_NE(std::find(shown.begin(), shown.end(), Question(GetParam())), shown.end());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWhileRunning, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace qv
