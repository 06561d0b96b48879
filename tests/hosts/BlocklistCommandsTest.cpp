// Import Blocklist and Export Restrictions through the headless toolkit: the dialog, the
// pending change, the messages, the log, the sources kept in the settings and the export's
// bytes.
#include "support/AppFixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "hosts/CBlocklistCommands.h"
#include "res/Resource.h"
#include "settings/CProfileFile.h"
#include "settings/ImportSources.h"
#include "support/LogTimes.h"
#include "support/TestWebServer.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

// The three counts given to ImportedMessage and the exact sentence expected back.
struct MessageCase {
    size_t added, listed, skipped;
    const char* expected;
};

// The counts with a comma every three digits, in the singular for one.
TEST(ImportMessage, CountsAreGroupedAndSingularForOne) {
    // A comma goes before every three digits from the right, so 12345678 becomes 12,345,678, while
    // 999 and 100 stay bare. A count of 1 turns each clause singular ("restriction", "was", "line
    // was not a host name"). A count of 0 keeps the plural.
    const MessageCase cases[] = {
        {152604, 1022, 37,
         "Imported 152,604 new restrictions from SOURCE. 1,022 were already listed; 37 lines "
         "were not host names."},
        {1, 1, 1,
         "Imported 1 new restriction from SOURCE. 1 was already listed; 1 line was not a host "
         "name."},
        {0, 0, 0,
         "Imported 0 new restrictions from SOURCE. 0 were already listed; 0 lines were not host "
         "names."},
        {1000000, 999, 100,
         "Imported 1,000,000 new restrictions from SOURCE. 999 were already listed; 100 lines "
         "were not host names."},
        {12345678, 1000, 2,
         "Imported 12,345,678 new restrictions from SOURCE. 1,000 were already listed; 2 lines "
         "were not host names."},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text::ImportedMessage("SOURCE", c.added, c.listed, c.skipped), c.expected);
    }
}

TEST(ImportSource, WebAddressesAreToldApart) {
    // The scheme is matched without regard to case ("HTTPS"). A path that merely contains "http",
    // and schemes such as "httpx" or "ftp", are not web addresses.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/hosts", true}, {"HTTPS://example.org/list", true},
        {"/home/me/hosts.txt", false},      {"C:\\lists\\http.txt", false},
        {"httpx://example.org", false},     {"ftp://example.org/list", false},
    };
    for (const auto& [source, web] : cases) {
        EXPECT_EQ(IsWebAddress(source), web) << source;
    }
}

// Every test starts from a hosts file of two lines, whole-site imports off, the program running
// with passwords unlocked, and the start-up output already taken, so Shown() reports only what the
// test itself causes.
class Blocklists : public AppFixture {
protected:
    void SetUp() override {
        WriteHosts("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
        InstallSettings("WholeSite=0\n");
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        Shown();
    }
    // A blocklist file outside the sandbox's fixed paths, as a user would have one.
    std::string WriteList(const std::string& name, const std::string& bytes) {
        // The file goes under the test's root folder.
        std::filesystem::path path = root / name;
        test::WriteBytes(path, bytes);
        return path.string();
    }
    void Import(const std::string& source) {
        // The steps for the import dialog are queued first; the command then opens that dialog,
        // and the queued steps type the source and press OK.
        ui.Expect(res::kImportBlocklistDialog,
                  {H::Type(res::kImportSourceEdit, source), H::Click(res::kIdOk)});
        View().OnCommand(res::kCmdImportBlocklist);
    }
    // The same, with the progress dialog the import shows: it waits for the work by itself
    // (what the user does meanwhile goes in ui.duringNextWait).
    void ImportWithProgress(const std::string& source) {
        ui.Expect(res::kImportBlocklistDialog,
                  {H::Type(res::kImportSourceEdit, source), H::Click(res::kIdOk)});
        // The progress dialog is expected with no steps of its own.
        ui.Expect(res::kProgressDialog, {});
        View().OnCommand(res::kCmdImportBlocklist);
    }
    // The dialogs and messages shown since the last look, without the progress dialog's
    // waits (as many as the work took).
    Lines ShownBesidesWaits() {
        Lines shown = Shown();
        // rfind(prefix, 0) == 0 is a starts-with test, so only the entries beginning with "wait "
        // are removed.
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const std::string& s) { return s.rfind("wait ", 0) == 0; }),
                    shown.end());
        return shown;
    }
    std::string FirstSource() {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        std::vector<ImportRecord> kept = ReadImportSources(profile);
        return kept.empty() ? "<none>" : kept.front().source;
    }
    std::string Setting(const char* section, const char* key, const char* fallback = "<none>") {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        return profile.GetString(section, key, fallback);
    }
    std::string LogText() {
        // The log is closed while its file is read and opened again afterwards, so later entries
        // still go to it.
        View().log.Close();
        std::string text = ReadSystem(kLog);
        View().log.OpenLogFile();
        // What the entries say: each one's time is checked and taken off.
        return test::WithoutLogTimes(text);
    }
    static std::string Info(const std::string& text) {
        // The shape of the message shown when an import succeeds.
        return Message(text, "Info", kMbOk | kMbIconInformation);
    }
};

