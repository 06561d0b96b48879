// The scrambler and the password store alone: no framework, no toolkit, no message box.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "domain/FileScrambler.h"
#include "domain/PasswordStore.h"
#include "settings/CProfileFile.h"
#include "settings/SettingsKeys.h"
#include "support/PlatformFixture.h"

namespace qv {
namespace {

// kIni and kCpt are the settings file in its plain and scrambled forms, the two paths the settings
// cases below create, clear and check.
const std::string kIni = settings::kPlainPath;
const std::string kCpt = settings::kScrambledPath;
// The log pair is handed to the scrambler in the fixture, and the tests write and read these same
// paths through the fixture's system-file helpers.
const std::string kLog = "C:\\Windows\\System32\\Quorvexlog.log";
const std::string kLogCpt = "C:\\Windows\\System32\\Quorvexlog.cpt";
// A settings text with Installed, ReqPass and Set all present, used as the complete file that an
// incomplete plain one must not replace.
const std::string kComplete = "[Main]\nInstalled=1\nReqPass=0\nSet=0\n";

// Takes the bytes by value and scrambles the copy in place, giving the exact content a scrambled
// file should hold without touching any file.
std::string Scrambled(std::string bytes) {
    FileScrambler::Scramble(bytes);
    return bytes;
}

class DomainScrambler : public test::PlatformFixture {
protected:
    // The scrambler is built in the initializer list from logPath and scrambledLogPath, so those
    // two members must stay declared above it; moved below, it would be given strings not yet
    // constructed.
    DomainScrambler() : scrambler(files(), logPath, scrambledLogPath) {}

    std::string logPath = kLog;
    std::string scrambledLogPath = kLogCpt;
    FileScrambler scrambler;
};

TEST_F(DomainScrambler, ScramblesBothWaysAndRemovesTheSource) {
    std::string all;
    // Every byte value from 0 to 255, zero and the high bytes included, so the round trip shows
    // that neither direction loses or changes a byte.
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    WriteSystem(kLog, all);
    // Scrambling the log is checked four ways: outcome Done, no failure, the plain log gone, and
    // the scrambled file equal to Scramble applied to the same bytes.
    FileScrambler::Result scrambled = scrambler.ScrambleLog();
    EXPECT_EQ(scrambled.outcome, FileScrambler::Outcome::Done);
    EXPECT_FALSE(scrambled.failure.Failed());
    EXPECT_FALSE(ExistsSystem(kLog));
    EXPECT_EQ(ReadSystem(kLogCpt), Scrambled(all));
    // Unscrambling reverses it: the plain log comes back byte for byte and the scrambled file is
    // removed.
    EXPECT_EQ(scrambler.UnscrambleLog().outcome, FileScrambler::Outcome::Done);
    EXPECT_EQ(ReadSystem(kLog), all);
    EXPECT_FALSE(ExistsSystem(kLogCpt));
}

// What each settings operation says of the files it finds, and that it leaves them as they
// are whenever it does not transform.
struct SettingsCase {
    const char* name;
    const char* plain;      // null: none
    const char* scrambled;  // null: none; "<folder>": a folder in its place
    bool scramble;          // ScrambleSettings, else UnscrambleSettings
    FileScrambler::Outcome outcome;
};

// kComplete.c_str() is read while this table is initialized, which works because kComplete is
// defined earlier in the same file and so is constructed first. In the incomplete case the plain
// text lacks ReqPass and Set, so ScrambleSettings reports IncompleteKept and the complete
// scrambled file stays. In PlainWinsAtStart both forms exist, and UnscrambleSettings reports Done
// while both stay unchanged.
const SettingsCase kSettingsCases[] = {
    {"NeitherFormIsAFirstRun", nullptr, nullptr, false, FileScrambler::Outcome::SourceMissing},
    {"PlainWinsAtStart", "[Main]\nSet=1\n", "[Main]\nold\n", false, FileScrambler::Outcome::Done},
    {"FolderInPlaceOfScrambled", nullptr, "<folder>", false, FileScrambler::Outcome::NotAFile},
    {"IncompletePlainNeverReplacesComplete", "[Main]\nInstalled=1\n", kComplete.c_str(), true,
     FileScrambler::Outcome::IncompleteKept},
    {"NothingToScramble", nullptr, nullptr, true, FileScrambler::Outcome::SourceMissing},
};

TEST_F(DomainScrambler, SettingsOutcomes) {
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.name);
        // Both settings paths are cleared first, including the folder an earlier case leaves, so
        // each case sees only the files it writes.
        std::filesystem::remove_all(Real(kIni));
        std::filesystem::remove_all(Real(kCpt));
        if (c.plain != nullptr) {
            WriteSystem(kIni, c.plain);
        }
        std::string scrambledBytes;
        if (c.scrambled != nullptr && std::string(c.scrambled) == "<folder>") {
            std::filesystem::create_directories(Real(kCpt));
        } else if (c.scrambled != nullptr) {
            // The written bytes are kept for the later comparison; with no scrambled file or a
            // folder they stay empty, which skips the content check on that side.
            scrambledBytes = Scrambled(c.scrambled);
            WriteSystem(kCpt, scrambledBytes);
        }
        FileScrambler::Result result =
            c.scramble ? scrambler.ScrambleSettings() : scrambler.UnscrambleSettings();
        EXPECT_EQ(result.outcome, c.outcome);
        // None of these outcomes is an error: a missing source, a folder or a kept incomplete file
        // comes back as an outcome with no failure attached.
        EXPECT_FALSE(result.failure.Failed());
        // Whatever was there is there still: no outcome here transforms.
        EXPECT_EQ(ExistsSystem(kIni), c.plain != nullptr);
        if (c.plain != nullptr) {
            EXPECT_EQ(ReadSystem(kIni), c.plain);
        }
        if (!scrambledBytes.empty()) {
            EXPECT_EQ(ReadSystem(kCpt), scrambledBytes);
        }
    }
}

