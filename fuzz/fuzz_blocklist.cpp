// The blocklist reader and import: the input is a blocklist as a file or a web server gives
// it, in any of its formats. It is read whole and again in pieces whose sizes the input's
// first byte picks, into a small list; both reads must agree, and every line made must be a
// new "0.0.0.0 name" line with a valid host name in lower case, made once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/BlocklistImport.h"
#include "domain/BlocklistReader.h"
#include "domain/HostNameInput.h"
#include "domain/LineStore.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    qv::ImportCounts counts;
    size_t splitLines = 0;
};

Read ImportIn(std::string_view source, size_t piece, bool wholeSite) {
    qv::LineVector list;
    list.Append("0.0.0.0 listed.example");
    list.Append("0.0.0.0\tOther.Example  ");
    qv::BlocklistImport import(list, {"0.0.0.0 hidden.example"}, wholeSite, "fuzz-box");
    qv::BlocklistLineSplitter splitter(import);
    for (size_t at = 0; at < source.size(); at += piece) {
        splitter.Feed(source.substr(at, piece));
    }
    splitter.Finish();
    Read read;
    read.counts = import.Counts();
    read.splitLines = splitter.Lines();
    qv::PackedLines lines = import.TakeNewLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        read.lines.emplace_back(lines[i]);
    }
    return read;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = 1 + data[0] % 61;
    const bool wholeSite = (data[0] & 0x80) != 0;
    const std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Read whole = ImportIn(source, source.size() + 1, wholeSite);
    const Read pieces = ImportIn(source, piece, wholeSite);
    Check(whole.lines == pieces.lines);
    Check(whole.counts.added == pieces.counts.added);
    Check(whole.counts.alreadyListed == pieces.counts.alreadyListed);
    Check(whole.counts.notHostNames == pieces.counts.notHostNames);
    Check(whole.splitLines == pieces.splitLines);
    Check(whole.counts.added == whole.lines.size());
    std::set<std::string> made;
    for (const std::string& line : whole.lines) {
        Check(line.rfind("0.0.0.0 ", 0) == 0);
        const std::string name = line.substr(8);
        Check(qv::IsValidHostName(name));
        for (char c : name) {
            Check(!(c >= 'A' && c <= 'Z'));
        }
        Check(name != "listed.example" && name != "other.example" && name != "hidden.example");
        Check(made.insert(line).second);
    }
    return 0;
}
