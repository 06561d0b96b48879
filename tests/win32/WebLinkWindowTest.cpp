// The web link label's window under a real dialog: its own underlined font, the fitted
// size, the hand cursor, the colours it paints in, hover with capture, and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/win32/Win32CustomControls.h"
#include "win32/ControlWindows.h"

namespace qv::test {
namespace {

using CW = ControlWindows;
// The expected colours come from the model's own constants, so the pixels are checked against what
// the label claims to use.
constexpr Colour kBlue = WebLinkLabel::kLinkColour;
constexpr Colour kRed = WebLinkLabel::kHoverColour;

class WebLinkWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(0, 0);
        PumpMessages();
    }

    HWND Link() { return windows->Link(); }

    // A client rectangle always starts at (0, 0), so right and bottom are the width and height.
    SIZE ClientSize() {
        RECT r{};
        GetClientRect(Link(), &r);
        return {r.right, r.bottom};
    }

    std::vector<Colour> Shown() {
        const SIZE size = ClientSize();
        Surface surface(size.cx, size.cy);
        return Print(Link(), surface);
    }

    // The longest run of `colour` along one row: the underline spans the text.
    int LongestRun(const std::vector<Colour>& pixels, Colour colour) {
        const SIZE size = ClientSize();
        int longest = 0;
        for (int y = 0; y < size.cy; ++y) {
            int run = 0;
            for (int x = 0; x < size.cx; ++x) {
                run = pixels[static_cast<size_t>(y) * size.cx + x] == colour ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    void MoveTo(int x, int y) {
        // The move is sent directly, so the real pointer stays where SetUp put it and only the
        // label's handling is tested.
        SendMessageA(Link(), WM_MOUSEMOVE, 0,
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    // A font of the dialog's, distinct enough to recognise in the label's copy.
    HFONT font =
        CreateFontA(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    // Declared after font, so the font exists when the dialog is built with it; the label gets it
    // as the dialog's font.
    std::unique_ptr<ControlWindows> windows = std::make_unique<ControlWindows>("", font);

    void TearDown() override {
        // The dialog and its label go first, so the font is deleted only once no window uses it.
        windows.reset();
        DeleteObject(font);
    }
};

TEST_F(WebLinkWindow, OwnsAnUnderlinedCopyOfTheFontItWasGiven) {
    auto own = reinterpret_cast<HFONT>(SendMessageA(Link(), WM_GETFONT, 0, 0));
    ASSERT_NE(own, nullptr);
    // The handle differs from the one given: the label made its own copy.
    EXPECT_NE(own, font);
    LOGFONTA description{};
    ASSERT_NE(GetObjectA(own, sizeof description, &description), 0);
    EXPECT_TRUE(description.lfUnderline);
    EXPECT_EQ(description.lfHeight, -15);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_STREQ(description.lfFaceName, "Arial");
    EXPECT_TRUE(windows->LinkModel().HasOwnFont());
}

TEST_F(WebLinkWindow, FontGivenLaterIsCopiedUnderlinedToo) {
    auto before = reinterpret_cast<HFONT>(SendMessageA(Link(), WM_GETFONT, 0, 0));
    RECT oldSize{};
    GetClientRect(Link(), &oldSize);
    HFONT larger =
        CreateFontA(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    SendMessageA(Link(), WM_SETFONT, reinterpret_cast<WPARAM>(larger), TRUE);
    auto own = reinterpret_cast<HFONT>(SendMessageA(Link(), WM_GETFONT, 0, 0));
    EXPECT_NE(own, larger);
    LOGFONTA description{};
    ASSERT_NE(GetObjectA(own, sizeof description, &description), 0);
    EXPECT_TRUE(description.lfUnderline);
    EXPECT_EQ(description.lfHeight, -24);
    // A type of zero means the handle no longer names an object: the old copy was deleted.
    EXPECT_EQ(GetObjectType(before), 0u) << "the previous copy was not deleted";
    RECT newSize{};
    GetClientRect(Link(), &newSize);
    EXPECT_GT(newSize.bottom, oldSize.bottom) << "the window was not fitted to the new font";
    // The windows go before the larger font is deleted; TearDown's reset then does nothing and
    // only the first font is deleted.
    windows.reset();
    DeleteObject(larger);
}

TEST_F(WebLinkWindow, WindowFitsTheTextAtItsPlace) {
    auto own = reinterpret_cast<HFONT>(SendMessageA(Link(), WM_GETFONT, 0, 0));
    // Measured with the label's own font, the same one it draws with.
    HDC dc = GetDC(Link());
    HGDIOBJ previous = SelectObject(dc, own);
    SIZE extent{};
    GetTextExtentPoint32A(dc, "www.example.org", 15, &extent);
    SelectObject(dc, previous);
    ReleaseDC(Link(), dc);

    RECT r{};
    GetWindowRect(Link(), &r);
    // Maps the screen rectangle into the dialog's client coordinates, where the template placed
    // the label.
    MapWindowPoints(nullptr, windows->Dialog(), reinterpret_cast<POINT*>(&r), 2);
    // Left-aligned, top-aligned: the top-left corner stays where the template put it.
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 110);
    EXPECT_EQ(r.right - r.left, extent.cx);
    EXPECT_EQ(r.bottom - r.top, extent.cy);
}

TEST_F(WebLinkWindow, ShowsTheHandCursor) {
    // The arrow is set first, so the hand can only come from the label's answer.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    const LRESULT handled = SendMessageA(Link(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Link()),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(handled, TRUE);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    EXPECT_TRUE(windows->LinkModel().HasPointerCursor());
}

TEST_F(WebLinkWindow, PaintsUnderlinedInBlueAndInRedWhileThePointerIsOver) {
    const std::vector<Colour> idle = Shown();
    EXPECT_GT(CountColour(idle, kBlue), 30);
    EXPECT_EQ(CountColour(idle, kRed), 0);
    // The background shows through: white where there is no text.
    EXPECT_GT(CountColour(idle, Rgb(255, 255, 255)), CountColour(idle, kBlue));
    // One row of blue about as wide as the label is the underline: only a line under the whole
    // text gives so long a run.
    EXPECT_GE(LongestRun(idle, kBlue), ClientSize().cx - 2);

    MoveTo(5, 5);
    // A move inside starts the hover by capturing the pointer, so a later move outside still
    // reaches the label.
    EXPECT_EQ(GetCapture(), Link());
    const std::vector<Colour> hovered = Shown();
    EXPECT_GT(CountColour(hovered, kRed), 30);
    EXPECT_EQ(CountColour(hovered, kBlue), 0);

    MoveTo(6, 5);  // still inside
    EXPECT_EQ(GetCapture(), Link());

    // Four pixels past the right edge: the label lets go of the capture and paints exactly as it
    // did before the hover.
    MoveTo(ClientSize().cx + 4, 5);
    EXPECT_NE(GetCapture(), Link());
    EXPECT_FALSE(windows->LinkModel().Hovering());
    EXPECT_EQ(Shown(), idle);
}

TEST_F(WebLinkWindow, LosingTheCaptureEndsTheHover) {
    MoveTo(5, 5);
    ASSERT_EQ(GetCapture(), Link());
    // The dialog takes the capture, and the label must end its hover when it loses it.
    SetCapture(windows->Dialog());
    EXPECT_FALSE(windows->LinkModel().Hovering());
    EXPECT_EQ(CountColour(Shown(), kRed), 0);
    ReleaseCapture();
}

struct LinkClickCase {
    const char* name;
    // -1 stands for four pixels past the right edge, worked out from the client width at run time.
    int x;  // where the button comes up; -1: past the right edge
    intptr_t openResult;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
};

// The show value 1 in "open ... 1" is what the label passes; in OpenFails the open answers 2, the
// label then asks for the browser command, which CountingShell always fails, and a message box
// reports it.
const LinkClickCase kLinkClicks[] = {
    {"ReleaseOver", 5, 42, {"open https://www.example.org/ 1"}, {}},
    {"ReleaseBeside", -1, 42, {}, {}},
    {"OpenFails",
     5,
     2,
     {"open https://www.example.org/ 1", "lookup"},
     {"Unable to open hyperlink:\n\nThe specified file was not found."}},
};

class WebLinkClick : public WebLinkWindow, public ::testing::WithParamInterface<LinkClickCase> {};

TEST_P(WebLinkClick, ReleaseOverTheLabelOpensItsTarget) {
    const LinkClickCase& c = GetParam();
    windows->LinkModel().AssignTarget("https://www.example.org/");
    windows->shell.openResult = c.openResult;
    const int x = c.x >= 0 ? c.x : ClientSize().cx + 4;
    // The press is always inside the label; only where the release happens changes between cases.
    SendMessageA(Link(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(Link(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), 5));
    EXPECT_EQ(windows->shell.calls, c.calls);
    EXPECT_EQ(windows->messages.Texts(), c.messages);
    // The label's own notification is no command of the dialog's.
    EXPECT_TRUE(windows->commands.empty());
}

INSTANTIATE_TEST_SUITE_P(Clicks, WebLinkClick, ::testing::ValuesIn(kLinkClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebLinkWindow, StaticClickNotificationIsTakenOtherCommandsPass) {
    // The label's click notification is taken by the dialog procedure: it is neither recorded nor
    // does it open anything, since opening comes from the button-up.
    SendMessageA(windows->Dialog(), WM_COMMAND, MAKEWPARAM(CW::kLink, STN_CLICKED),
                 reinterpret_cast<LPARAM>(Link()));
    EXPECT_TRUE(windows->commands.empty());
    EXPECT_TRUE(windows->shell.calls.empty());
    // A button's click (Enter on the default button) still reaches the dialog.
    SendMessageA(windows->Dialog(), WM_COMMAND, MAKEWPARAM(CW::kButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(windows->Button()));
    EXPECT_EQ(windows->commands, std::vector<int>{CW::kButton});
}

TEST_F(WebLinkWindow, ColourRequestGivesModelColourOnATransparentBackground) {
    HDC dc = GetDC(Link());
    LRESULT brush = 0;
    // Called directly, as the dialog procedure would, to see what the colour request sets on the
    // DC and which brush it returns.
    ASSERT_TRUE(win32::HandleCustomControlMessage(windows->Dialog(), WM_CTLCOLORSTATIC,
                                                  reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(Link()), &brush));
    EXPECT_EQ(GetTextColor(dc), kBlue);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    // A null brush paints no background, so the dialog's background shows through around the text.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
    ReleaseDC(Link(), dc);
    // Not a hosted control: not ours to answer.
    EXPECT_FALSE(win32::HandleCustomControlMessage(windows->Dialog(), WM_CTLCOLORSTATIC, 0,
                                                   reinterpret_cast<LPARAM>(windows->Dialog()),
                                                   &brush));
}

TEST_F(WebLinkWindow, FontAndModelAreLetGoWhenTheWindowGoes) {
    auto own = reinterpret_cast<HFONT>(SendMessageA(Link(), WM_GETFONT, 0, 0));
    ASSERT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_FONT));
    MoveTo(5, 5);
    ASSERT_EQ(GetCapture(), Link());
    // Destroyed while it holds the capture, to check that the font, the model's font flag, the
    // hover and the capture are all released with it.
    DestroyWindow(Link());
    EXPECT_EQ(GetObjectType(own), 0u) << "the label's font outlived it";
    EXPECT_FALSE(windows->LinkModel().HasOwnFont());
    EXPECT_FALSE(windows->LinkModel().Hovering());
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace qv::test
