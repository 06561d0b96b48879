#include "domain/BlocklistReader.h"

#include <vector>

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

// Control characters other than the tab: binary data, not text.
bool HoldsControlCharacters(std::string_view text) {
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            return true;
        }
    }
    return false;
}

// The marks of adblock rules that block something else than a whole host: options, wildcards,
// anchors, element hiding. A word holding one is no host name.
bool HoldsAdblockSyntax(std::string_view word) {
    return word.find_first_of("^|$*") != std::string_view::npos ||
           word.find("#") != std::string_view::npos;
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

}  // namespace

void ReadBlocklistLine(std::string_view line, BlocklistSink& sink) {
    line = TrimBlanksOf(line);
    if (line.empty() || line.front() == '#' || line.front() == '!' || line.front() == '[') {
        return;  // blank, a comment, an adblock list's header
    }
    if (HoldsControlCharacters(line)) {
        sink.NotAName();
        return;
    }
    if (line.substr(0, 2) == "||") {
        ReadAdblockLine(line, sink);
        return;
    }
    // Element hiding ("site##.ad", "site#@#.ad", "site#?#...") and exception rules ("@@...")
    // are adblock rules, not names with a remark.
    if (line.substr(0, 2) == "@@" || line.front() == '|' || line.front() == '/' ||
        line.find("##") != std::string_view::npos || line.find("#@#") != std::string_view::npos ||
        line.find("#?#") != std::string_view::npos || line.find("#$#") != std::string_view::npos) {
        sink.NotAName();
        return;
    }
    // A remark starts with "#" at the start of a word.
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '#' && IsBlank(line[i - 1])) {
            line = TrimBlanksOf(line.substr(0, i));
            break;
        }
    }
    std::vector<std::string_view> words;
    while (!line.empty()) {
        size_t end = 0;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        words.push_back(line.substr(0, end));
        line = TrimBlanksOf(line.substr(end));
    }
    if (words.size() == 1) {
        NameOrNot(words.front(), sink);
        return;
    }
    // A hosts line: an address, then every name it maps. Several words without an address in
    // front are no list of names.
    if (!IsIpAddress(std::string(words.front()))) {
        sink.NotAName();
        return;
    }
    for (size_t i = 1; i < words.size(); ++i) {
        NameOrNot(words[i], sink);
    }
}

void BlocklistLineSplitter::Feed(std::string_view piece) {
    while (!piece.empty()) {
        size_t end = piece.find('\n');
        std::string_view part = piece.substr(0, end);
        // One byte more than the longest line: a CR before the LF.
        if (!overlong && line.size() + part.size() > kLongestBlocklistLine + 1) {
            overlong = true;
            std::string().swap(line);  // gives the memory back
        }
        if (!overlong) {
            line.append(part);
        }
        if (end == std::string_view::npos) {
            return;
        }
        EndLine();
        piece.remove_prefix(end + 1);
    }
}

void BlocklistLineSplitter::Finish() {
    if (overlong || !line.empty()) {
        EndLine();
    }
}

void BlocklistLineSplitter::EndLine() {
    ++lines;
    if (overlong) {
        sink.NotAName();
    } else {
        std::string_view text = line;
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
