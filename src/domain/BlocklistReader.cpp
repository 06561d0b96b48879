#include "domain/BlocklistReader.h"

#include "platform/HostNames.h"

namespace qv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanksOf(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// What a byte of a line can be, as far as the reader cares.
enum : unsigned char {
    kControl = 1,  // a control character other than the tab: binary data, not text
    kBlank = 2,
    kHashMark = 4,
    kRuleMark = 8,  // "^", "|", "$", "*": adblock rules that block something else than a host
    kSlash = 16,    // "/": a path
};

struct ByteKinds {
    unsigned char kind[256] = {};
    constexpr ByteKinds() {
        for (int c = 0; c < 0x20; ++c) {
            kind[c] = kControl;
        }
        kind[0x7F] = kControl;
        kind[static_cast<unsigned char>('\t')] = kBlank;
        kind[static_cast<unsigned char>(' ')] = kBlank;
        kind[static_cast<unsigned char>('#')] = kHashMark;
        for (char c : {'^', '|', '$', '*'}) {
            kind[static_cast<unsigned char>(c)] = kRuleMark;
        }
        kind[static_cast<unsigned char>('/')] = kSlash;
    }
};
constexpr ByteKinds kKinds;

// The kinds of byte `text` holds, in one pass with no early way out (four bytes a step, each
// into its own sum, so that no step waits on the one before).
unsigned KindsIn(std::string_view text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = at + text.size();
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    for (; end - at >= 4; at += 4) {
        a |= kKinds.kind[at[0]];
        b |= kKinds.kind[at[1]];
        c |= kKinds.kind[at[2]];
        d |= kKinds.kind[at[3]];
    }
    for (; at != end; ++at) {
        a |= kKinds.kind[*at];
    }
    return a | b | c | d;
}

// The marks of adblock rules that block something else than a whole host: options, wildcards,
// anchors, element hiding. A word holding one is no host name.
bool HoldsAdblockSyntax(std::string_view word) {
    return (KindsIn(word) & (kHashMark | kRuleMark)) != 0;
}

// "||name^": the name; anything else after "||" is another rule.
void ReadAdblockLine(std::string_view rule, BlocklistSink& sink) {
    std::string_view name = rule.substr(2);
    if (name.empty() || name.back() != '^') {
        sink.NotAName();
        return;
    }
    name.remove_suffix(1);
    // A control byte makes the line binary data; the marks and a path make it another rule.
    if (name.empty() || (KindsIn(name) & (kControl | kHashMark | kRuleMark | kSlash)) != 0) {
        sink.NotAName();
        return;
    }
    sink.Name(name);
}

void NameOrNot(std::string_view word, BlocklistSink& sink) {
    // A URL is cut to its host later, whatever its path holds.
    if (HoldsAdblockSyntax(word) && word.find("://") == std::string_view::npos) {
        sink.NotAName();
    } else {
        sink.Name(word);
    }
}

// The first word of a hosts line: the addresses blocklists use are known without a parse.
bool IsAddressWord(std::string_view word) {
    return word == "0.0.0.0" || word == "127.0.0.1" || word == "::" || word == "::1" ||
           IsIpAddress(std::string(word));
}

// The first word of `text` (which starts with no blank), and in `text` what follows it,
// without its leading blanks.
std::string_view TakeWord(std::string_view& text) {
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    std::string_view word = text.substr(0, end);
    while (end < text.size() && IsBlank(text[end])) {
        ++end;
    }
    text.remove_prefix(end);
    return word;
}

}  // namespace

