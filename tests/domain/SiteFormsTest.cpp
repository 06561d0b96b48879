// The forms of a site an Add covers, and the restriction list's whole-site add and the
// other forms a removal finds. Domain only: no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/HostsLine.h"
#include "domain/LineStore.h"
#include "domain/RestrictionList.h"
#include "domain/SiteForms.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// One typed text and the exact list SiteForms must return, in order.
struct FormsCase {
    const char* typed;
    Names forms;
};

TEST(SiteForms, EachShapeGivesItsForms) {
    const std::vector<FormsCase> cases = {
        // A site, typed as any of its three forms.
        {"example.com", {"example.com", "www.example.com", "m.example.com"}},
        {"www.example.com", {"example.com", "www.example.com", "m.example.com"}},
        {"m.example.com", {"example.com", "www.example.com", "m.example.com"}},
        // Upper case, and the one trailing dot Add takes off.
        {"WWW.YouTube.COM", {"youtube.com", "www.youtube.com", "m.youtube.com"}},
        {"M.Example.Com.", {"example.com", "www.example.com", "m.example.com"}},
        {"example.com.", {"example.com", "www.example.com", "m.example.com"}},
        // A prefix is taken off once; the base under it may have more labels.
        {"www.example.co.uk", {"example.co.uk", "www.example.co.uk", "m.example.co.uk"}},
        {"www.m.example.com", {"m.example.com", "www.m.example.com", "m.m.example.com"}},
        {"my-site_1.org", {"my-site_1.org", "www.my-site_1.org", "m.my-site_1.org"}},
        // A name of more labels without a prefix names a part of a site: only itself.
        {"sub.example.com", {"sub.example.com"}},
        {"Music.YouTube.com", {"music.youtube.com"}},
        {"example.co.uk", {"example.co.uk"}},
        {"mail.example.com", {"mail.example.com"}},
        {"www2.example.com", {"www2.example.com"}},
        // A prefix over a single label: no site under it.
        {"www.com", {"www.com"}},
        {"m.com", {"m.com"}},
        {"www.localhost", {"www.localhost"}},
        // Single labels.
        {"localhost", {"localhost"}},
        {"Router", {"router"}},
        {"www", {"www"}},
        // IP literals.
        {"10.0.0.1", {"10.0.0.1"}},
        {"1.2", {"1.2"}},
        {"www.10.0.0.1", {"www.10.0.0.1"}},
        {"::1", {"::1"}},
        {"fe80::1", {"fe80::1"}},
        {"[2001:db8::1]", {"[2001:db8::1]"}},
        // Not a host name at all.
        {"a b.com", {"a b.com"}},
        {"example..com", {"example..com"}},
        {".example.com", {".example.com"}},
        {"www..com", {"www..com"}},
        {"", {""}},
    };
    for (const FormsCase& c : cases) {
        // The typed text is printed on failure, since one loop runs all cases.
        EXPECT_EQ(SiteForms(c.typed), c.forms) << c.typed;
    }
}

// A LineVector filled in the given order. All reads every line back through Count and Line, so a
// test can compare the whole list after RestrictionList has edited it.
class Lines : public LineVector {
public:
    explicit Lines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            Append(line);
        }
    }
    std::vector<std::string> All() const {
        std::vector<std::string> all;
        for (size_t i = 0; i < Count(); ++i) {
            all.emplace_back(Line(i));
        }
        return all;
    }
};

struct AddSiteCase {
    const char* name;
    Names before;
    const char* ip;
    const char* typed;
    Names added;
    Names after;
};

