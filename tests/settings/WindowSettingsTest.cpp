// The main window's place in section "Main Window" of the settings file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ProfileBuffers.h"
#include "settings/CProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/WindowSettings.h"

namespace qv {
namespace {

// Profile functions over a map, recording every write.
class MapProfile : public ProfileFunctions {
public:
    // Builds the key as "section/key", so a read of section "Main Window", key "Left" looks up
    // "Main Window/Left"; a key not in the map gives the fallback instead, and CopyProfileValue
    // copies whichever it is into out and supplies the count returned.
    unsigned GetString(const char* section, const char* key, const char* fallback, char* out,
                       unsigned size, const std::string&) override {
        auto it = values.find(std::string(section) + "/" + key);
        return CopyProfileValue(it != values.end() ? it->second.c_str() : fallback, out, size);
    }
    // Records each write as "section/key=value" in call order, then stores the value so a later
    // read sees it; it reports success with 1 for every call.
    int WriteString(const char* section, const char* key, const char* value,
                    const std::string&) override {
        const std::string name = std::string(section) + "/" + key;
        writes.push_back(name + "=" + value);
        values[name] = value;
        return 1;
    }
    // Reports no sections at all, as an empty list.
    unsigned GetSectionNames(char* out, unsigned size, const std::string&) override {
        return CopyProfileSectionNames({}, out, size);
    }
    // Keyed by the joined "section/key" form that GetString and WriteString build.
    std::map<std::string, std::string> values;
    std::vector<std::string> writes;
};

// The settings under test read and write only through the map profile, so a test sees every value
// and every write.
class WindowSettings : public ::testing::Test {
protected:
    WindowSettings() { settings.SetPath("C:\\Windows\\System32\\Quorvex.ini"); }
    // Replaces the whole map with just the five keys of the section, so no value from an earlier
    // case is left over.
    void Store(const char* left, const char* top, const char* width, const char* height,
               const char* maximized) {
        profile.values = {{"Main Window/Left", left},
                          {"Main Window/Top", top},
                          {"Main Window/Width", width},
                          {"Main Window/Height", height},
                          {"Main Window/Maximized", maximized}};
    }
    MapProfile profile;
    CProfileFile settings{profile};
};

// The first read finds none of the five keys and gives no placement. The write then puts each
// field under its own key, in the order Left, Top, Width, Height, Maximized, with true written as
// "1", and reading back gives the same placement, a negative left included.
TEST_F(WindowSettings, WrittenInASectionOfItsOwnAndReadBack) {
    EXPECT_FALSE(ReadStoredWindow(settings));  // nothing stored yet
    ASSERT_TRUE(WriteStoredWindow(settings, {-1200, 40, 900, 650, true}));
    EXPECT_EQ(profile.writes,
              (std::vector<std::string>{"Main Window/Left=-1200", "Main Window/Top=40",
                                        "Main Window/Width=900", "Main Window/Height=650",
                                        "Main Window/Maximized=1"}));
    EXPECT_EQ(ReadStoredWindow(settings), (WindowPlacement{-1200, 40, 900, 650, true}));
}

// Repeating the same placement writes nothing. In the third write only Width (600 to 640) and
// Maximized (false to true) differ, so only those two keys are written.
TEST_F(WindowSettings, OnlyValuesThatChangeAreWritten) {
    ASSERT_TRUE(WriteStoredWindow(settings, {10, 20, 600, 500, false}));
    profile.writes.clear();
    ASSERT_TRUE(WriteStoredWindow(settings, {10, 20, 600, 500, false}));
    EXPECT_TRUE(profile.writes.empty()) << ::testing::PrintToString(profile.writes);
    ASSERT_TRUE(WriteStoredWindow(settings, {10, 20, 640, 500, true}));
    EXPECT_EQ(profile.writes,
              (std::vector<std::string>{"Main Window/Width=640", "Main Window/Maximized=1"}));
}

// One set of raw stored strings for the five keys, and whether ReadStoredWindow is expected to
// give a placement for it.
struct StoredCase {
    const char* name;
    const char* left;
    const char* top;
    const char* width;
    const char* height;
    const char* maximized;
    bool read;  // the values are used
};

// Only the first two cases are read: whole numbers, and a 5 by 5 size that is still accepted.
// Every other case spoils exactly one value.
const StoredCase kStoredCases[] = {
    {"whole numbers", "12", "-30", "700", "500", "0", true},
    {"a size below the template's is left to the window to enlarge", "0", "0", "5", "5", "1", true},
    {"a word", "left", "0", "700", "500", "0", false},
    {"a number with more after it", "12px", "0", "700", "500", "0", false},
    {"a fraction", "12.5", "0", "700", "500", "0", false},
    {"empty", "", "0", "700", "500", "0", false},
    {"beyond any screen", "0", "9999999", "700", "500", "0", false},
    {"beyond an int", "0", "0", "99999999999999999999", "500", "0", false},
    {"no width", "0", "0", "0", "500", "0", false},
    {"a negative height", "0", "0", "700", "-500", "0", false},
    {"maximised neither 0 nor 1", "0", "0", "700", "500", "yes", false},
};

TEST_F(WindowSettings, NonsenseIsNotUsed) {
    for (const StoredCase& c : kStoredCases) {
        Store(c.left, c.top, c.width, c.height, c.maximized);
        // The case name is printed with any failure, so a failing row can be told apart.
        EXPECT_EQ(ReadStoredWindow(settings).has_value(), c.read) << c.name;
    }
    // A key missing.
    Store("1", "2", "700", "500", "0");
    // Top is removed while the other four values are valid, so the read fails on the missing key
    // alone.
    profile.values.erase("Main Window/Top");
    EXPECT_FALSE(ReadStoredWindow(settings));
}

// The test passes only when the section name contains a space.
TEST_F(WindowSettings, TheSectionNameCannotBeARestrictionsSite) {
    // Restrictions keep their descriptions in sections named after their sites, and no site
    // has a blank in its name.
    EXPECT_NE(std::string(settings::kWindowSection).find(' '), std::string::npos);
}

}  // namespace
}  // namespace qv
