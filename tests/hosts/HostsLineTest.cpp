/*
 * Tests the helpers that read single hosts-file lines and the stored description text.
 * FormatHostsLine rewrites a line with its fields joined by one space. IsCommentOrEmpty picks out
 * lines that hold no entry. SplitHostsLine and UrlField cut a line into an IP field and the rest.
 * SameHostsEntry compares two lines by their normal forms, and the description helpers convert
 * between line breaks and the stored text.
 */
#include <gtest/gtest.h>

#include "domain/HostsLine.h"
#include "hosts/CRestrictionCommands.h"

namespace qv {
namespace {

// Fields are separated by any run of spaces and tabs, as every reader of a hosts file does;
// the normal form joins them with one space.
TEST(HostsLine, NormalFormTable) {
    struct Case {
        const char* read;
        const char* written;
    };
    // Every case is an entry line, so the loop can assert that none counts as comment or empty.
    const Case cases[] = {
        {"0.0.0.0     example.com", "0.0.0.0 example.com"},
        {"0.0.0.0 example.com   ", "0.0.0.0 example.com"},
        {"0.0.0.0 example.com  # remark", "0.0.0.0 example.com # remark"},
        {"   0.0.0.0 example.com", "0.0.0.0 example.com"},
        {"0.0.0.0\texample.com", "0.0.0.0 example.com"},
        {"0.0.0.0\t\texample.com\t", "0.0.0.0 example.com"},
        {"0.0.0.0 \t example.com", "0.0.0.0 example.com"},
        {"\t 0.0.0.0\texample.com", "0.0.0.0 example.com"},
        {"0.0.0.0\texample.com\t# remark", "0.0.0.0 example.com # remark"},
        {"example.com", " example.com"},
        {"\texample.com", " example.com"},
        {"127.0.0.1 LocalHost", "127.0.0.1 LocalHost"},
        {"1.2.3.4 a b  c ", "1.2.3.4 a b c"},
    };
    // The cases check the written form, that formatting it again leaves it unchanged, and that
    // both forms are the same entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(FormatHostsLine(c.read), c.written);
        EXPECT_FALSE(IsCommentOrEmpty(c.read));
        EXPECT_EQ(FormatHostsLine(c.written), c.written);  // stable
        EXPECT_TRUE(SameHostsEntry(c.read, c.written));
    }
}

TEST(HostsLine, LinesWithoutAnEntry) {
    // Blank lines and remarks that start after blanks or tabs all count as lines without an entry.
    for (const char* line : {"", "    ", "\t", "#", "# remark", "  # remark", "\t#\tremark"}) {
        EXPECT_TRUE(IsCommentOrEmpty(line)) << '"' << line << '"';
    }
    // They are the same entry only as the same text.
    EXPECT_TRUE(SameHostsEntry("# a", "# a"));
    // Lines without an entry are compared as raw text, so one extra blank makes them differ.
    EXPECT_FALSE(SameHostsEntry("# a", "#  a"));
}

TEST(HostsLine, FieldsTable) {
    struct Case {
        const char* line;
        const char* ip;
        const char* url;
    };
    // A single field is an IP if a blank follows it ("a ") and a URL if nothing follows
    // ("example.com"). The URL field keeps everything after the IP, remark included, with blanks
    // collapsed.
    const Case cases[] = {
        {"0.0.0.0 example.com", "0.0.0.0", "example.com"},
        {"0.0.0.0   example.com  ", "0.0.0.0", "example.com"},
        {"0.0.0.0\texample.com", "0.0.0.0", "example.com"},
        {"0.0.0.0\t \texample.com", "0.0.0.0", "example.com"},
        {" \t0.0.0.0 example.com", "0.0.0.0", "example.com"},
        {"0.0.0.0\texample.com\t# remark", "0.0.0.0", "example.com # remark"},
        {"1.2.3.4 a b  c ", "1.2.3.4", "a b c"},
        {"example.com", "", "example.com"},
        {"a ", "a", ""},
        {"a\t", "a", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitHostsLine(c.line).ip, c.ip);
        EXPECT_EQ(SplitHostsLine(c.line).url, c.url);
        // UrlField must agree with the url half of SplitHostsLine on every case.
        EXPECT_EQ(UrlField(c.line), c.url);
    }
}

TEST(HostsLine, SameEntryWhateverTheBlanks) {
    EXPECT_TRUE(SameHostsEntry("0.0.0.0\ttab1.example", "0.0.0.0 tab1.example"));
    EXPECT_TRUE(SameHostsEntry("  0.0.0.0  tab1.example ", "0.0.0.0 tab1.example"));
    // The normal forms differ in the IP field, so the lines are different entries.
    EXPECT_FALSE(SameHostsEntry("0.0.0.0\ttab1.example", "127.0.0.1 tab1.example"));
    EXPECT_FALSE(SameHostsEntry("0.0.0.0 tab1.example", "0.0.0.0 tab2.example"));
}

TEST(Descriptions, LineBreaksAreStoredAsTwoTildes) {
    EXPECT_EQ(EncodeDescription("first\r\nsecond"), "first~~second");
    // Only CR LF pairs become two tildes; the lone trailing "\n" is kept as it is.
    EXPECT_EQ(EncodeDescription("a\r\n\r\nb\n"), "a~~~~b\n");
    EXPECT_EQ(DecodeDescription("first~~second"), "first\r\nsecond");
    // Decoding turns every "~~" into CR LF, even one the user typed, and leaves a single tilde
    // alone.
    EXPECT_EQ(DecodeDescription("typed ~~ here~"), "typed \r\n here~");
    EXPECT_EQ(DecodeDescription(""), "");
}

TEST(Descriptions, InformationSectionNameTable) {
    EXPECT_EQ(InformationSectionName("www.example.com"), "www.example.com");
    EXPECT_EQ(InformationSectionName("wikipedia.org"), "wikipedia.org");
    EXPECT_EQ(InformationSectionName("example.com"), "www.example.com");
    EXPECT_EQ(InformationSectionName("Wikipedia.org"), "www.Wikipedia.org");
    EXPECT_EQ(InformationSectionName(""), "www.");
}

}  // namespace
}  // namespace qv