TEST_F(Blocklists, ImportFromAFileIsAPendingChangeUntilSave) {
    // CRLF line ends are accepted. Three new names come from the hosts-style line holding two
    // names, with "Two.Example" lowered to lowercase, and from the "||…^" line. The counts of
    // names already listed and of lines that are not host names are the ones the message states.
    const std::string source =
        WriteList("list.txt",
                  "# a list\r\n0.0.0.0 one.example Two.Example\r\n||three.example^\r\n"
                  "ads.example\r\nnot a name\r\n127.0.0.1 localhost\r\n");
    const std::string hostsBefore = Hosts();
    Import(source);
    EXPECT_EQ(Shown(),
              (Lines{"dialog 151", Info("Imported 3 new restrictions from " + source +
                                        ". 1 was already listed; 2 lines were not host names.")}));
    EXPECT_EQ(ListLines(),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 one.example",
                     "0.0.0.0 two.example", "0.0.0.0 three.example"}));
    EXPECT_TRUE(View().restrictions.PendingChange());
    EXPECT_TRUE(Enabled(res::kSaveButton));
    EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
    // The import only changes the list; the hosts file keeps its bytes until Save is clicked.
    EXPECT_EQ(Hosts(), hostsBefore);  // nothing reaches the hosts file before a save
    EXPECT_NE(LogText().find(Text("User imported 3 restrictions from \"" + source +
                                  "\" (1 already listed, 2 not host names)\n")),
              std::string::npos);

    View().Click(res::kSaveButton);
    // The save writes the list in its order, with the imported names after the existing lines.
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 one.example\n"
                            "0.0.0.0 two.example\n0.0.0.0 three.example\n"));
    EXPECT_FALSE(Enabled(res::kSaveButton));
}

TEST_F(Blocklists, WholeSitesImportTheOtherFormsToo) {
    Stop();
    InstallSettings("WholeSite=1\n");
    Start();
    View().passwords.Unlock();
    const std::string source = WriteList("sites.txt", "tracker.example\n");
    Import(source);
    EXPECT_EQ(ListLines(),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 tracker.example",
                     "0.0.0.0 www.tracker.example", "0.0.0.0 m.tracker.example"}));
}

TEST_F(Blocklists, CancelOrAnEmptySourceChangesNothing) {
    const std::string source = WriteList("list.txt", "one.example\n");
    // OK without a source waits for one; Cancel then ends the dialog.
    ui.Expect(res::kImportBlocklistDialog,
              {H::Type(res::kImportSourceEdit, "   "), H::Click(res::kIdOk),
               H::Check([](Dialog& d) { EXPECT_TRUE(d.IsOpen()); }), H::Click(res::kIdCancel)});
    View().OnCommand(res::kCmdImportBlocklist);
    // Escape closes the dialog like Cancel, even with a real source typed.
    ui.Expect(res::kImportBlocklistDialog, {H::Type(res::kImportSourceEdit, source), H::Escape()});
    View().OnCommand(res::kCmdImportBlocklist);
    EXPECT_EQ(Shown(), (Lines{"dialog 151", "dialog 151"}));
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    // A cancelled import keeps no source in the settings.
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
}