TEST(SiteForms, AddSiteAppendsTheFormsNotListedWithTheSameAddress) {
    // Traced rules: a form counts as listed only when a line has the same address and that one
    // name, whatever blanks surround or separate the fields. Lines with another address, extra
    // names or a comment mark do not count, nor do names that merely end alike. The forms not
    // listed are appended at the end in the forms' order, each as the address, one space and the
    // name, and they are returned.
    const std::vector<AddSiteCase> cases = {
        {"none listed",
         {"127.0.0.1 localhost"},
         "0.0.0.0",
         "www.example.com",
         {"example.com", "www.example.com", "m.example.com"},
         {"127.0.0.1 localhost", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
          "0.0.0.0 m.example.com"}},
        {"one listed, other blanks",
         {"0.0.0.0\t www.example.com"},
         "0.0.0.0",
         "example.com",
         {"example.com", "m.example.com"},
         {"0.0.0.0\t www.example.com", "0.0.0.0 example.com", "0.0.0.0 m.example.com"}},
        {"listed with blanks after the name",
         {"0.0.0.0 m.example.com \t", "0.0.0.0 www.example.com  "},
         "0.0.0.0",
         "example.com",
         {"example.com"},
         {"0.0.0.0 m.example.com \t", "0.0.0.0 www.example.com  ", "0.0.0.0 example.com"}},
        {"a longer name ending the same is another name",
         {"0.0.0.0 myexample.com", "0.0.0.0 www.example.com.evil"},
         "0.0.0.0",
         "example.com",
         {"example.com", "www.example.com", "m.example.com"},
         {"0.0.0.0 myexample.com", "0.0.0.0 www.example.com.evil", "0.0.0.0 example.com",
          "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"}},
        {"listed with another address only",
         {"10.0.0.1 example.com", "10.0.0.1 www.example.com"},
         "0.0.0.0",
         "m.example.com",
         {"example.com", "www.example.com", "m.example.com"},
         {"10.0.0.1 example.com", "10.0.0.1 www.example.com", "0.0.0.0 example.com",
          "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"}},
        {"all listed",
         {"0.0.0.0 m.example.com", "0.0.0.0 example.com", "0.0.0.0 www.example.com"},
         "0.0.0.0",
         "Example.com",
         {},
         {"0.0.0.0 m.example.com", "0.0.0.0 example.com", "0.0.0.0 www.example.com"}},
        {"a line with more names is another entry",
         {"0.0.0.0 example.com www.example.com"},
         "0.0.0.0",
         "example.com",
         {"example.com", "www.example.com", "m.example.com"},
         {"0.0.0.0 example.com www.example.com", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
          "0.0.0.0 m.example.com"}},
        {"a commented line does not count",
         {"# 0.0.0.0 www.example.com"},
         "0.0.0.0",
         "example.com",
         {"example.com", "www.example.com", "m.example.com"},
         {"# 0.0.0.0 www.example.com", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
          "0.0.0.0 m.example.com"}},
        {"a part of a site: only itself",
         {},
         "0.0.0.0",
         "music.youtube.com",
         {"music.youtube.com"},
         {"0.0.0.0 music.youtube.com"}},
        {"a single label: only itself", {}, "0.0.0.0", "Printer", {"printer"}, {"0.0.0.0 printer"}},
        {"a single label listed",
         {"0.0.0.0 printer"},
         "0.0.0.0",
         "printer",
         {},
         {"0.0.0.0 printer"}},
    };
    for (const AddSiteCase& c : cases) {
        Lines lines(c.before);
        RestrictionList list(lines);
        // AddSite returns the forms it appended, compared in order.
        EXPECT_EQ(list.AddSite(c.ip, c.typed), c.added) << c.name;
        // The whole list is compared, so the earlier lines must stay exactly as they were, blanks
        // included.
        EXPECT_EQ(lines.All(), c.after) << c.name;
        // A change is pending exactly when at least one form was appended.
        EXPECT_EQ(list.PendingChange(), !c.added.empty()) << c.name;
    }
}

struct OthersCase {
    const char* name;
    Names lines;
    // selected is the index of the line whose site is asked about; others are the indexes of the
    // other lines found, in list order.
    size_t selected;
    std::vector<size_t> others;
    Names names;  // the forms the question names, in the forms' order
};

