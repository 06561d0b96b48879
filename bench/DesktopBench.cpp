// The desktop program on a hosts file of 1,000,000 lines: from start to the main window
// shown and to the whole list in its view, side by side with the headless start of the
// same file, each in a process of its own so that peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/CQuorvexApp.h"
#include "domain/PasswordHash.h"
#include "framework/headless/HeadlessToolkit.h"
#include "framework/qt/QtToolkit.h"
#include "hosts/CHostsFile.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// The size of the large run; main first runs a file of two lines to measure the fixed cost of each
// start.
constexpr size_t kLines = 1000000;

// Seconds on the steady clock since `start`, as a fraction: 1500 ms gives 1.5.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// RUSAGE_SELF reports the peak of this process alone, which is why each start runs in a child of
// its own; ru_maxrss is counted in KiB.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A normal blocklist of `lines` lines and settings of 1,000 restriction sections.
size_t Prepare(const fs::path& root, size_t lines) {
    // The platform maps the program's fixed paths under `root`, so the hosts and settings files
    // are written into the temporary tree.
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    fs::create_directories(root / "etc");
    std::string hosts;
    // About 32 bytes a line, so the string of a million lines does not keep reallocating as it
    // grows.
    hosts.reserve(lines * 32);
    for (size_t i = 0; i < lines; ++i) {
        // Indices 3, 13, 23 and so on get capitals, two spaces and a remark; every line ends in
        // CRLF.
        hosts += (i % 10 == 3) ? "0.0.0.0 Ads" + std::to_string(i) + ".Tracker.Example  # seen\r\n"
                               : "0.0.0.0 host" + std::to_string(i) + ".example.com\r\n";
    }
    std::ofstream(platform->Files().MapPath(qv::kHostsPath), std::ios::binary) << hosts;
    std::ofstream settings(platform->Files().MapPath(qv::settings::kPlainPath), std::ios::binary);
    // Set before HashPassword is called, so the password hash written below is cheap to make.
    platform->Passwords().SetIterationsForTests(1000);
    settings << "[Main]\nInstalled=1\nReqPass=0\nSet=1\nPassword="
             << *qv::HashPassword(platform->Passwords(), "bench") << "\n";
    // Sections named host0, host97, host194 and so on up to host96903, 1,000 in all.
    for (int i = 0; i < 1000; ++i) {
        settings << "[host" << i * 97 << ".example.com]\nDesc=entry " << i << "\n";
    }
    // The hosts file's byte count, which main divides the desktop peak memory by.
    return hosts.size();
}

// Child: one start of the program on a file of `lines` lines; prints "shown filled rssKb".
int Child(const std::string& mode, const fs::path& root, size_t lines) {
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    bool registry = false;
    qv::InProcessInstanceGuard guard(registry);
    double shown = 0;
    double filled = 0;
    if (mode == "headless") {
        qv::HeadlessToolkit ui;
        // The disclaimer is answered in advance with a click on control 1, so InitInstance goes on
        // without waiting.
        ui.Expect(qv::res::kDisclaimerDialog, {qv::HeadlessToolkit::Click(1)});
        auto start = Clock::now();
        qv::CQuorvexApp app(ui, *platform, guard);
        // A start counts as failed unless every line of the file reached the restriction list.
        if (!app.InitInstance() || app.View()->restrictionList.Count() != lines) {
            return 1;
        }
        // The headless start has no window, so both figures are the same: the time until
        // InitInstance returned with the list loaded.
        shown = filled = Since(start);
    } else {
        // QApplication keeps references to argc and argv, so they must outlive it; here they live
        // to the end of this branch.
        int argc = 1;
        char name[] = "bench";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        // The clock starts after QApplication is built, so Qt's own set-up is in neither figure.
        auto start = Clock::now();
        qv::QtToolkit toolkit;
        // Every dialog shown is answered by clicking its button named control1, if it has one.
        toolkit.onDialogShown = [](QDialog* dialog, int) {
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("control1"))) {
                ok->click();
            }
        };
        // Captured by reference: `shown` is set from inside InitInstance when the main window
        // appears.
        toolkit.onMainWindowShown = [&] { shown = Since(start); };
        qv::CQuorvexApp app(toolkit, *platform, guard);
        if (!app.InitInstance()) {
            return 1;
        }
        // Filled: the view knows every line and can scroll to the last one.
        auto* view = toolkit.MainWindow()->findChild<QListView*>(QStringLiteral("control1006"));
        // Events are processed before the scroll so the rows are laid out, and again after it so
        // the scroll has taken effect before `filled` is read.
        QApplication::processEvents();
        view->scrollToBottom();
        QApplication::processEvents();
        filled = Since(start);
        // For more than 100 lines the scroll bar must have left the top; with 2 lines there is
        // nothing to scroll, so that part of the test is skipped.
        if (view == nullptr || view->model()->rowCount() != static_cast<int>(lines) ||
            (lines > 100 && view->verticalScrollBar()->value() == 0)) {
            return 1;
        }
        toolkit.DestroyMainWindow();
    }
    // The parent reads exactly this one line with fscanf, so nothing else may go to standard
    // output before it.
    std::printf("%f %f %ld\n", shown, filled, PeakRssKb());
    return 0;
}

// One child's three figures, in the order the child prints them.
struct Run {
    double shown = 0;
    double filled = 0;
    long rssKb = 0;
};

