#include <gtest/gtest.h>

#include "framework/Dialog.h"
#include "framework/ListModel.h"
#include "framework/headless/HeadlessToolkit.h"
#include "hosts/NewRestrictionDialog.h"
#include "res/Resource.h"

namespace qv {
namespace {

using H = HeadlessToolkit;

class RecordingObserver : public ListObserver {
public:
    void ListReset() override { events.push_back("reset"); }
    void LinesAppended(size_t first, size_t count) override {
        events.push_back("append " + std::to_string(first) + "+" + std::to_string(count));
    }
    void LineDeleted(size_t index) override { events.push_back("delete " + std::to_string(index)); }
    void SelectionChanged(int index) override {
        events.push_back("select " + std::to_string(index));
    }
    std::vector<std::string> events;
};

TEST(ListModel, KeepsBytesOrderAndSelection) {
    ListModel list;
    RecordingObserver seen;
    list.SetObserver(&seen);
    list.Append("b\xff\xe9 line");
    list.Append("");
    list.Append(std::string(300000, 'x'));  // longer than a block's share
    list.Append("last");
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.Line(0), "b\xff\xe9 line");
    EXPECT_EQ(list.Line(1), "");
    EXPECT_EQ(list.Line(2).size(), 300000u);
    EXPECT_EQ(list.Line(3), "last");
    list.Select(3);
    list.Delete(1);  // the selection moves with its line
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(list.Line(2), "last");
    list.Delete(2);  // the selected line goes: no selection
    EXPECT_EQ(list.Selected(), ListModel::kNoSelection);
    list.Select(0);
    list.Append("after");
    list.Delete(2);  // a line after the selection: the selection stays where it was
    EXPECT_EQ(list.Selected(), 0);
    list.Select(7);
    EXPECT_EQ(list.Selected(), ListModel::kNoSelection);
    list.BeginBatch();
    for (int i = 0; i < 100000; ++i) {
        list.Append("0.0.0.0 host" + std::to_string(i) + ".example");
    }
    list.EndBatch();
    EXPECT_EQ(list.Line(100001), "0.0.0.0 host99999.example");
    // A delete that moves or clears the selection says so after the delete itself.
    EXPECT_EQ(seen.events, (std::vector<std::string>{
                               "append 0+1", "append 1+1", "append 2+1", "append 3+1", "select 3",
                               "delete 1", "select 2", "delete 2", "select -1", "select 0",
                               "append 2+1", "delete 2", "select -1", "append 2+100000"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

// Every way a line can be kept (whole, or its address kept once; a short or a long length
// header; in a shared block or one of its own) gives the line back byte for byte, through
// every reader.
// Lines kept every way the list keeps them.
std::vector<std::string> LinesOfEveryKeeping() {
    return {
        "0.0.0.0 a.example",
        "0.0.0.0 a.example",                             // the same line twice
        "0.0.0.0 ",                                      // the address alone
        "0.0.0.0  two-blanks.example",                   // the second blank is the line's own
        "0.0.0.0\ttab.example",                          // no blank after the address: kept whole
        "127.0.0.1 localhost",                           // a second address
        "::1 localhost",                                 // a third
        "fe80::1 other.example",                         // a fourth: no room, kept whole
        "10.0.0.1 host.example",                         // a fifth: kept whole
        "0.0.0.0 " + std::string(40, 'n') + ".example",  // a length of two header bytes
        "0.0.0.0 " + std::string(20000, 'w'),            // a length of three
        "# a comment line",                              // no address
        "a.b",                                           // too short for an address and a blank
        "1.2 ",                                          // an address of three bytes, then nothing
        "127.0.0.",                                      // the start of a kept address only
        "127.0.0.1",                                     // all of it but its blank
        "",
        "0.0.0.0 \xff\xe9 bytes",
        "0.0.0.0 " + std::string(300000, 'l'),   // a block of its own
        "0.0.0.0 " + std::string(3 << 20, 'L'),  // a block of several units
        std::string(100, '1') + " past the longest address",
        "0.0.0.0 last.example",
    };
}

TEST(ListModel, GivesBackEveryLineWhateverWayItIsKept) {
    const std::vector<std::string> lines = LinesOfEveryKeeping();
    ListModel list;
    for (const std::string& line : lines) {
        ASSERT_TRUE(list.Append(line));
    }
    ASSERT_EQ(list.Count(), lines.size());
    std::string buffer;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(list.Line(i), lines[i]) << i;
        EXPECT_EQ(list.Line(i, buffer), lines[i]) << i;
        EXPECT_EQ(list.LineSize(i), lines[i].size()) << i;
    }
    // Two lines read at once through two buffers stay apart.
    std::string other;
    const std::string_view first = list.Line(0, buffer);
    const std::string_view fifth = list.Line(5, other);
    EXPECT_EQ(first, lines[0]);
    EXPECT_EQ(fifth, lines[5]);
    // Deletes keep the others; a list cleared forgets its addresses.
    list.Delete(0);
    list.Delete(5);
    EXPECT_EQ(list.Line(0), lines[1]);
    EXPECT_EQ(list.Line(4), lines[5]);
    EXPECT_EQ(list.Line(5), lines[7]);
    list.Clear();
    for (const char* line : {"1.1.1.1 a", "2.2.2.2 b", "3.3.3.3 c", "4.4.4.4 d", "1.1.1.1 e"}) {
        ASSERT_TRUE(list.Append(line));
    }
    EXPECT_EQ(list.Line(3), "4.4.4.4 d");
    EXPECT_EQ(list.Line(4), "1.1.1.1 e");
}

// A line appended in two (its first word and blank, then the rest) is the same line, and
// comes back in two: a kept address, then the rest, or nothing, then the whole line.
TEST(ListModel, TakesALineInTwoAndGivesItBackInTwo) {
    const std::vector<std::string> lines = LinesOfEveryKeeping();
    ListModel list;
    ListModel whole;
    for (const std::string& line : lines) {
        const size_t blank = line.find(' ');
        const size_t cut = blank == std::string::npos ? 0 : blank + 1;
        ASSERT_TRUE(list.Append(line.substr(0, cut), std::string_view(line).substr(cut)));
        ASSERT_TRUE(whole.Append(line));
    }
    ASSERT_EQ(list.Count(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(list.Line(i), lines[i]) << i;
        std::string_view head;
        std::string_view rest;
        list.LineParts(i, head, rest);
        EXPECT_EQ(std::string(head) + std::string(rest), lines[i]) << i;
        whole.LineParts(i, head, rest);
        EXPECT_EQ(std::string(head) + std::string(rest), lines[i]) << i;
    }
    // Kept the same way as the whole lines: the same memory.
    EXPECT_EQ(list.MemoryUsed(), whole.MemoryUsed());
    std::string_view head;
    std::string_view rest;
    list.LineParts(0, head, rest);
    EXPECT_EQ(head, "0.0.0.0 ");
    EXPECT_EQ(rest, "a.example");
    list.LineParts(11, head, rest);  // a comment: no address
    EXPECT_EQ(head, "");
    EXPECT_EQ(rest, "# a comment line");
    // The limit counts both parts.
    ListModel limited;
    limited.SetMaxLineSizeForTests(10);
    EXPECT_TRUE(limited.Append("0.0.0.0 ", "ab"));
    EXPECT_FALSE(limited.Append("0.0.0.0 ", "abc"));
    EXPECT_EQ(limited.Count(), 1u);
}

// A blocklist's lines cost their names, one byte of length and a 4-byte place each: the
// address they all start with is kept once.
TEST(ListModel, KeepsARepeatedAddressOnceAndAFourBytePlacePerLine) {
    constexpr size_t kLines = 200000;
    ListModel blocklist;
    ListModel names;
    blocklist.Reserve(kLines);
    names.Reserve(kLines);
    size_t nameBytes = 0;
    for (size_t i = 0; i < kLines; ++i) {
        const std::string name = "host" + std::to_string(i) + ".example.com";
        nameBytes += name.size();
        ASSERT_TRUE(blocklist.Append("0.0.0.0 " + name));
        ASSERT_TRUE(names.Append(name));
    }
    EXPECT_LE(blocklist.MemoryUsed(), names.MemoryUsed() + 64);
    constexpr size_t kUnit = size_t{1} << 20;
    const size_t blocks = (nameBytes + kLines + kUnit - 1) / kUnit * kUnit;
    EXPECT_LE(names.MemoryUsed(), blocks + 4 * kLines + 1024);
    EXPECT_EQ(blocklist.Line(kLines - 1), "0.0.0.0 host199999.example.com");
}

TEST(ListModel, RefusesALineWhenItsBytesCannotBeAddressed) {
    ListModel list;
    list.SetMaxBytesForTests(2 << 20);  // two units
    const std::string line = "0.0.0.0 " + std::string(1000, 'x');
    size_t kept = 0;
    while (list.Append(line)) {
        ++kept;
        ASSERT_LT(kept, 10000u);
    }
    EXPECT_EQ(list.Count(), kept);
    EXPECT_GT(kept, 2000u);
    // A long line with no room left is refused whole too; the list is unchanged.
    EXPECT_FALSE(list.Append("0.0.0.0 " + std::string(600000, 'y')));
    EXPECT_EQ(list.Count(), kept);
    EXPECT_EQ(list.Line(kept - 1), line);
    list.Clear();
    EXPECT_TRUE(list.Append(line));
}

// Many lines appended at once, half of them by another thread into units of their own: the
// same lines and refusals as one Append after another, whatever the lines, the list's limits
// and the address in front, and one append told to the observer.
TEST(ListModel, AppendsManyLinesAtOnceAsOneByOne) {
    struct Case {
        const char* name;
        std::string head;
        std::vector<std::string> rests;
        size_t maxLineSize;
        uint64_t maxBytes;
    };
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back("name" + std::to_string(i) + ".example");
    }
    std::vector<std::string> withLong = names;
    withLong[2000] = std::string(300000, 'l');  // a block of its own, in the second half
    std::vector<std::string> withTooLong = names;
    withTooLong[1800] = std::string(100, 't');
    withTooLong[2500] = std::string(100, 'u');
    std::vector<std::string> large(3000, std::string(1000, 'x'));  // more than the limit holds
    const std::vector<Case> cases = {
        {"short names", "0.0.0.0 ", names, UINT32_MAX, uint64_t{1} << 32},
        {"a long line in the second half", "0.0.0.0 ", withLong, UINT32_MAX, uint64_t{1} << 32},
        {"lines over the longest refused", "0.0.0.0 ", withTooLong, 64, uint64_t{1} << 32},
        {"more bytes than the list may hold", "0.0.0.0 ", large, UINT32_MAX, 2 << 20},
        {"no address in front", "# ", names, UINT32_MAX, uint64_t{1} << 32},
        {"nothing in front", "", names, UINT32_MAX, uint64_t{1} << 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t twoThreadsFrom : {size_t{2}, ListModel::kTwoThreadsFrom}) {
            ListModel oneByOne;
            ListModel atOnce;
            for (ListModel* list : {&oneByOne, &atOnce}) {
                list->SetMaxLineSizeForTests(c.maxLineSize);
                list->SetMaxBytesForTests(c.maxBytes);
                ASSERT_TRUE(list->Append("127.0.0.1 localhost"));
            }
            size_t appended = 0;
            for (const std::string& rest : c.rests) {
                appended += oneByOne.Append(c.head, rest) ? 1 : 0;
            }
            RecordingObserver seen;
            atOnce.SetObserver(&seen);
            EXPECT_EQ(atOnce.AppendAll(
                          c.head, c.rests.size(),
                          [&](size_t i) { return std::string_view(c.rests[i]); }, twoThreadsFrom),
                      appended);
            EXPECT_EQ(seen.events,
                      std::vector<std::string>{"append 1+" + std::to_string(appended)});
            ASSERT_EQ(atOnce.Count(), oneByOne.Count());
            for (size_t i = 0; i < atOnce.Count(); ++i) {
                ASSERT_EQ(atOnce.Line(i), oneByOne.Line(i)) << i;
            }
            // Lines appended afterwards go on after them.
            EXPECT_EQ(atOnce.Append("0.0.0.0 after.example"),
                      oneByOne.Append("0.0.0.0 after.example"));
            EXPECT_EQ(atOnce.Line(atOnce.Count() - 1), oneByOne.Line(oneByOne.Count() - 1));
        }
    }
}

TEST(Dialog, KeysAndClicksFollowTheTemplate) {
    HeadlessToolkit ui;
    NewRestrictionDialog dialog(ui);
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) {
                   // A disabled control ignores clicks and typing.
                   d.Type(res::kIpEdit, "typed");
                   EXPECT_EQ(d.Controls().Text(res::kIpEdit), "0.0.0.0");
                   // Enter in the multi-line description starts a new line.
                   d.Type(res::kDescriptionEdit, "one");
                   d.PressEnter();
                   EXPECT_TRUE(d.IsOpen());
                   EXPECT_EQ(d.Controls().Text(res::kDescriptionEdit), "one\r\n");
               }),
               H::Type(res::kUrlEdit, "u.example"), H::Enter()});  // Enter in the URL: OK
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(dialog.url, "u.example");
    EXPECT_EQ(dialog.description, "one\r\n");
    EXPECT_TRUE(ui.errors.empty());
}