// A target that cannot be written says which call failed on which file and why; the source
// stays as it was.
TEST_F(DomainScrambler, FailedTargetCarriesTheCallAndTheSystemsReason) {
    WriteSystem(kLogCpt, Scrambled("entries\n"));
    // The new file the target is written as cannot be made: a folder has its name.
    std::filesystem::create_directories(Real(kLog + ".new"));
    // The log is unscrambled onto kLog while its .new name is taken by a folder, so the step that
    // writes the target fails.
    FileScrambler::Result result = scrambler.UnscrambleLog();
    EXPECT_EQ(result.outcome, FileScrambler::Outcome::TargetFailed);
    // The failure reports the call and logPath as the scrambler was given it, not the .new name.
    EXPECT_EQ(result.failure.call, "write");
    EXPECT_EQ(result.failure.path, logPath);
    // A nonzero system code and a non-empty text are required everywhere; the exact EEXIST code is
    // checked only outside Windows.
    EXPECT_NE(result.failure.reason.code, 0);
#ifndef _WIN32
    EXPECT_EQ(result.failure.reason.code, EEXIST);
#endif
    EXPECT_FALSE(result.failure.reason.text.empty());
    // The scrambled source keeps its content after the failed write.
    EXPECT_EQ(ReadSystem(kLogCpt), Scrambled("entries\n"));
}

class DomainPasswordStore : public test::PlatformFixture {
protected:
    // profile is declared before store, so it is built from the platform before store is given it;
    // its path is set in the body, before any test body runs.
    DomainPasswordStore() : profile(platform->Profile()), store(profile, platform->Passwords()) {
        profile.SetPath(settings::kPlainPath);
    }

    // Reads a Main key from the same profile the store uses; "(none)" marks an absent key, so it
    // is told apart from an empty value.
    std::string Setting(const char* key) {
        return profile.GetString(settings::kMainSection, key, "(none)");
    }

    CProfileFile profile;
    PasswordStore store;
};