bool RunChild(const char* self, const std::string& mode, const fs::path& root, size_t lines,
              Run& run) {
    // The child is this same program started with three arguments, so that main hands it to Child;
    // the root is single-quoted for the shell.
    std::string command =
        std::string(self) + " " + mode + " '" + root.string() + "' " + std::to_string(lines);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    int fields = std::fscanf(pipe, "%lf %lf %ld", &run.shown, &run.filled, &run.rssKb);
    // A run counts only if the child exited with 0 and all three fields were parsed; a child that
    // returned 1 printed nothing, so `fields` is then below 3.
    return pclose(pipe) == 0 && fields == 3;
}

}  // namespace

int main(int argc, char** argv) {
    // Program name, mode, root and line count: four arguments mark a child start.
    if (argc == 4) {
        return Child(argv[1], argv[2], std::stoul(argv[3]));
    }
    // Set before any child is spawned, so each child inherits it and the Qt start needs no
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // `runs` is taken by value so sorting leaves the caller's vector alone; with three runs the
    // median is index 1.
    auto median = [](std::vector<Run> runs, double Run::*field) {
        std::sort(runs.begin(), runs.end(),
                  [field](const Run& a, const Run& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    // Three starts of each program, taken in turn, on a file of `lines` lines.
    std::vector<Run> headless;
    std::vector<Run> desktop;
    size_t fileBytes = 0;
    auto measure = [&](size_t lines) {
        headless.clear();
        desktop.clear();
        fs::path root = fs::temp_directory_path() / "quorvex-bench-desktop";
        // Anything left from an earlier run is removed, so Prepare starts from an empty tree.
        fs::remove_all(root);
        fileBytes = Prepare(root, lines);
        fs::path settings = root / "var/lib/quorvex/Quorvex.ini";
        // The settings bytes are kept so that every start can be given the same settings.
        std::string settingsBytes;
        {
            std::ifstream in(settings, std::ios::binary);
            settingsBytes.assign(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
        }
        // Headless and Qt starts alternate, so a slow stretch of the machine falls on both kinds
        // alike.
        for (int i = 0; i < 3; ++i) {
            for (const char* mode : {"headless", "qt"}) {
                // Each start ends by scrambling the settings file; put the plain one back.
                fs::remove(root / "var/lib/quorvex/Quorvex.cpt");
                std::ofstream(settings, std::ios::binary) << settingsBytes;
                Run run;
                if (!RunChild(argv[0], mode, root, lines, run)) {
                    std::printf("desktop benchmark: the %s start failed\n", mode);
                    // This returns false from the lambda, not from main; main then exits with 1.
                    return false;
                }
                (std::strcmp(mode, "qt") == 0 ? desktop : headless).push_back(run);
            }
        }
        fs::remove_all(root);
        return true;
    };
    // The fixed cost of each program: a file of two lines.
    if (!measure(2)) {
        return 1;
    }
    // The highest peak of the three starts, in MB (the kernel counts KiB).
    auto peakMb = [](const std::vector<Run>& runs) {
        long rss = 0;
        for (const Run& r : runs) {
            rss = std::max(rss, r.rssKb);
        }
        // KiB to MB: 512,000 KiB × 1024 / 1e6 gives 524.3 MB.
        return rss * 1024.0 / 1e6;
    };
    std::printf(
        "  2 lines: headless start %.1f ms; desktop start to window shown %.1f ms, to list "
        "filled %.1f ms; peak RSS headless %.0f MB, desktop %.0f MB\n",
        median(headless, &Run::filled) * 1e3, median(desktop, &Run::shown) * 1e3,
        median(desktop, &Run::filled) * 1e3, peakMb(headless), peakMb(desktop));
    if (!measure(kLines)) {
        return 1;
    }
    // The headless start's time is the base that every desktop time ratio is taken against.
    double base = median(headless, &Run::filled);
    double shown = median(desktop, &Run::shown);
    double filled = median(desktop, &Run::filled);
    const double rssMb = peakMb(desktop);
    // Peak MB is turned back into bytes and divided by the file's bytes: a 70 MB peak on a 32 MB
    // file gives 2.19, just within 2.2.
    const double memory = rssMb * 1e6 / static_cast<double>(fileBytes);
    std::printf(
        "  1,000,000 lines (%.1f MB): headless start %.0f ms; desktop start to window shown "
        "%.0f ms, to list filled %.0f ms; peak RSS headless %.0f MB, desktop %.0f MB\n",
        fileBytes / 1e6, base * 1e3, shown * 1e3, filled * 1e3, peakMb(headless), rssMb);
    // `&=` does not short-circuit, so all three Reports run and print even after one of them
    // fails.
    bool met = qv::bench::Report("desktop start to window shown, 1,000,000 lines",
                                 qv::bench::Format("%.2fx headless start", shown / base),
                                 "at most 1.5x", shown / base <= 1.5);
    met &= qv::bench::Report("desktop start to list filled, 1,000,000 lines",
                             qv::bench::Format("%.2fx headless start", filled / base),
                             "at most 1.5x", filled / base <= 1.5);
    met &= qv::bench::Report("desktop peak memory, 1,000,000 lines",
                             qv::bench::Format("%.2fx file size", memory), "at most 2.2x",
                             memory <= 2.2);
    return met ? 0 : 1;
}