TEST(Dialog, UnexpectedAndUnfinishedDialogsAreReported) {
    HeadlessToolkit ui;
    NewRestrictionDialog first(ui);
    EXPECT_EQ(first.DoModal(), kIdCancel);
    ui.Expect(res::kNewRestrictionDialog, {H::Type(res::kUrlEdit, "x")});
    NewRestrictionDialog second(ui);
    EXPECT_EQ(second.DoModal(), kIdCancel);
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"unexpected dialog 131",
                                                   "dialog 131 left open by its script"}));
    ui.MessageBox("q?", "Info", kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(ui.errors.back(), "unanswered question: q?");
}

// The entry dialog's check box, validation and focus.
class EntryDialog : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(ui.errors.empty()) << ::testing::PrintToString(ui.errors);
    }
    HeadlessToolkit ui;
    NewRestrictionDialog dialog{ui};
};

TEST_F(EntryDialog, OpensTickedWithTheDefaultAddressAndFocusOnTheUrl) {
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) {
                   ControlSet& c = d.Controls();
                   EXPECT_EQ(c.Checked(res::kUseDefaultIpCheck), 1);
                   EXPECT_EQ(c.Text(res::kIpEdit), "0.0.0.0");
                   EXPECT_FALSE(c.Enabled(res::kIpEdit));
                   EXPECT_TRUE(c.Enabled(res::kUrlEdit));
                   EXPECT_EQ(c.Focus(), res::kUrlEdit);
               }),
               H::Type(res::kUrlEdit, "example.com"), H::Click(res::kIdOk)});
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(dialog.ipAddress, "0.0.0.0");
    EXPECT_EQ(dialog.url, "example.com");
    EXPECT_EQ(dialog.useDefaultIp, 1);
}