void ReadBlocklistLine(std::string_view line, BlocklistSink& sink) {
    line = TrimBlanksOf(line);
    if (line.empty() || line.front() == '#' || line.front() == '!' || line.front() == '[') {
        return;  // blank, a comment, an adblock list's header
    }
    if (line.size() >= 2 && line[0] == '|' && line[1] == '|') {
        ReadAdblockLine(line, sink);
        return;
    }
    // The commonest line of all: the usual address, a blank and one name, nothing to weigh.
    if (line.size() > 8 && line.compare(0, 7, "0.0.0.0") == 0 && IsBlank(line[7])) {
        const std::string_view name = line.substr(8);
        if ((KindsIn(name) & (kControl | kBlank | kHashMark | kRuleMark)) == 0) {
            sink.Name(name);
            return;
        }
    }
    unsigned kinds = KindsIn(line);
    if (kinds & kControl) {
        sink.NotAName();
        return;
    }
    if (kinds & kHashMark) {
        // Element hiding ("site##.ad", "site#@#.ad", "site#?#...", "site#$#...") is an adblock
        // rule, not a name with a remark; a remark starts with "#" at the start of a word, and
        // what is left is weighed without it.
        size_t remark = std::string_view::npos;
        for (size_t i = line.find('#'); i != std::string_view::npos; i = line.find('#', i + 1)) {
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (next == '#' || ((next == '@' || next == '?' || next == '$') &&
                                i + 2 < line.size() && line[i + 2] == '#')) {
                sink.NotAName();
                return;
            }
            if (remark == std::string_view::npos && i > 0 && IsBlank(line[i - 1])) {
                remark = i;
            }
        }
        if (remark != std::string_view::npos) {
            line = TrimBlanksOf(line.substr(0, remark));
            kinds = KindsIn(line);
        }
    }
    // Exception rules ("@@...") and other anchored or pattern rules.
    if (line.front() == '|' || line.front() == '/' ||
        (line.front() == '@' && line.size() >= 2 && line[1] == '@')) {
        sink.NotAName();
        return;
    }
    // The common lines: one bare word, or an address and names, with no marks to weigh.
    if (!(kinds & (kHashMark | kRuleMark))) {
        if (!(kinds & kBlank)) {
            sink.Name(line);
            return;
        }
        std::string_view first = TakeWord(line);
        if (!IsAddressWord(first)) {
            sink.NotAName();
            return;
        }
        while (!line.empty()) {
            sink.Name(TakeWord(line));
        }
        return;
    }
    std::string_view first = TakeWord(line);
    if (line.empty()) {
        NameOrNot(first, sink);
        return;
    }
    // A hosts line: an address, then every name it maps. Several words without an address in
    // front are no list of names.
    if (!IsAddressWord(first)) {
        sink.NotAName();
        return;
    }
    while (!line.empty()) {
        NameOrNot(TakeWord(line), sink);
    }
}

void BlocklistLineSplitter::Feed(std::string_view piece) {
    // A line begun in an earlier piece is put together first.
    if (!line.empty() || overlong) {
        const size_t end = piece.find('\n');
        Hold(piece.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        EndLine(line);
        piece.remove_prefix(end + 1);
    }
    // Lines whole in this piece are read where they are.
    while (!piece.empty()) {
        const size_t end = piece.find('\n');
        if (end == std::string_view::npos) {
            Hold(piece);
            return;
        }
        if (end > kLongestBlocklistLine + 1) {
            overlong = true;  // one byte more than the longest line: a CR before the LF
        }
        EndLine(piece.substr(0, end));
        piece.remove_prefix(end + 1);
    }
}

void BlocklistLineSplitter::Hold(std::string_view part) {
    // One byte more than the longest line: a CR before the LF.
    if (!overlong && line.size() + part.size() > kLongestBlocklistLine + 1) {
        overlong = true;
        std::string().swap(line);  // gives the memory back
    }
    if (!overlong) {
        line.append(part);
    }
}

void BlocklistLineSplitter::Finish() {
    if (overlong || !line.empty()) {
        EndLine(line);
    }
}

void BlocklistLineSplitter::EndLine(std::string_view text) {
    ++lines;
    if (overlong) {
        sink.NotAName();
    } else {
        if (firstLine && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        ReadBlocklistLine(text, sink);
    }
    firstLine = false;
    overlong = false;
    line.clear();
}

}  // namespace qv