TEST_F(DomainPasswordStore, SetStoresOnlyAHashAndUnlocks) {
    store.StartRun();
    EXPECT_FALSE(store.Unlocked());
    // Any Stored value except NotStored passes; storing also unlocks, sets Set to 1 and writes a
    // value starting with kPasswordHashPrefix.
    EXPECT_NE(store.SetPassword("secret1"), PasswordStore::Stored::NotStored);
    EXPECT_TRUE(store.Unlocked());
    EXPECT_EQ(Setting(settings::kSetKey), "1");
    std::string stored = Setting(settings::kPasswordKey);
    // rfind from position 0 can only match at index 0, so this is a starts-with test.
    EXPECT_EQ(stored.rfind(kPasswordHashPrefix, 0), 0u) << stored;
    // The password text itself must appear nowhere in the settings file.
    EXPECT_EQ(ReadSystem(kIni).find("secret1"), std::string::npos);

    // A new run starts locked, and SetPasswordSet(true) marks a password as set for it.
    store.StartRun();
    store.SetPasswordSet(true);
    // The check is case sensitive: a text differing only in its first letter is Wrong and leaves
    // the store locked.
    EXPECT_EQ(store.CheckPassword("Secret1"), PasswordStore::Check::Wrong);
    EXPECT_FALSE(store.Unlocked());
    EXPECT_EQ(store.CheckPassword("secret1"), PasswordStore::Check::Right);
    EXPECT_TRUE(store.Unlocked());
    store.Lock();
    EXPECT_FALSE(store.Unlocked());
}

TEST_F(DomainPasswordStore, PlainPasswordOfAnOlderVersionIsReplacedByItsHash) {
    WriteSystem(kIni, "[Main]\nInstalled=1\nReqPass=1\nSet=1\nPassword=oldpass\n");
    // A stored value without the hash prefix is compared as plain text: a wrong guess leaves it as
    // written, and a right one replaces it with a hashed value that VerifyPassword accepts.
    EXPECT_EQ(store.CheckPassword("OLDPASS"), PasswordStore::Check::Wrong);
    EXPECT_EQ(Setting(settings::kPasswordKey), "oldpass");
    EXPECT_EQ(store.CheckPassword("oldpass"), PasswordStore::Check::Right);
    std::string stored = Setting(settings::kPasswordKey);
    EXPECT_EQ(stored.rfind(kPasswordHashPrefix, 0), 0u) << stored;
    EXPECT_EQ(VerifyPassword(platform->Passwords(), stored, "oldpass"), PasswordMatch::Right);
}

// "Set" with no stored value is damaged settings: nothing matches, the empty text included.
TEST_F(DomainPasswordStore, MissingStoredValueMatchesNothing) {
    WriteSystem(kIni, "[Main]\nInstalled=1\nReqPass=1\nSet=1\n");
    // Even the empty text is Wrong, and the store stays locked.
    EXPECT_EQ(store.CheckPassword(""), PasswordStore::Check::Wrong);
    EXPECT_FALSE(store.Unlocked());
}

TEST_F(DomainPasswordStore, FirstRunDefaultsOnceThenStartupSettingsAndRequirePassword) {
    // With no settings file there are no startup settings; after the defaults are written,
    // passwordSet and requirePassword both read false.
    EXPECT_FALSE(store.ReadStartupSettings().has_value());  // no settings: not installed
    EXPECT_TRUE(store.WriteFirstRunDefaults());
    std::optional<MainSettings> read = store.ReadStartupSettings();
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->passwordSet);
    EXPECT_FALSE(read->requirePassword);

    // RequirePassword reads back what SetRequirePassword wrote, before the defaults are written a
    // second time.
    EXPECT_TRUE(store.SetRequirePassword(true));
    EXPECT_TRUE(store.RequirePassword());
    // Installed already: the defaults do not overwrite what the user chose.
    EXPECT_TRUE(store.WriteFirstRunDefaults());
    EXPECT_TRUE(store.RequirePassword());
}

}  // namespace
}  // namespace qv