TEST_F(Blocklists, BrowsePutsThePickedFileInTheField) {
    const std::string source = WriteList("picked.txt", "picked.example\n");
    // The file answers are used in order: the first Browse gets none, and the second gets the
    // path.
    ui.AnswerFile(std::nullopt);  // the first Browse is cancelled: the field keeps its text
    ui.AnswerFile(source);
    ui.Expect(
        res::kImportBlocklistDialog,
        {H::Type(res::kImportSourceEdit, "typed"), H::Click(res::kImportBrowseButton),
         H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Text(res::kImportSourceEdit), "typed"); }),
         H::Click(res::kImportBrowseButton), H::Click(res::kIdOk)});
    View().OnCommand(res::kCmdImportBlocklist);
    EXPECT_EQ(Shown(),
              (Lines{"dialog 151", "open file: Import Blocklist", "open file: Import Blocklist",
                     Info("Imported 1 new restriction from " + source +
                          ". 0 were already listed; 0 lines were not host names.")}));
    EXPECT_EQ(ListLines().back(), "0.0.0.0 picked.example");
}

TEST_F(Blocklists, AFileThatCannotBeReadIsSaidWithTheSystemsReason) {
    // A folder cannot be read as a list, so it fails like a missing file.
    std::filesystem::create_directory(root / "a folder");
    for (const std::string& source :
         {(root / "missing.txt").string(), (root / "a folder").string()}) {
        SCOPED_TRACE(source);
        Import(source);
        Lines shown = Shown();
        ASSERT_EQ(shown.size(), 2u);
        // start is the whole message with nothing after the newline. Requiring the shown entry to
        // be longer proves that a reason follows it.
        const std::string start =
            Message(text::ImportOpenFailed(source) + "\n", "Error", kMbOk | kMbIconStop);
        // The fixed text, then the system's reason on a line of its own.
        EXPECT_EQ(shown[1].rfind("message: " + text::ImportOpenFailed(source) + "\n", 0), 0u)
            << shown[1];
        EXPECT_GT(shown[1].size(), start.size()) << shown[1];
    }
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
}

// The web: the body goes through the same reader, behind the progress dialog, and the
// address is said, logged and kept like a file's path.
TEST_F(Blocklists, ImportFromTheWebIsAPendingChangeUntilSave) {
    // One server is shared by the tests; if it did not start, failure says why.
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    // The downloads are given the test server's authority file.
    View().blocklists.downloadLimits.authorityFile = server.authorityFile;
    const std::string hostsBefore = Hosts();
    // The redirect is followed to the list. The first address adds the three names; the second
    // brings the same three, so they count as already listed, which is why the counts swap from 3,
    // 0 to 0, 3. One line of the list is not a host name each time.
    for (const std::string& address : {server.Http("/redirect/2"), server.Https("/list.txt")}) {
        SCOPED_TRACE(address);
        std::string progressText;
        // These steps run while the progress dialog waits for the download, and they capture its
        // text mid-download.
        ui.duringNextWait = {H::Check([&](Dialog& d) {
            progressText = d.Controls().Text(res::kProgressText);
            EXPECT_TRUE(d.Controls().Visible(res::kProgressBar));
        })};
        ImportWithProgress(address);
        EXPECT_EQ(progressText.rfind("Downloading " + address + "\r\n", 0), 0u) << progressText;
        const bool first = address == server.Http("/redirect/2");
        EXPECT_EQ(ShownBesidesWaits(),
                  (Lines{"dialog 151", "dialog 152",
                         Info(text::ImportedMessage(address, first ? 3 : 0, first ? 0 : 3, 1))}));
        // Each import's address becomes the first kept source.
        EXPECT_EQ(FirstSource(), address);
        EXPECT_NE(
            LogText().find(Text(text::ImportedEntry(address, first ? 3 : 0, first ? 0 : 3, 1))),
            std::string::npos);
    }
    EXPECT_EQ(ListLines(),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 one.example",
                     "0.0.0.0 two.example", "0.0.0.0 three.example"}));
    EXPECT_EQ(Hosts(), hostsBefore);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 one.example\n"
                            "0.0.0.0 two.example\n0.0.0.0 three.example\n"));
}

