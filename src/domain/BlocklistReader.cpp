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
    }
};
constexpr ByteKinds kKinds;

// The kinds of byte `text` holds, in one pass with no early way out.
unsigned KindsIn(std::string_view text) {
    unsigned kinds = 0;
    for (char c : text) {
        kinds |= kKinds.kind[static_cast<unsigned char>(c)];
    }
    return kinds;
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
    if (name.empty() || HoldsAdblockSyntax(name) || name.find('/') != std::string_view::npos) {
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
    const unsigned kinds = KindsIn(line);
    if (kinds & kControl) {
        sink.NotAName();
        return;
    }
    if (line.substr(0, 2) == "||") {
        ReadAdblockLine(line, sink);
        return;
    }
    // Element hiding ("site##.ad", "site#@#.ad", "site#?#...") and exception rules ("@@...")
    // are adblock rules, not names with a remark.
    const bool holdsHash = (kinds & kHashMark) != 0;
    if (line.substr(0, 2) == "@@" || line.front() == '|' || line.front() == '/' ||
        (holdsHash &&
         (line.find("##") != std::string_view::npos || line.find("#@#") != std::string_view::npos ||
          line.find("#?#") != std::string_view::npos ||
          line.find("#$#") != std::string_view::npos))) {
        sink.NotAName();
        return;
    }
    // A remark starts with "#" at the start of a word.
    for (size_t i = holdsHash ? line.find('#', 1) : std::string_view::npos;
         i != std::string_view::npos; i = line.find('#', i + 1)) {
        if (IsBlank(line[i - 1])) {
            line = TrimBlanksOf(line.substr(0, i));
            break;
        }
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
