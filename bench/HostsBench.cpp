// Large hosts files: start-up load with and without normalisation, the start-up check against
// the record of the last save, a save of the whole list, an Add's duplicate check and a
// whole-site Add, through the real code and the headless list
// model, side by side with a plain read-lowercase-write loop over the same file.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/CQuorvexView.h"
#include "domain/SaveRecord.h"
#include "framework/headless/HeadlessToolkit.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using qv::bench::Format;
using qv::bench::MedianSeconds;
using qv::bench::Report;
namespace fs = std::filesystem;

// A blocklist: a comment header, then "0.0.0.0 name" lines, some with remarks, tabs and
// capitals. `normal` leaves out the header so that no normalisation is needed.
std::string MakeBlocklist(size_t lines, bool normal) {
    std::string out;
    out.reserve(lines * 32);
    if (!normal) {
        out += "# Blocklist for benchmarks\r\n# generated\r\n#\r\n127.0.0.1 localhost\r\n\r\n";
    }
    for (size_t i = 0; i < lines; ++i) {
        if (i % 10 == 3) {
            out += "0.0.0.0 Ads" + std::to_string(i) + ".Tracker.Example  # seen 2026\r\n";
        } else if (i % 10 == 7) {
            out += "0.0.0.0\tcdn" + std::to_string(i) + ".example.net\r\n";
        } else {
            out += "0.0.0.0 host" + std::to_string(i) + ".example.com\r\n";
        }
    }
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Opened in binary mode, so the CRLF endings are written exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteSettings(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Sections for every 97th host name; every fourth section, 250 of the 1,000, also carries
    // Hidden=1.
    out << "[Main]\nInstalled=1\nReqPass=0\nSet=1\n";
    for (int i = 0; i < 1000; ++i) {
        out << "[host" << i * 97 << ".example.com]\nDesc=entry " << i << "\n";
        if (i % 4 == 0) {
            out << "Hidden=1\n";
        }
    }
}

struct Baseline {
    // Median seconds of the baseline's read and of its write.
    double read = 0;
    double write = 0;
};

// The plain loop: read line by line, lower-case into a vector, write to another file.
Baseline RunBaseline(const fs::path& source, const fs::path& target) {
    Baseline b;
    std::vector<std::string> lines;
    b.read = MedianSeconds(3, [&] {
        // Cleared on each run, so the write below sees only the lines of the last read.
        lines.clear();
        std::ifstream in(source, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // getline keeps the CR of each CRLF; it is dropped so the written lines end in LF
            // alone.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            for (char& c : line) {
                // The cast to unsigned char keeps tolower defined for bytes above 127.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            lines.push_back(line);
        }
    });
    // The timed write reuses the lines left by the last read run.
    b.write = MedianSeconds(3, [&] {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << '\n';
        }
    });
    return b;
}

