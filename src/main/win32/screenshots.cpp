// Makes the Windows screenshots from the program itself: the main window on a small sample,
// each dialog, a message box and the window maximised, as the real windows draw them
// (scripts/screenshots runs it under Wine on a virtual desktop).
//
//     quorvex-screenshots OUTPUT_DIRECTORY
// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the program.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/CQuorvexApp.h"
#include "app/ScreenshotSamples.h"
#include "domain/PasswordHash.h"
#include "hosts/CHostsFile.h"
#include "platform/Platform.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"
#include "ui/ProgressDialog.h"

namespace {

const std::map<int, const char*> kNames = {
    {qv::res::kDisclaimerDialog, "disclaimer"},
    {qv::res::kNewRestrictionDialog, "new-restriction"},
    {qv::res::kInformationDialog, "information"},
    {qv::res::kBornFromDialog, "born-from"},
    {qv::res::kSourceDialog, "source-viewer"},
    {qv::res::kAboutDialog, "about"},
    {qv::res::kPasswordDialog, "password"},
    {qv::res::kOptionsDialog, "options"},
    {qv::res::kNewPasswordDialog, "new-password"},
    {qv::res::kFindDialog, "find"},
    {qv::res::kCheckSiteDialog, "check-site"},
    {qv::res::kImportBlocklistDialog, "import-blocklist"},
    {qv::res::kProgressDialog, "progress"},
};

std::filesystem::path outDir;
int failures = 0;
bool messageSaved = false;
HHOOK hook = nullptr;
std::vector<HWND> boxes;

// Longer than the information dialog's box: it wraps, and scrolls for the rest.
constexpr const char* kLongDescription =
    "Pop-up windows on every page of the sites that carry them: each one covers the text and "
    "asks for a click before the page can be read.~~Blocked since the spring, when they began "
    "to open new browser windows on their own and to play sound.~~Checked again in the "
    "autumn: still there.~~Keep this restriction until the sites stop using them; the other "
    "pages of the same sites load well without them.~~Notes:~~- seen on news sites~~- seen on "
    "recipe sites~~- seen on weather sites";

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The window as it shows on the screen, frame included, as a 24-bit .bmp file.
void Save(HWND window, const std::string& name) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The display shows the window a moment after it is drawn: the messages of that moment
    // run meanwhile.
    for (DWORD end = GetTickCount() + 400; static_cast<int>(end - GetTickCount()) > 0;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    RECT r;
    GetWindowRect(window, &r);
    // Only what the screen shows: a maximised window's borders lie beyond it.
    const RECT shown{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&r, &r, &shown);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * static_cast<size_t>(height), '\0');
    bool ok = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                        reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == height;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes += pixels;
    std::string path = (outDir / (name + ".bmp")).string();
    Write(path, bytes);
    if (!ok) {
        ++failures;
    }
    std::printf("%s\n", path.c_str());
}

void CALLBACK SaveMessageBoxes(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::vector<HWND> found = std::move(boxes);
    for (HWND box : found) {
        if (!IsWindow(box)) {
            continue;
        }
        if (!messageSaved) {
            messageSaved = true;
            Save(box, "message-box");
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

// Message boxes are found as they are activated, and saved once their loop runs.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        auto window = reinterpret_cast<HWND>(wParam);
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) == "#32770" && GetPropA(window, "QuorvexTemplate") == nullptr) {
            boxes.push_back(window);
            SetTimer(nullptr, 0, 50, SaveMessageBoxes);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvex-screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    outDir = argv[1];
    std::filesystem::create_directories(outDir);
    std::filesystem::path root = std::filesystem::temp_directory_path() / "quorvex-screenshots";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "etc");
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    platform->Passwords().SetIterationsForTests(1000);  // a sample password, quickly
    Write(platform->Files().MapPath(qv::kHostsPath),
          "127.0.0.1 localhost\n0.0.0.0 ads.example.com\n0.0.0.0 tracker.example.net\n"
          "0.0.0.0 www.popups.example\n0.0.0.0 telemetry.example.org\n");
    Write(platform->Files().MapPath(qv::settings::kPlainPath),
          "[Main]\nInstalled=1\nReqPass=0\nSet=1\nPassword=" +
              *qv::HashPassword(platform->Passwords(), "sample") +
              "\n[www.popups.example]\nDesc=" + std::string(kLongDescription) + "\n");

    qv::win32::Win32Toolkit toolkit;
    std::map<int, int> shown;
    toolkit.onDialogShown = [&](HWND dialog, int id) {
        if (id == qv::res::kImportBlocklistDialog) {
            // A source as a user would type it.
            SetDlgItemTextA(dialog, qv::res::kImportSourceEdit,
                            "C:\\Users\\me\\Downloads\\hosts-blocklist.txt");
        }
        if (shown[id]++ == 0) {
            Save(dialog, kNames.count(id) ? kNames.at(id) : "dialog");
            // Where a dialog opens: the whole screen, with the dialog over the main window.
            if (id == qv::res::kNewRestrictionDialog) {
                Save(GetDesktopWindow(), "main-window-and-dialog");
            }
        }
        if (id == qv::res::kCheckSiteDialog) {
            for (const auto& [name, picture] : qv::samples::kChecks) {
                SetDlgItemTextA(dialog, qv::res::kCheckSiteEdit, name);
                // Returns with the answer shown.
                SendMessageA(GetDlgItem(dialog, qv::res::kCheckButton), BM_CLICK, 0, 0);
                Save(dialog, picture);
            }
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // Escape
    };
    hook = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());

    bool registry = false;
    qv::InProcessInstanceGuard guard(registry);
    {
        qv::samples::SamplePlatform sample(*platform);
        qv::CQuorvexApp app(toolkit, sample, guard);
        if (!app.InitInstance()) {
            return 1;
        }
        qv::CQuorvexView& view = *app.View();
        HWND frame = toolkit.Frame();
        view.restrictionList.Select(2);
        Save(frame, "main-window");

        view.Click(qv::res::kAddButton);
        view.DoubleClick(qv::res::kRestrictionList, 3);
        view.Click(qv::res::kCmdBornFrom);
        view.Click(qv::res::kCmdInformation);
        view.Click(qv::res::kCmdAppAbout);
        view.Click(qv::res::kCmdOptions);  // locked: the password prompt
        view.passwords.Unlock();
        view.Click(qv::res::kCmdOptions);
        view.Click(qv::res::kCmdResetPassword);
        view.Click(qv::res::kCmdFind);
        view.Click(qv::res::kCmdCheckSite);
        view.Click(qv::res::kCmdImportBlocklist);
        qv::samples::ShowSampleProgress(toolkit);
        view.restrictionList.Select(-1);
        view.Click(qv::res::kRemoveButton);  // "You must select a line from the list."

        // The window maximised: the list takes the room.
        view.restrictionList.Select(2);
        ShowWindow(frame, SW_MAXIMIZE);
        Save(frame, "maximised");

        toolkit.CloseMainWindow();
        toolkit.DestroyMainWindow();
    }
    UnhookWindowsHookEx(hook);
    std::filesystem::remove_all(root);
    return failures == 0 && shown.size() == kNames.size() && messageSaved ? 0 : 1;
}
