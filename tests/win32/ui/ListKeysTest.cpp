// The lists at the keyboard and on a long list, in the real list boxes: the restriction list's
// navigation keys move the selection as in any list box, its scroll thumb reaches every line
// of a million, and the text viewer's keys scroll a list that shows no selection.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <string>

#include "framework/Dialog.h"
#include "res/Resource.h"
#include "ui/SourceDialog.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "pass1234";

void ExpectFirstRun(test::Win32User& user) {
    test::ExpectFirstRun(user, kPassword);
}

std::string NumberedHosts(int lines) {
    std::string hosts;
    hosts.reserve(static_cast<size_t>(lines) * 28);
    for (int i = 0; i < lines; ++i) {
        hosts += "0.0.0.0 host" + std::to_string(i) + ".example\n";
    }
    return hosts;
}

ListModel& Model(Win32Program& program) {
    return *program.app->View()->Controls().List(res::kRestrictionList);
}

int TopOf(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
}

int SelectedIn(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

// The whole lines the list box shows at once.
int PageOf(HWND list) {
    RECT client;
    GetClientRect(list, &client);
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    return height > 0 ? client.bottom / height : 0;
}

// A key as the keyboard sends it to the focused list box: down, then up.
void Key(HWND list, UINT key) {
    const UINT scan = MapVirtualKeyA(key, 0 /* MAPVK_VK_TO_VSC */);
    SendMessageA(list, WM_KEYDOWN, key, 1 | (scan << 16));
    SendMessageA(list, WM_KEYUP, key, 0xC0000001 | (scan << 16));
}

struct NavigationCase {
    const char* name;
    UINT key;
    int startSelected;
    int startTop;
    // What the key leaves; kPageLast: the last whole line of the first page.
    int selected;
    int top;
};

constexpr int kLines = 50;
constexpr int kLastPage = -100;  // top: the list scrolled to its end
constexpr int kPageLast = -101;  // selected: the last line shown whole at the top

TEST(Win32RestrictionList, NavigationKeysMoveTheSelectionAsInAnyListBox) {
    Sandbox box(NumberedHosts(kLines));
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kLines);
        const int page = PageOf(list);
        ASSERT_GT(page, 5);
        ASSERT_LT(page, kLines - 5) << "the list must scroll";
        SendMessageA(program.Form(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        const NavigationCase cases[] = {
            {"Down", VK_DOWN, 3, 0, 4, 0},
            {"Up", VK_UP, 3, 0, 2, 0},
            {"Home", VK_HOME, 30, kLines - page, 0, 0},
            {"End", VK_END, 3, 0, kLines - 1, kLastPage},
            {"PageDown", VK_NEXT, 0, 0, kPageLast, 0},
            {"PageUp", VK_PRIOR, kLines - 1, kLastPage, kLines - page, kLastPage},
            {"ShiftAlone", VK_SHIFT, 3, 0, 3, 0},
            {"CtrlAlone", VK_CONTROL, 3, 0, 3, 0},
            {"DownOnTheLastLineOfAPage", VK_DOWN, page - 1, 0, page, 1},
        };
        for (const NavigationCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int startTop = c.startTop == kLastPage ? kLines - page : c.startTop;
            const int selected = c.selected == kPageLast ? page - 1 : c.selected;
            const int top = c.top == kLastPage ? kLines - page : c.top;
            Model(program).Select(c.startSelected);
            SendMessageA(list, LB_SETTOPINDEX, startTop, 0);
            ASSERT_EQ(TopOf(list), startTop);
            Key(list, c.key);
            EXPECT_EQ(SelectedIn(list), selected);
            EXPECT_EQ(Model(program).Selected(), selected);
            EXPECT_EQ(TopOf(list), top);
        }
        // Typing still finds a line by its site name.
        Model(program).Select(0);
        SendMessageA(list, WM_CHAR, 'h', 0);
        SendMessageA(list, WM_CHAR, 'o', 0);
        SendMessageA(list, WM_CHAR, 's', 0);
        SendMessageA(list, WM_CHAR, 't', 0);
        SendMessageA(list, WM_CHAR, '4', 0);
        SendMessageA(list, WM_CHAR, '2', 0);
        EXPECT_EQ(Model(program).Selected(), 42);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// Runs the thread's messages until the input sent so far is taken and no window holds the
// mouse; false when that does not come within `ms`.
bool PumpUntilInputTaken(DWORD ms) {
    return test::PumpUntil(
        [] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0 && GetCapture() == nullptr; }, ms);
}

// Mouse input at a point of the screen, in SendInput's absolute coordinates.
INPUT MouseAt(POINT at, DWORD flags) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((at.x * 65536 + width / 2) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536 + height / 2) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

// Drags the list box's scroll thumb with the mouse so that its top lands at `fraction` of
// the track.
void DragThumb(HWND list, double fraction) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(list, static_cast<LONG>(OBJID_VSCROLL), &bar));
    const int track = bar.rcScrollBar.bottom - bar.rcScrollBar.top - 2 * bar.dxyLineButton;
    const int thumb = bar.xyThumbBottom - bar.xyThumbTop;
    ASSERT_GT(track - thumb, 50) << "too short a track to aim at";
    const POINT grab{(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                     bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
    const int targetTop = bar.dxyLineButton + static_cast<int>(fraction * (track - thumb));
    const POINT drop{grab.x, grab.y + targetTop - bar.xyThumbTop};
    ASSERT_TRUE(SetCursorPos(grab.x, grab.y));
    INPUT inputs[] = {MouseAt(grab, MOUSEEVENTF_LEFTDOWN), MouseAt(drop, 0),
                      MouseAt(drop, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3u);
    EXPECT_TRUE(PumpUntilInputTaken(10000)) << "the drag was not taken";
}

// A million lines: the thumb dragged to 90 % shows line ~900,000 and stays there when it is
// let go, past the 65,535 of a 16-bit scroll position; End reaches the last line.
TEST(Win32RestrictionList, ThumbDragReachesEveryLineOfAMillion) {
    constexpr int kMillion = 1000000;
    test::Watchdog watchdog(300);
    Sandbox box(NumberedHosts(kMillion));
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kMillion);
        SetForegroundWindow(program.Frame());
        DragThumb(list, 0.9);
        // A pixel of the track is some 3,000 lines: near 900,000, far past 65,535 (a 16-bit
        // position would have jumped back below it).
        const int top = TopOf(list);
        EXPECT_NEAR(top, 900000, 30000);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        GetScrollInfo(list, SB_VERT, &info);
        EXPECT_EQ(info.nPos, top) << "the thumb shows where the list is";

        SendMessageA(program.Form(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        Model(program).Select(top + 1);
        Key(list, VK_END);
        EXPECT_EQ(SelectedIn(list), kMillion - 1);
        EXPECT_EQ(Model(program).Selected(), kMillion - 1);
        EXPECT_EQ(TopOf(list), kMillion - PageOf(list));
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// The pixels of the list box's client area in the highlight colour, as it paints itself now.
int HighlightedPixels(HWND list) {
    RECT client;
    GetClientRect(list, &client);
    HDC screen = GetDC(list);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
    SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (GetPixel(memory, x, y) == highlight) {
                ++count;
            }
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(list, screen);
    return count;
}

struct ViewerCase {
    const char* name;
    int selector;  // 1: the DOS source, 2: the help text
};

class TextViewer : public ::testing::TestWithParam<ViewerCase> {};

// The viewer's list shows no selection: every line is drawn unselected, whatever key was
// pressed, and the navigation keys scroll it.
TEST_P(TextViewer, KeysScrollAndNoLineIsDrawnSelected) {
    test::Watchdog watchdog(60);
    win32::Win32Toolkit toolkit;
    SourceDialog viewer(toolkit);
    viewer.viewerSelector = GetParam().selector;
    bool shown = false;
    toolkit.onDialogShown = [&](HWND dialog, int) {
        shown = true;
        HWND list = GetDlgItem(dialog, res::kSourceList);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(GetFocus(), list) << "the viewer opens with the focus in its text";
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        const int page = PageOf(list);
        ASSERT_GT(count, page + 2) << "the text must scroll";
        struct Step {
            UINT key;
            int top;
        };
        const Step steps[] = {
            {VK_DOWN, 1},
            {VK_DOWN, 2},
            {VK_UP, 1},
            {VK_NEXT, 1 + page < count - page ? 1 + page : count - page},
            {VK_END, count - page},
            {VK_DOWN, count - page},
            {VK_PRIOR, count - 2 * page > 0 ? count - 2 * page : 0},
            {VK_HOME, 0},
            {VK_UP, 0},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE("key " + std::to_string(s.key));
            Key(list, s.key);
            EXPECT_EQ(TopOf(list), s.top);
            EXPECT_EQ(HighlightedPixels(list), 0);
        }
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    };
    viewer.DoModal();
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Win32, TextViewer,
                         ::testing::Values(ViewerCase{"Source", 1}, ViewerCase{"Help", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
