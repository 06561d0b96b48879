#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// What a blocklist reader finds in its source, line by line.
class BlocklistSink {
public:
    virtual ~BlocklistSink() = default;
    // A word the source gives as a host name to block, as written (not checked yet).
    virtual void Name(std::string_view name) = 0;
    // A line (or a word of a hosts line) that holds no host name: another adblock rule, a
    // line too long to be one, binary data, a line of several words that is no hosts line.
    virtual void NotAName() = 0;
};

// No line of a blocklist that names hosts is longer: a hosts line with a few names, or a
// URL. A longer line is skipped as it streams past, never kept whole.
inline constexpr size_t kLongestBlocklistLine = 8192;

// Splits a blocklist into lines as it arrives, in pieces of any size, and tells the sink what
// each line holds. The formats, mixed freely in one source:
//   hosts lines       "0.0.0.0 name [name...] [# remark]"  (blanks and tabs; every name)
//   one name a line   "name" (a URL is cut to its host later, as Add does)
//   adblock lines     "||name^"  (any other adblock rule is no host name)
//   comments          "# ...", "! ..." (and "[Adblock Plus 2.0]" headers), blank lines
// Line ends LF or CR LF; a UTF-8 byte-order mark at the start is dropped.
class BlocklistLineSplitter {
public:
    // `atStart`: the first piece is the source's start (where a byte-order mark may stand).
    explicit BlocklistLineSplitter(BlocklistSink& sink, bool atStart = true)
        : sink(sink), firstLine(atStart) {}

    void Feed(std::string_view piece);
    // The end of the source: a last line without a line end is a line too.
    void Finish();
    // Lines ended so far.
    size_t Lines() const { return lines; }
    // A line was begun and not ended yet.
    bool InALine() const { return overlong || !line.empty(); }
    // `count` whole lines of the source were read by other splitters from here on (only
    // between lines): they are counted, and the source's start is behind.
    void PassOver(size_t count) {
        lines += count;
        firstLine = firstLine && count == 0;
    }
    // The bytes kept for the line being read.
    size_t Held() const { return line.capacity(); }

private:
    // Keeps part of a line that goes on in the next piece.
    void Hold(std::string_view part);
    void EndLine(std::string_view text);

    BlocklistSink& sink;
    std::string line;
    bool overlong = false;
    bool firstLine;
    size_t lines = 0;
};

// One line of a blocklist, without its line end: what it holds goes to the sink.
void ReadBlocklistLine(std::string_view line, BlocklistSink& sink);

}  // namespace qv