TEST(SiteForms, OtherFormsOfTheSelectedLinesSite) {
    const Names site = {"0.0.0.0 example.com", "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"};
    const std::vector<OthersCase> cases = {
        {"the base", site, 0, {1, 2}, {"www.example.com", "m.example.com"}},
        {"the www. form", site, 1, {0, 2}, {"example.com", "m.example.com"}},
        {"the m. form", site, 2, {0, 1}, {"example.com", "www.example.com"}},
        {"named in the forms' order, whatever the list's",
         {"0.0.0.0 m.example.com", "0.0.0.0 www.example.com", "0.0.0.0 example.com"},
         2,
         {0, 1},
         {"www.example.com", "m.example.com"}},
        {"another address is another restriction",
         {"0.0.0.0 example.com", "10.0.0.1 www.example.com", "0.0.0.0 M.Example.com"},
         0,
         {2},
         {"m.example.com"}},
        {"upper case, a trailing dot and trailing blanks",
         {"0.0.0.0 example.com", "0.0.0.0 WWW.Example.COM.  ", "0.0.0.0\tm.example.com\t"},
         0,
         {1, 2},
         {"www.example.com", "m.example.com"}},
        {"a line with more names is not a form",
         {"0.0.0.0 example.com", "0.0.0.0 www.example.com other.example"},
         0,
         {},
         {}},
        {"another site",
         {"0.0.0.0 example.com", "0.0.0.0 www.example.org", "0.0.0.0 sub.example.com"},
         0,
         {},
         {}},
        {"a name that only ends like the site",
         {"0.0.0.0 example.com", "0.0.0.0 wwwexample.com", "0.0.0.0 xm.example.com"},
         0,
         {},
         {}},
        {"a part of a site has no other forms",
         {"0.0.0.0 sub.example.com", "0.0.0.0 www.sub.example.com", "0.0.0.0 example.com"},
         0,
         {},
         {}},
        {"the same form twice is not another form",
         {"0.0.0.0 example.com", "0.0.0.0  example.com", "0.0.0.0 m.example.com"},
         0,
         {2},
         {"m.example.com"}},
        {"another form listed twice is named once",
         {"0.0.0.0 example.com", "0.0.0.0 m.example.com", "0.0.0.0 m.example.com"},
         0,
         {1, 2},
         {"m.example.com"}},
        {"a single label", {"0.0.0.0 printer", "0.0.0.0 www.printer"}, 0, {}, {}},
        {"a comment", {"# 0.0.0.0 example.com", "0.0.0.0 www.example.com"}, 0, {}, {}},
    };
    for (const OthersCase& c : cases) {
        Lines lines(c.lines);
        RestrictionList list(lines);
        // Indexes and names are checked separately, since a repeated form adds an index but not a
        // name.
        RestrictionList::OtherForms others = list.OtherSiteForms(c.selected);
        EXPECT_EQ(others.lines, c.others) << c.name;
        EXPECT_EQ(others.names, c.names) << c.name;
    }
}

// The duplicate check compares word by word: the same words in the same order are the same
// entry, whatever blanks separate them.
TEST(SiteForms, SameEntryComparesWords) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"0.0.0.0 a.example", "0.0.0.0 a.example", true},
        {"0.0.0.0 a.example", " 0.0.0.0\t\ta.example ", true},
        {"0.0.0.0 a.example b.example", "0.0.0.0 a.example  b.example", true},
        {"0.0.0.0 a.example", "0.0.0.0 a.exampl", false},
        {"0.0.0.0 a.example", "0.0.0.0 a.example b", false},
        {"0.0.0.0 a.example", "0.0.0.0a.example", false},
        {"a.example", " a.example", true},
        {"a.example", "0.0.0.0 a.example", false},
        {"# x", "#  x", false},
        {"", "  ", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        // Checked both ways round, so the comparison must give the same result in either order.
        EXPECT_EQ(SameHostsEntry(c.a, c.b), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(SameHostsEntry(c.b, c.a), c.same) << c.b << " | " << c.a;
        // As the normal forms say.
        const bool entries = !IsCommentOrEmpty(c.a) && !IsCommentOrEmpty(c.b);
        // The expected value restates the rule: two entries match when FormatHostsLine gives the
        // same text for both, and any two lines match when their texts are identical.
        EXPECT_EQ(
            SameHostsEntry(c.a, c.b),
            (entries && FormatHostsLine(c.a) == FormatHostsLine(c.b)) || std::string(c.a) == c.b)
            << c.a << " | " << c.b;
    }
}

}  // namespace
}  // namespace qv