// Each way a download fails is said plainly, and changes nothing.
TEST_F(Blocklists, ADownloadThatFailsIsSaidAndChangesNothing) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    View().blocklists.downloadLimits.authorityFile = server.authorityFile;
    // A 4,000-byte limit: /bytes/5000 and /unsized/5000 both exceed it, so the limit is applied
    // whether or not the server states the size beforehand.
    View().blocklists.downloadLimits.maxBytes = 4000;
    struct Case {
        std::string address;
        std::string start;  // the message's start; a reason may follow
    };
    const std::vector<Case> cases = {
        {server.Http("/missing"), "Unable to download \"" + server.Http("/missing") +
                                      "\": the server answered with HTTP status 404 Not Found."},
        {server.Refused("/list.txt"), "Unable to download \"" + server.Refused("/list.txt") +
                                          "\": no connection to its server."},
        {server.Untrusted("/list.txt"),
         "Unable to download \"" + server.Untrusted("/list.txt") +
             "\": the server's certificate was refused, so the connection is not safe."},
        {server.Http("/bytes/5000"), "Unable to download \"" + server.Http("/bytes/5000") +
                                         "\": it is larger than 4,000 bytes."},
        {server.Http("/unsized/5000"), "Unable to download \"" + server.Http("/unsized/5000") +
                                           "\": it is larger than 4,000 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ImportWithProgress(c.address);
        Lines shown = ShownBesidesWaits();
        // Three entries are expected: the import dialog, the progress dialog and the error
        // message.
        ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[1], "dialog 152");
        EXPECT_EQ(shown[2].rfind("message: " + c.start, 0), 0u) << shown[2];
        // The message is shown with the Error caption.
        EXPECT_NE(shown[2].find("| Error |"), std::string::npos) << shown[2];
    }
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
    EXPECT_EQ(LogText().find("User imported"), std::string::npos);
}

TEST(DownloadTooLargeText, WholeMegabytesOrBytes) {
    // 200 × 1024 × 1024 bytes is said as whole megabytes. 4000 is said in bytes, with its comma.
    EXPECT_EQ(text::DownloadTooLarge("A", 200u * 1024 * 1024),
              "Unable to download \"A\": it is larger than 200 MB.");
    EXPECT_EQ(text::DownloadTooLarge("A", 4000),
              "Unable to download \"A\": it is larger than 4,000 bytes.");
}

// A server that never finishes: Cancel in the progress dialog ends the wait, and nothing of
// the download reaches the list, the log or the settings.
TEST_F(Blocklists, CancelInTheProgressDialogChangesNothing) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    // Cancel is clicked while the progress dialog waits for the slow server.
    ui.duringNextWait = {H::Click(res::kIdCancel)};
    ImportWithProgress(server.Http("/slow"));
    EXPECT_EQ(ShownBesidesWaits(), (Lines{"dialog 151", "dialog 152"}));
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
    EXPECT_EQ(LogText().find("User imported"), std::string::npos);
}

// A file of many lines shows the same progress while it is read; a shorter one does not.
TEST_F(Blocklists, ALongFileShowsItsProgress) {
    auto list = [](size_t lines) {
        std::string bytes;
        for (size_t i = 0; i < lines; ++i) {
            bytes += "0.0.0.0 n" + std::to_string(i) + ".example\n";
        }
        return bytes;
    };
    // A file of exactly kQuietImportLines lines is read without a progress dialog.
    const std::string shortList = WriteList("short.txt", list(kQuietImportLines));
    Import(shortList);
    EXPECT_EQ(Shown(), (Lines{"dialog 151",
                              Info(text::ImportedMessage(shortList, kQuietImportLines, 0, 0))}));
    // The long file starts with the same kQuietImportLines names, which are now already listed,
    // and adds 5000 new ones after them.
    const std::string longList = WriteList("long.txt", list(kQuietImportLines + 5000));
    std::string progressText;
    ui.duringNextWait = {
        H::Check([&](Dialog& d) { progressText = d.Controls().Text(res::kProgressText); })};
    ImportWithProgress(longList);
    EXPECT_EQ(ShownBesidesWaits(),
              (Lines{"dialog 151", "dialog 152",
                     Info(text::ImportedMessage(longList, 5000, kQuietImportLines, 0))}));
    EXPECT_EQ(progressText.rfind("Reading " + longList + "\r\n", 0), 0u) << progressText;
    // The list then holds the two original lines plus every name from both files.
    EXPECT_EQ(ListLines().size(), 2 + kQuietImportLines + 5000);
}

