// The Windows program on a hosts file of 1,000,000 lines, under Wine or Windows: from start
// to the main window shown and to the whole list in its list box scrolled to the end, side
// by side with the headless start of the same file.
// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the rest.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "domain/PasswordHash.h"
#include "app/CQuorvexApp.h"
#include "framework/headless/HeadlessToolkit.h"
#include "hosts/CHostsFile.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr size_t kLines = 1000000;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A normal blocklist of kLines lines and settings of 1,000 restriction sections; the plain
// settings file, to put back before each start.
std::string Prepare(qv::Platform& platform, size_t& fileBytes) {
    std::string hosts;
    hosts.reserve(kLines * 32);
    for (size_t i = 0; i < kLines; ++i) {
        hosts += (i % 10 == 3) ? "0.0.0.0 Ads" + std::to_string(i) + ".Tracker.Example  # seen\r\n"
                               : "0.0.0.0 host" + std::to_string(i) + ".example.com\r\n";
    }
    std::ofstream(platform.Files().MapPath(qv::kHostsPath), std::ios::binary) << hosts;
    fileBytes = hosts.size();
    std::string settings = "[Main]\r\nInstalled=1\r\nReqPass=0\r\nSet=1\r\nPassword=" +
                           *qv::HashPassword(platform.Passwords(), "bench") + "\r\n";
    for (int i = 0; i < 1000; ++i) {
        settings += "[host" + std::to_string(i * 97) + ".example.com]\r\nDesc=entry " +
                    std::to_string(i) + "\r\n";
    }
    return settings;
}

struct Run {
    double shown = 0;
    double filled = 0;
};

bool StartHeadless(qv::Platform& platform, Run& run) {
    bool registry = false;
    qv::InProcessInstanceGuard guard(registry);
    qv::HeadlessToolkit ui;
    ui.Expect(qv::res::kDisclaimerDialog, {qv::HeadlessToolkit::Click(1)});
    auto start = Clock::now();
    qv::CQuorvexApp app(ui, platform, guard);
    if (!app.InitInstance() || app.View()->restrictionList.Count() != kLines) {
        return false;
    }
    run.shown = run.filled = Since(start);
    ui.CloseMainWindow();
    return true;
}

bool StartWin32(qv::Platform& platform, Run& run) {
    bool registry = false;
    qv::InProcessInstanceGuard guard(registry);
    auto start = Clock::now();
    qv::win32::Win32Toolkit toolkit;
    toolkit.onDialogShown = [](HWND dialog, int) {
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    toolkit.onMainWindowShown = [&] { run.shown = Since(start); };
    bool ok = false;
    {
        qv::CQuorvexApp app(toolkit, platform, guard);
        if (!app.InitInstance()) {
            return false;
        }
        // Filled: the list box holds every line and shows the last one.
        HWND list = GetDlgItem(toolkit.Form(), qv::res::kRestrictionList);
        SendMessageA(list, LB_SETTOPINDEX, kLines - 1, 0);
        UpdateWindow(list);
        run.filled = Since(start);
        ok = SendMessageA(list, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(kLines) &&
             SendMessageA(list, LB_GETTOPINDEX, 0, 0) > 0;
        toolkit.CloseMainWindow();
        toolkit.DestroyMainWindow();
    }
    return ok;
}

}  // namespace

int main() {
    fs::path root = fs::temp_directory_path() / "quorvex-bench-win32";
    fs::remove_all(root);
    fs::create_directories(root / "etc");
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    platform->Passwords().SetIterationsForTests(1000);
    size_t fileBytes = 0;
    const std::string settings = Prepare(*platform, fileBytes);
    const std::string plain = platform->Files().MapPath(qv::settings::kPlainPath);
    const std::string scrambled = platform->Files().MapPath(qv::settings::kScrambledPath);
    std::vector<Run> headless;
    std::vector<Run> windows;
    for (int i = 0; i < 3; ++i) {
        for (bool win32 : {false, true}) {
            // Each start ends by scrambling the settings file; put the plain one back.
            fs::remove(scrambled);
            std::ofstream(plain, std::ios::binary) << settings;
            Run run;
            if (!(win32 ? StartWin32(*platform, run) : StartHeadless(*platform, run))) {
                std::printf("win32 desktop benchmark: the %s start failed\n",
                            win32 ? "Win32" : "headless");
                return 1;
            }
            (win32 ? windows : headless).push_back(run);
        }
    }
    fs::remove_all(root);
    auto median = [](std::vector<Run> runs, double Run::*field) {
        std::sort(runs.begin(), runs.end(),
                  [field](const Run& a, const Run& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    double base = median(headless, &Run::filled);
    double shown = median(windows, &Run::shown);
    double filled = median(windows, &Run::filled);
    std::printf(
        "  1,000,000 lines (%.1f MB): headless start %.0f ms; Win32 start to window shown "
        "%.0f ms, to list filled and scrolled to the end %.0f ms\n",
        static_cast<double>(fileBytes) / 1e6, base * 1e3, shown * 1e3, filled * 1e3);
    bool met = qv::bench::Report("win32 start to window shown, 1,000,000 lines",
                                 qv::bench::Format("%.2fx headless start", shown / base),
                                 "at most 2x", shown / base <= 2.0);
    met &= qv::bench::Report("win32 start to list filled, 1,000,000 lines",
                             qv::bench::Format("%.2fx headless start", filled / base), "at most 2x",
                             filled / base <= 2.0);
    // The process's peak over every start, headless ones included: an upper bound of what one
    // start of the Windows program holds at its busiest.
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory) == FALSE) {
        std::printf("win32 desktop benchmark: no memory counters\n");
        return 1;
    }
    const double peak = static_cast<double>(memory.PeakWorkingSetSize) / fileBytes;
    std::printf("  peak working set %.0f MB for a file of %.1f MB\n",
                static_cast<double>(memory.PeakWorkingSetSize) / 1e6,
                static_cast<double>(fileBytes) / 1e6);
    met &= qv::bench::Report("win32 peak working set, 1,000,000 lines",
                             qv::bench::Format("%.2fx the file", peak), "at most 3x the file",
                             peak <= 3.0);
    return met ? 0 : 1;
}