long PeakRssKb() {
#ifndef _WIN32
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

// Median seconds of each timed step, plus sizes from the last load; listLines counts the shown and
// hidden lines together.
struct Results {
    double normalLoad = 0;
    double formatLoad = 0;
    double saveWrite = 0;
    double saveReplace = 0;
    double addCheck = 0;
    double siteAdd = 0;
    double siteRemove = 0;
    double startCheck = 0;
    size_t removedOutside = 0;
    size_t listBytes = 0;
    size_t fileBytes = 0;
    size_t listLines = 0;
    size_t hiddenLines = 0;
};

Results RunProgram(const fs::path& root, size_t lines) {
    Results r;
    // Mapped under `root`, so every file the program touches lives in the benchmark's temporary
    // tree.
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    fs::path hosts = platform->Files().MapPath(qv::kHostsPath);
    fs::create_directories(hosts.parent_path());
    // A view's teardown scrambles the settings file away: each view gets it fresh.
    const fs::path settingsFile = platform->Files().MapPath(qv::settings::kPlainPath);
    const std::string normal = MakeBlocklist(lines, true);
    const std::string commented = MakeBlocklist(lines, false);
    // fileBytes is the size of the normal file, the denominator of the memory ratio.
    r.fileBytes = normal.size();

    qv::HeadlessToolkit ui;
    // Three loads, each with a freshly written file, fresh settings and a new view; only OpenFiles
    // and LoadHostsFile are timed, and the middle of the three sorted times is kept.
    auto load = [&](const std::string& content, double& seconds) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            WriteFile(hosts, content);
            WriteSettings(settingsFile);
            qv::CQuorvexView view(ui, *platform);
            view.settings.SetPath(qv::settings::kPlainPath);
            auto start = std::chrono::steady_clock::now();
            view.hostsFile.OpenFiles();
            view.hostsFile.LoadHostsFile();
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Overwritten on each run, so the sizes left in `r` come from the last load made.
            r.listLines = view.restrictionList.Count() + view.hostsFile.HiddenLines().size();
            r.hiddenLines = view.hostsFile.HiddenLines().size();
            r.listBytes = view.restrictionList.MemoryUsed();
        }
        std::sort(times.begin(), times.end());
        seconds = times[1];
    };
    // The commented file loads first, so the sizes left in `r` are those of the normal file.
    load(commented, r.formatLoad);
    load(normal, r.normalLoad);

    // The start-up check against the record of the last save: the record is made from the
    // file, then a few lines are removed and added outside, and the check after each load
    // finds them and asks (answered No).
    const fs::path recordFile = platform->Files().MapPath(qv::kScrambledSaveRecordPath);
    // With no record on disk, the check after this load has no earlier save to compare against.
    fs::remove(recordFile);
    {
        WriteFile(hosts, normal);
        WriteSettings(settingsFile);
        qv::CQuorvexView view(ui, *platform);
        view.settings.SetPath(qv::settings::kPlainPath);
        view.hostsFile.OpenFiles();
        view.hostsFile.LoadHostsFile();
        view.saveRecord.CheckAfterLoad(view.restrictions.Lines());
    }
    std::string recordBytes;
    {
        std::ifstream in(recordFile, std::ios::binary);
        // The record's bytes are kept so each timed run starts from the same record.
        recordBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string changed = normal;
    // Three lines are cut and two are added, the five changes the report names; all three indices
    // end in 0, so each is a plain host line in both the 100,000-line and the million-line file.
    for (const char* gone :
         {"0.0.0.0 host1000.example.com\r\n", "0.0.0.0 host50000.example.com\r\n",
          "0.0.0.0 host99990.example.com\r\n"}) {
        size_t at = changed.find(gone);
        if (at != std::string::npos) {
            changed.erase(at, std::string(gone).size());
        }
    }
    changed += "0.0.0.0 theirs1.example\r\n0.0.0.0 theirs2.example\r\n";
    {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            WriteFile(hosts, changed);
            // The hosts file, the record and the settings are all rewritten, so each run starts
            // from the same three files.
            WriteFile(recordFile, recordBytes);
            WriteSettings(settingsFile);
            qv::CQuorvexView view(ui, *platform);
            view.settings.SetPath(qv::settings::kPlainPath);
            view.hostsFile.OpenFiles();
            view.hostsFile.LoadHostsFile();
            // The No is queued before the check asks; the transcript must then grow by exactly one
            // message naming 3 removed and 2 added lines.
            ui.Answer(qv::kIdNo);
            const size_t shown = ui.transcript.size();
            auto start = std::chrono::steady_clock::now();
            // Only the check and the restore of its result are timed, not the load.
            view.restrictions.RestoreLines(
                view.saveRecord.CheckAfterLoad(view.restrictions.Lines()));
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (ui.transcript.size() != shown + 1 ||
                ui.transcript.back().find(
                    ": 3 restrictions were removed and 2 lines were added.") == std::string::npos) {
                std::printf("  unexpected flow in the start-up check benchmark: %s\n",
                            ui.transcript.empty() ? "" : ui.transcript.back().c_str());
            }
        }
        std::sort(times.begin(), times.end());
        r.startCheck = times[1];
    }

    // A loaded program for the save and the Add.
    WriteFile(hosts, normal);
    WriteSettings(settingsFile);
    qv::CQuorvexView view(ui, *platform);
    view.settings.SetPath(qv::settings::kPlainPath);
    view.hostsFile.OpenFiles();
    view.hostsFile.LoadHostsFile();
    qv::ListModel& list = view.restrictionList;
    std::vector<double> writes;
    std::vector<double> replaces;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        // The file write and the RefreshFiles step after it are timed apart, so the report can
        // show the write and the replace-and-sync cost separately.
        qv::ListModelLines lines(list);
        view.hostsFile.WriteList(lines);
        auto written = std::chrono::steady_clock::now();
        view.restrictions.RefreshFiles();
        auto done = std::chrono::steady_clock::now();
        writes.push_back(std::chrono::duration<double>(written - start).count());
        replaces.push_back(std::chrono::duration<double>(done - written).count());
    }
    std::sort(writes.begin(), writes.end());
    std::sort(replaces.begin(), replaces.end());
    // Index 1 of three sorted times is the median.
    r.saveWrite = writes[1];
    r.saveReplace = replaces[1];

    // An Add of the last line's URL again: the whole list is compared, then refused.
    std::string last(list.Line(list.Count() - 1));
    std::string url = last.substr(last.find(' ') + 1);
    r.addCheck = MedianSeconds(5, [&] {
        // The typing and the OK are queued again on each run, so every one of the five Adds sees
        // the dialog answered.
        ui.Expect(qv::res::kNewRestrictionDialog,
                  {qv::HeadlessToolkit::Type(qv::res::kUrlEdit, url),
                   qv::HeadlessToolkit::Click(qv::res::kIdOk)});
        view.restrictions.OnAddRestriction();
    });
    // A refused Add leaves, as the last transcript entry, a message naming the URL.
    if (!ui.errors.empty() ||
        ui.transcript.back() != "message: " + url + " already exists in the list. |  | 0") {
        std::printf("  unexpected flow in the Add benchmark\n");
    }

    // A whole-site Add of a site not listed: each of its three forms is looked for in the
    // whole list, then the three lines are appended. Another site each time.
    int site = 0;
    // `before` is taken first, so the check below expects three new lines for each run.
    const size_t before = list.Count();
    r.siteAdd = MedianSeconds(5, [&] {
        ui.Expect(qv::res::kNewRestrictionDialog,
                  {qv::HeadlessToolkit::Type(qv::res::kUrlEdit,
                                             "www.site" + std::to_string(site++) + ".example"),
                   qv::HeadlessToolkit::Click(qv::res::kIdOk)});
        view.restrictions.OnAddRestriction();
    });
    if (!ui.errors.empty() || list.Count() != before + 3 * static_cast<size_t>(site) ||
        list.Line(list.Count() - 1) != "0.0.0.0 m.site" + std::to_string(site - 1) + ".example") {
        std::printf("  unexpected flow in the whole-site Add benchmark\n");
    }

    // A Remove of the last site's m. form: the whole list is searched for the site's other
    // forms, the question is answered Yes and the three lines go. A site added above each time.
    view.passwords.Unlock();
    r.siteRemove = MedianSeconds(5, [&] {
        // The last line is the m. form of the latest site added; five Removes undo the five Adds
        // from the end, so the count returns to `before`.
        list.Select(static_cast<int>(list.Count() - 1));
        // Yes answers the question whether the site's other forms go too.
        ui.Answer(qv::kIdYes);
        view.restrictions.OnRemoveRestriction();
    });
    if (!ui.errors.empty() || list.Count() != before ||
        ui.transcript.back().rfind("message: Also remove the other forms of this site (", 0) != 0) {
        std::printf("  unexpected flow in the whole-site Remove benchmark\n");
    }
    return r;
}

}  // namespace