// Cancel while a long file is read: the list stays as it was.
TEST_F(Blocklists, CancelWhileALongFileIsReadChangesNothing) {
    std::string bytes;
    // Twice the quiet count makes sure the progress dialog appears, so there is a wait in which
    // Cancel can be clicked.
    for (size_t i = 0; i < 2 * kQuietImportLines; ++i) {
        bytes += "0.0.0.0 n" + std::to_string(i) + ".example\n";
    }
    const std::string source = WriteList("long.txt", bytes);
    ui.duringNextWait = {H::Click(res::kIdCancel)};
    ImportWithProgress(source);
    EXPECT_EQ(ShownBesidesWaits(), (Lines{"dialog 151", "dialog 152"}));
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
}

TEST_F(Blocklists, ImportAsksForThePasswordFirst) {
    // A fresh start locks the passwords again; Shown() then discards the start-up output.
    Stop();
    Start();
    Shown();
    const std::string source = WriteList("list.txt", "gated.example\n");
    // Refused: no dialog, nothing imported.
    ui.Expect(res::kPasswordDialog, {H::Click(res::kPasswordCancel)});
    View().OnCommand(res::kCmdImportBlocklist);
    EXPECT_EQ(Shown(), Lines{"dialog 130"});
    // The password answer is queued ahead of the import dialog's, since the password dialog opens
    // first.
    ui.Expect(res::kPasswordDialog,
              {H::Type(res::kPasswordEdit, kPassword), H::Click(res::kPasswordOk)});
    Import(source);
    EXPECT_EQ(Shown().front(), "dialog 130");
    EXPECT_EQ(ListLines().back(), "0.0.0.0 gated.example");
}

TEST_F(Blocklists, TheLastTenSourcesAreKeptNewestFirst) {
    std::vector<std::string> sources;
    // Eleven imports, with the clock set one day and one minute later each time. Each list gives
    // one new name, ads.example is already listed, and "bad name here" is not a host name, hence
    // counts of 1, 1, 1.
    for (int i = 0; i < 11; ++i) {
        sources.push_back(
            WriteList("list" + std::to_string(i) + ".txt",
                      "n" + std::to_string(i) + ".example\nads.example\nbad name here\n"));
        testPlatform.clock.now = LocalTime{2026, 12, 1 + i, 8, 5 + i};
        Import(sources.back());
    }
    std::vector<ImportRecord> kept = [&] {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        return ReadImportSources(profile);
    }();
    ASSERT_EQ(kept.size(), 10u);
    for (size_t k = 0; k < kept.size(); ++k) {
        // Only ten sources are kept, newest first, so k = 0 is list10 and list0 is gone.
        const int i = 10 - static_cast<int>(k);  // newest first; list0 was dropped
        SCOPED_TRACE(k);
        EXPECT_EQ(kept[k].source, sources[static_cast<size_t>(i)]);
        char time[64];
        // The kept time has the form year-month-day hours:minutes, with two digits for each field
        // after the year.
        std::snprintf(time, sizeof time, "2026-12-%02d 08:%02d", 1 + i, 5 + i);
        EXPECT_EQ(kept[k].time, time);
        EXPECT_EQ(kept[k].added, 1u);
        EXPECT_EQ(kept[k].alreadyListed, 1u);
        EXPECT_EQ(kept[k].notHostNames, 1u);
    }
    // The counts are stored as added, already listed, not host names, in that order.
    EXPECT_EQ(Setting(kImportSourcesSection, "Counts1"), "1,1,1");
    // Importing a kept source again moves it to the front, once.
    Import(sources[5]);
    CProfileFile profile(platform->Profile());
    profile.SetPath(kIni);
    kept = ReadImportSources(profile);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[0].source, sources[5]);
    EXPECT_EQ(kept[0].added, 0u);
    EXPECT_EQ(kept[0].alreadyListed, 2u);
    EXPECT_EQ(kept[1].source, sources[10]);
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                            [&](const ImportRecord& r) { return r.source == sources[5]; }),
              1);
    // Moving list5 to the front dropped nothing: the kept sources still run from list10 down to
    // list1.
    EXPECT_EQ(kept[9].source, sources[1]);
}