TEST_F(EntryDialog, TheBoxTogglesTheAddressAndReplacesTypedText) {
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kUrlEdit, "typed.example"), H::Type(res::kDescriptionEdit, "typed too"),
               H::Click(res::kUseDefaultIpCheck), H::Check([](Dialog& d) {
                   ControlSet& c = d.Controls();
                   EXPECT_EQ(c.Checked(res::kUseDefaultIpCheck), 0);
                   EXPECT_EQ(c.Text(res::kIpEdit), "");
                   EXPECT_TRUE(c.Enabled(res::kIpEdit));
                   EXPECT_EQ(c.Focus(), res::kIpEdit);
                   // Showing the fields put back what they held when the dialog opened.
                   EXPECT_EQ(c.Text(res::kUrlEdit), "");
                   EXPECT_EQ(c.Text(res::kDescriptionEdit), "");
               }),
               H::Click(res::kUseDefaultIpCheck), H::Check([](Dialog& d) {
                   ControlSet& c = d.Controls();
                   EXPECT_EQ(c.Checked(res::kUseDefaultIpCheck), 1);
                   EXPECT_EQ(c.Text(res::kIpEdit), "0.0.0.0");
                   EXPECT_FALSE(c.Enabled(res::kIpEdit));
                   EXPECT_EQ(c.Focus(), res::kUrlEdit);
               }),
               H::Escape()});
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_EQ(dialog.url, "");
}

TEST_F(EntryDialog, OkNeedsBothFieldsAndFocusesTheEmptyOne) {
    const std::string refused =
        DescribeMessage("Both the IP Address and the URL must be entered.", "Info", kMbIconStop);
    ui.Expect(res::kNewRestrictionDialog,
              {H::Click(res::kUseDefaultIpCheck), H::Type(res::kUrlEdit, "u.example"),
               H::Click(res::kIdOk),
               H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Focus(), res::kIpEdit); }),
               H::Type(res::kIpEdit, "1.2.3.4"), H::Type(res::kUrlEdit, ""), H::Click(res::kIdOk),
               H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Focus(), res::kUrlEdit); }),
               H::Type(res::kUrlEdit, " spaced "), H::Click(res::kIdOk)});
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(ui.transcript, (std::vector<std::string>{"dialog 131", refused, refused}));
    EXPECT_EQ(dialog.ipAddress, "1.2.3.4");
    // A new line's URL is checked and cut to its host name, blanks around it included.
    EXPECT_EQ(dialog.url, "spaced");
}

}  // namespace
}  // namespace qv
