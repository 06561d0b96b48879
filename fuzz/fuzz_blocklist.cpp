// The blocklist reader and import: the input is a blocklist as a file or a web server gives
// it, in any of its formats. It is read whole, again in pieces whose sizes the input's first
// byte picks, and again in windows read by two threads, into a small list; the reads must
// agree, and every line made must be a new "0.0.0.0 name" line with a valid host name in
// lower case, made once.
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
#include "domain/ImportJob.h"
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
    qv::ImportedLines lines = import.TakeNewLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        read.lines.push_back(lines.Line(i));
    }
    return read;
}

// As a large file is read: in windows of `window` bytes whose whole lines two threads read,
// with the list filed and the lines settled by two threads too.
Read ImportInWindows(std::string_view source, size_t window, bool wholeSite) {
    qv::LineVector list;
    list.Append("0.0.0.0 listed.example");
    list.Append("0.0.0.0\tOther.Example  ");
    qv::ImportJob job(list, {"0.0.0.0 hidden.example"}, wholeSite, 1, "fuzz-box");
    job.ReadFileIn({window, 1});
    job.ReadBytes(source);
    Read read;
    read.counts = job.Result().counts;
    read.splitLines = job.Lines();
    const qv::ImportedLines& lines = job.Result().newLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        read.lines.push_back(lines.Line(i));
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
    std::vector<const Read*> others = {&pieces};
    // Every other input read in windows too (threads are slow to start under the sanitizers).
    Read windows;
    if ((data[0] & 0x40) != 0) {
        windows = ImportInWindows(source, 16 * piece, wholeSite);
        others.push_back(&windows);
    }
    for (const Read* other : others) {
        Check(whole.lines == other->lines);
        Check(whole.counts.added == other->counts.added);
        Check(whole.counts.alreadyListed == other->counts.alreadyListed);
        Check(whole.counts.notHostNames == other->counts.notHostNames);
        Check(whole.splitLines == other->splitLines);
    }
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
