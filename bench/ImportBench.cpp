// Importing a large blocklist: a 1,000,000-line file into an empty list and into a list of
// 1,000,000 other lines, each beside the load of the same file as the hosts file in the same
// run, through the real readers and the headless list model.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchSupport.h"
#include "domain/BlocklistImport.h"
#include "domain/HostsDocument.h"
#include "domain/ImportJob.h"
#include "domain/RestrictionList.h"
#include "framework/ListModel.h"
#include "hosts/ListModelLines.h"
#include "platform/Platform.h"

namespace {

using qv::bench::Format;
using qv::bench::MedianSeconds;
using qv::bench::Report;
namespace fs = std::filesystem;

// A blocklist of `lines` names under `prefix`, in the shapes blocklists come in: hosts lines
// (some with remarks and tabs), bare names and adblock names, with capitals.
std::string MakeBlocklist(size_t lines, const std::string& prefix) {
    std::string out = "# Blocklist for benchmarks\r\n";
    out.reserve(lines * 34);
    for (size_t i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
            case 0:
                out += "0.0.0.0 " + prefix + n + ".example.com\r\n";
                break;
            case 1:
                out += "0.0.0.0\tAds" + prefix + n + ".Tracker.Example  # seen\r\n";
                break;
            case 2:
                out += prefix + n + ".example.net\r\n";
                break;
            default:
                out += "||" + prefix + n + ".example.org^\r\n";
        }
    }
    return out;
}

// The same names as a hosts file the program loads: "0.0.0.0 name" lines.
std::string MakeHostsFile(size_t lines, const std::string& prefix) {
    std::string out;
    out.reserve(lines * 34);
    for (size_t i = 0; i < lines; ++i) {
        out += "0.0.0.0 " + prefix + std::to_string(i) + ".example.com\r\n";
    }
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Loads `path` as the hosts file into `list`: what a start does with it.
bool Load(qv::Platform& platform, qv::ListModel& list) {
    qv::HostsDocument document(platform.Files());
    if (document.Open().outcome != qv::HostsDocument::Opened::Both) {
        return false;
    }
    auto read = document.Read({}, [&](std::string_view line) { return list.Append(line); });
    document.CloseAtExit();
    return read.outcome == qv::HostsDocument::Reading::Loaded;
}

// Imports `source` into `list` as the command does: read whole, then the new lines at once.
size_t Import(qv::Platform& platform, const std::string& source, qv::ListModel& list) {
    qv::ListModelLines lines(list);
    qv::RestrictionList restrictions(lines);
    qv::ImportResult result = qv::ImportBlocklistFile(platform.Files(), source, lines, {}, false);
    list.BeginBatch();
    size_t added = restrictions.AppendLines(result.newLines);
    list.EndBatch();
    return added;
}

}  // namespace

int main() {
    const size_t kLines = 1000000;
    fs::path root = fs::temp_directory_path() / "quorvex-bench-import";
    fs::remove_all(root);
    fs::create_directories(root);
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    const fs::path hosts = platform->Files().MapPath(qv::kHostsPath);
    fs::create_directories(hosts.parent_path());
    const std::string blocklist = (root / "blocklist.txt").string();
    const std::string blocklistBytes = MakeBlocklist(kLines, "b");
    WriteFile(blocklist, blocklistBytes);

    bool allMet = true;
    // Into an empty list, beside the load of the blocklist itself as the hosts file.
    WriteFile(hosts, blocklistBytes);
    // Every figure is the median of five runs, so that one run the machine slowed down for
    // other work does not decide it.
    constexpr int kRuns = 5;
    size_t loaded = 0;
    double load = MedianSeconds(kRuns, [&] {
        qv::ListModel list;
        Load(*platform, list);
        loaded = list.Count();
    });
    size_t added = 0;
    double intoEmpty = MedianSeconds(kRuns, [&] {
        qv::ListModel list;
        added = Import(*platform, blocklist, list);
    });
    // Into a list of a million other lines: the load of those lines, then the import.
    WriteFile(hosts, MakeHostsFile(kLines, "h"));
    std::vector<double> loadsOther;
    std::vector<double> intoFulls;
    size_t addedToFull = 0;
    for (int i = 0; i < kRuns; ++i) {
        qv::ListModel list;
        loadsOther.push_back(MedianSeconds(1, [&] { Load(*platform, list); }));
        intoFulls.push_back(
            MedianSeconds(1, [&] { addedToFull = Import(*platform, blocklist, list); }));
    }
    std::sort(loadsOther.begin(), loadsOther.end());
    std::sort(intoFulls.begin(), intoFulls.end());
    const double loadOther = loadsOther[kRuns / 2];
    const double intoFull = intoFulls[kRuns / 2];
    std::printf(
        "  1,000,000-line blocklist (%.1f MB): load %.0f ms (%zu lines); import into an empty "
        "list %.0f ms (%zu new); into 1,000,000 other lines %.0f ms (%zu new, those lines "
        "loaded in %.0f ms)\n",
        static_cast<double>(blocklistBytes.size()) / 1e6, load * 1000, loaded, intoEmpty * 1000,
        added, intoFull * 1000, addedToFull, loadOther * 1000);
    allMet &=
        Report("import 1,000,000 names into an empty list",
               Format("%.2fx the load", intoEmpty / load), "at most 2x", intoEmpty <= 2 * load);
    allMet &= Report("import 1,000,000 names into 1,000,000 lines",
                     Format("%.2fx the load", intoFull / load), "at most 2x", intoFull <= 2 * load);
    fs::remove_all(root);
    return allMet ? 0 : 1;
}