int main() {
    fs::path root = fs::temp_directory_path() / "quorvex-bench-hosts";
    bool allMet = true;
    // Both sizes run, but only the million-line pass is judged; the 100,000-line pass only prints.
    for (size_t lines : {size_t{100000}, size_t{1000000}}) {
        fs::remove_all(root);
        fs::create_directories(root);
        // The baseline reads and writes its own copy of the normal file, apart from the program's
        // hosts path.
        fs::path plain = root / "baseline-hosts";
        WriteFile(plain, MakeBlocklist(lines, true));
        Baseline base = RunBaseline(plain, root / "baseline-out");
        // ru_maxrss is a high-water mark, so the growth excludes what the baseline already
        // reached, and it is 0 if RunProgram never rises above that peak.
        long rssBefore = PeakRssKb();
        Results r = RunProgram(root, lines);
        long rssAfter = PeakRssKb();

        std::string n = lines == 1000000 ? "1,000,000" : "100,000";
        std::printf(
            "  %s lines (%.1f MB): baseline read %.0f ms, write %.0f ms; load %.0f ms, "
            "load with normalisation %.0f ms, save %.0f ms + replace and sync %.0f ms, "
            "start-up check %.0f ms, Add check %.2f ms, whole-site Add %.2f ms, whole-site Remove "
            "%.2f ms, list %.1f MB, "
            "peak RSS growth %.1f MB; %zu "
            "lines read, "
            "%zu hidden\n",
            n.c_str(), r.fileBytes / 1e6, base.read * 1e3, base.write * 1e3, r.normalLoad * 1e3,
            r.formatLoad * 1e3, r.saveWrite * 1e3, r.saveReplace * 1e3, r.startCheck * 1e3,
            r.addCheck * 1e3, r.siteAdd * 1e3, r.siteRemove * 1e3, r.listBytes / 1e6,
            (rssAfter - rssBefore) / 1e3, r.listLines, r.hiddenLines);
        if (lines != 1000000) {
            continue;
        }
        // A normal load of 300 ms against a 200 ms baseline read gives 1.5, within 2.
        double loadRatio = r.normalLoad / base.read;
        // The load with normalisation is set against the whole baseline, read plus write: 600 ms
        // against 200 + 150 ms gives 1.71.
        double formatRatio = r.formatLoad / (base.read + base.write);
        double saveRatio = r.saveWrite / base.write;
        double checkRatio = r.startCheck / base.read;
        // At most 1 means the loaded list takes no more bytes than the normal file.
        double memRatio = static_cast<double>(r.listBytes) / static_cast<double>(r.fileBytes);
        // `&=` evaluates every Report, so each criterion is printed even after one has failed.
        allMet &= Report("hosts load of a normal file, 1,000,000 lines",
                         Format("%.2fx baseline read", loadRatio), "at most 2x", loadRatio <= 2.0);
        allMet &=
            Report("hosts load with normalisation, 1,000,000 lines",
                   Format("%.2fx whole baseline", formatRatio), "at most 3x", formatRatio <= 3.0);
        allMet &= Report("hosts save of the whole list, 1,000,000 lines",
                         Format("%.2fx baseline write", saveRatio) +
                             Format(" (replace and sync %.0f ms)", r.saveReplace * 1e3),
                         "at most 2x", saveRatio <= 2.0);
        allMet &= Report("start-up check against the record, 1,000,000 lines, 5 changed",
                         Format("%.2fx baseline read", checkRatio), "under 2x", checkRatio < 2.0);
        allMet &= Report("Add duplicate check, 1,000,000 lines",
                         Format("%.2f ms", r.addCheck * 1e3), "under 50 ms", r.addCheck < 0.050);
        allMet &= Report("whole-site Add, 1,000,000 lines", Format("%.2f ms", r.siteAdd * 1e3),
                         "under 50 ms", r.siteAdd < 0.050);
        allMet &=
            Report("whole-site Remove, 1,000,000 lines", Format("%.2f ms", r.siteRemove * 1e3),
                   "under 50 ms", r.siteRemove < 0.050);
        allMet &= Report("loaded list memory, 1,000,000 lines", Format("%.2fx file size", memRatio),
                         "at most 1x", memRatio <= 1.0);
    }
    fs::remove_all(root);
    return allMet ? 0 : 1;
}