// The import is done; only the record of its source is missing, and the user is told.
TEST_F(Blocklists, ASourceThatCannotBeRememberedIsSaid) {
    const std::string source = WriteList("list.txt", "kept.example\n");
    // The settings refuse writes: the import still happens, and an error follows the success
    // message.
    testPlatform.profile.failWrites = true;
    Import(source);
    EXPECT_EQ(
        Shown(),
        (Lines{"dialog 151",
               Info("Imported 1 new restriction from " + source +
                    ". 0 were already listed; 0 lines were not host names."),
               Message(std::string(text::kSettingsNotStored), "Error", kMbOk | kMbIconStop)}));
    EXPECT_EQ(ListLines().back(), "0.0.0.0 kept.example");
    // Writes are allowed again before the settings are read, which shows that no source was
    // stored.
    testPlatform.profile.failWrites = false;
    EXPECT_EQ(Setting(kImportSourcesSection, "Source1"), "<none>");
}

TEST_F(Blocklists, ExportWritesTheListAsASaveWouldWithHiddenLines) {
    Stop();
    WriteHosts("127.0.0.1 localhost\n0.0.0.0 Hidden.example\n0.0.0.0 ads.example\n");
    // The Hidden=1 section is named in lowercase yet hides the line written "Hidden.example".
    InstallSettings("WholeSite=0\n[hidden.example]\nHidden=1\n");
    Start();
    View().passwords.Unlock();
    Import(WriteList("list.txt", "new.example\n"));
    Shown();
    const std::string target = (root / "exported hosts").string();
    ui.AnswerFile(target);
    View().OnCommand(res::kCmdExportRestrictions);
    EXPECT_EQ(Shown(), (Lines{"save file: Export Restrictions",
                              Info("Exported 4 lines to " + target + ".")}));
    const std::string exported = test::ReadBytes(target);
    // Lines that are hidden in the list are exported too, after the visible ones. The count of
    // four includes them.
    EXPECT_EQ(exported, Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 new.example\n"
                             "0.0.0.0 Hidden.example\n"));
    // No file with the .new suffix is left beside the target.
    EXPECT_FALSE(std::filesystem::exists(target + ".new"));
    EXPECT_NE(LogText().find(Text("User exported restrictions to \"" + target + "\"\n")),
              std::string::npos);
    // Nothing changed: the change still waits, and the save writes the same bytes.
    EXPECT_TRUE(Enabled(res::kSaveButton));
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), exported);
}

TEST_F(Blocklists, ExportOverAnExistingFileOrCancelled) {
    const std::string target = (root / "old.txt").string();
    test::WriteBytes(target, "old content that is much longer than the list\n");
    ui.AnswerFile(std::nullopt);
    View().OnCommand(res::kCmdExportRestrictions);
    EXPECT_EQ(Shown(), Lines{"save file: Export Restrictions"});
    // A cancelled save-file answer leaves the existing file untouched.
    EXPECT_EQ(test::ReadBytes(target), "old content that is much longer than the list\n");
    ui.AnswerFile(target);
    View().OnCommand(res::kCmdExportRestrictions);
    // The export replaces the longer old contents completely, with no tail of them left.
    EXPECT_EQ(test::ReadBytes(target), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n"));
}

TEST_F(Blocklists, ExportToAFolderThatIsNotThereIsSaidWithTheReason) {
    const std::string target = (root / "no such folder" / "hosts.txt").string();
    ui.AnswerFile(target);
    View().OnCommand(res::kCmdExportRestrictions);
    Lines shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The failure message starts with the fixed text and a newline; a reason follows.
    EXPECT_EQ(shown[1].rfind("message: " + text::ExportFailed(target) + "\n", 0), 0u) << shown[1];
    EXPECT_FALSE(std::filesystem::exists(target));
    // A failed export writes nothing to the log.
    EXPECT_EQ(LogText().find("exported"), std::string::npos);
}

// The list shows the log lines then: they are no restrictions to import into or export.
TEST_F(Blocklists, ImportAndExportWhileTheLogIsShownAreRefused) {
    // The log view replaces the list's lines, so both commands are refused with a message and
    // nothing else.
    View().Click(res::kViewLogButton);
    Shown();
    View().OnCommand(res::kCmdImportBlocklist);
    View().OnCommand(res::kCmdExportRestrictions);
    EXPECT_EQ(
        Shown(),
        (Lines{
            Message(std::string(text::kImportWhileLogShown), "Info", kMbOk | kMbIconExclamation),
            Message(std::string(text::kExportWhileLogShown), "Info", kMbOk | kMbIconExclamation)}));
}

}  // namespace
}  // namespace qv
