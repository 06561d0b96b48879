// The shaded button's window under a real dialog: what it paints (the same pixels as the
// model's drawing on a raster), hover, press and click, the keyboard, and how the dialog
// manager sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/headless/RasterCanvas.h"
#include "framework/win32/GdiCanvas.h"
#include "ui/ShadedButtonStyle.h"
#include "win32/ControlWindows.h"

namespace qv::test {
namespace {

using CW = ControlWindows;
// The button's client size; the texture check below also expects the textures to be exactly this
// size.
constexpr int W = CW::kButtonWidth;
constexpr int H = CW::kButtonHeight;

// Where two images first differ, or "" when they are the same.
std::string FirstDifference(const std::vector<Colour>& shown, const std::vector<Colour>& expected,
                            int width) {
    // Checked first so the loop below never indexes past the shorter vector.
    if (shown.size() != expected.size()) {
        return "sizes differ";
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != expected[i]) {
            char text[96];
            // The index is split by the row width: with width 120, i = 250 gives (250 % 120, 250 /
            // 120) = (10, 2).
            snprintf(text, sizeof text, "at (%d, %d): shown %06X, expected %06X",
                     static_cast<int>(i % width), static_cast<int>(i / width), shown[i],
                     expected[i]);
            return text;
        }
    }
    // An empty string lets EXPECT_EQ(..., "") print the position and both colours when the images
    // differ.
    return "";
}

class ShadedButtonWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog sits at (120, 120) on the screen, so the origin is outside it and no hover
        // from an earlier test carries over; pumping drains what the move queued.
        SetCursorPos(0, 0);  // away from the dialog
        PumpMessages();
    }

    // The model's drawing of `state` on a raster: what the window must show.
    std::vector<Colour> Expected(DrawItemState state) {
        // Callers pass only the flags; the item rectangle is set here so the model draws over the
        // whole button.
        state.item = {0, 0, W, H};
        RasterCanvas raster(W, H);
        windows.ButtonModel().Draw(raster, state, win32::DesktopColours());
        return raster.Pixels();
    }

    std::vector<Colour> Shown() {
        Surface surface(W, H);
        // Print sends WM_PRINTCLIENT, so what comes back is the button's own painting of its
        // current state.
        return Print(windows.Button(), surface);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(windows.Button(), message, wParam, lParam);
    }

    bool Pushed() { return (Send(BM_GETSTATE) & BST_PUSHED) != 0; }

    ControlWindows windows;
};

// One look of the button: how to bring it about, and the state the model is drawn with.
struct LookCase {
    const char* name;
    void (*arrange)(ControlWindows&);
    bool selected;
    bool disabled;
    bool focus;
    bool defaultButton;
    bool differs;  // from the normal look (a disabled face differs by its caption only)
};

// The real pointer is moved first and then the move is sent directly, so the button sees it at
// once and the pointer really is over it if the button checks.
void Hover(ControlWindows& w) {
    PointAt(w.Button(), 10, 10);
    SendMessageA(w.Button(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
}

// Every look is drawn after its arrange step, so the model's own hover flag is in effect for the
// expected image; Disabled expects no change because these windows have an empty caption.
const LookCase kLooks[] = {
    {"Normal", [](ControlWindows&) {}, false, false, false, false, false},
    {"Hovered", Hover, false, false, false, false, true},
    {"Pushed", [](ControlWindows& w) { SendMessageA(w.Button(), BM_SETSTATE, TRUE, 0); }, true,
     false, false, false, true},
    {"Disabled", [](ControlWindows& w) { EnableWindow(w.Button(), FALSE); }, false, true, false,
     false, false},
    {"Focused", [](ControlWindows& w) { SetFocus(w.Button()); }, false, false, true, false, true},
    {"Default",
     [](ControlWindows& w) { SendMessageA(w.Button(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE); },
     false, false, false, true, true},
    {"FocusedDefault",
     [](ControlWindows& w) {
         SendMessageA(w.Button(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
         SetFocus(w.Button());
     },
     false, false, true, true, true},
};

class ShadedButtonLook : public ShadedButtonWindow,
                         public ::testing::WithParamInterface<LookCase> {};

TEST_P(ShadedButtonLook, PaintsWhatTheModelDrawsForItsState) {
    const LookCase& c = GetParam();
    // Taken before arrange, while the button still has its normal look, to prove below that the
    // state changed something.
    const std::vector<Colour> normal = Expected({});
    c.arrange(windows);
    DrawItemState state;
    state.selected = c.selected;
    state.disabled = c.disabled;
    state.focus = c.focus;
    state.defaultButton = c.defaultButton;
    const std::vector<Colour> expected = Expected(state);
    const std::vector<Colour> shown = Shown();
    EXPECT_EQ(FirstDifference(shown, expected, W), "");
    if (c.differs) {
        EXPECT_NE(shown, normal) << "the state did not change the look";
    }
}

INSTANTIATE_TEST_SUITE_P(States, ShadedButtonLook, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadedButtonWindow, FaceComesFromTheNormalTextureUnscaled) {
    const std::vector<Colour> shown = Shown();
    const TextureBitmap& texture = windows.ButtonModel().Textures().normalTexture;
    ASSERT_TRUE(texture.HasImage());
    ASSERT_EQ(texture.Width(), W);
    ASSERT_EQ(texture.Height(), H);
    // Inside the edges and away from the caption: texture pixel for pixel.
    for (const auto& [x, y] : {std::pair{3, 3}, {W / 2, 3}, {W - 4, H - 4}, {3, H / 2}}) {
        // The printed pixels are row-major, so (x, y) is at y * W + x.
        EXPECT_EQ(shown[static_cast<size_t>(y) * W + x],
                  texture.PaletteColour(texture.PixelAt(x, y)))
            << "at " << x << ", " << y;
    }
}

TEST_F(ShadedButtonWindow, HoverChangesTheLookUntilThePointerLeaves) {
    const std::vector<Colour> normal = Shown();
    Hover(windows);
    EXPECT_TRUE(windows.ButtonModel().Hovering());
    const std::vector<Colour> hovered = Shown();
    EXPECT_NE(hovered, normal);
    // The hover face is the hover texture.
    const TextureBitmap& texture = windows.ButtonModel().Textures().hoverTexture;
    // Index 3 * W + 3 is pixel (3, 3), inside the edges, where only the face texture shows.
    EXPECT_EQ(hovered[3 * W + 3], texture.PaletteColour(texture.PixelAt(3, 3)));

    Send(WM_MOUSELEAVE);
    EXPECT_FALSE(windows.ButtonModel().Hovering());
    EXPECT_EQ(FirstDifference(Shown(), normal, W), "");
}

// The first leave arrives before any hover asked for one and must be ignored; after the hover, the
// first leave ends it and the second is again unasked.
TEST_F(ShadedButtonWindow, LeaveNotificationThatWasNotAskedForChangesNothing) {
    Send(WM_MOUSELEAVE);
    Hover(windows);
    Send(WM_MOUSELEAVE);
    Send(WM_MOUSELEAVE);
    EXPECT_FALSE(windows.ButtonModel().Hovering());
    Hover(windows);  // a new move asks again
    EXPECT_TRUE(windows.ButtonModel().Hovering());
}

// Mouse input, in client coordinates of the button.
enum class Act { Down, Up, Move, DoubleClick };
struct Step {
    Act act;
    int x;
    int y;
};
struct ClickCase {
    const char* name;
    std::vector<Step> steps;
    int clicks;
};

// ReleaseBelow comes up at y = H + 6 = 36, below the 30-pixel button; DoubleClickIsTwoPresses
// needs the double-click message to count as a second press.
const ClickCase kClicks[] = {
    {"ReleaseInside", {{Act::Down, 10, 10}, {Act::Up, 12, 12}}, 1},
    {"ReleaseOutside", {{Act::Down, 10, 10}, {Act::Up, -20, 10}}, 0},
    {"DragOffAndReleaseOutside",
     {{Act::Down, 10, 10}, {Act::Move, -20, 10}, {Act::Up, -20, 10}},
     0},
    {"ReleaseBelow", {{Act::Down, 10, 10}, {Act::Move, 10, H + 6}, {Act::Up, 10, H + 6}}, 0},
    {"DragOffAndBackIn",
     {{Act::Down, 10, 10}, {Act::Move, -20, 10}, {Act::Move, 20, 10}, {Act::Up, 20, 10}},
     1},
    {"DoubleClickIsTwoPresses",
     {{Act::Down, 10, 10}, {Act::Up, 10, 10}, {Act::DoubleClick, 10, 10}, {Act::Up, 10, 10}},
     2},
};

class ShadedButtonClick : public ShadedButtonWindow,
                          public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ShadedButtonClick, ClickedOnceForEachPressReleasedOverIt) {
    for (const Step& s : GetParam().steps) {
        // Negative coordinates are cast to WORD so that, for example, -20 fits the 16-bit half of
        // the LPARAM; the window reads that half back as a signed value.
        const LPARAM at = MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y));
        switch (s.act) {
            case Act::Down:
                Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
                break;
            case Act::Up:
                Send(WM_LBUTTONUP, 0, at);
                break;
            case Act::Move:
                Send(WM_MOUSEMOVE, MK_LBUTTON, at);
                break;
            case Act::DoubleClick:
                Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                break;
        }
    }
    // Whatever the sequence, the button must end released, uncaptured and popped out.
    EXPECT_EQ(windows.clicks, GetParam().clicks);
    EXPECT_EQ(windows.secondClicks, 0);
    EXPECT_NE(GetCapture(), windows.Button());
    EXPECT_FALSE(Pushed());
    EXPECT_TRUE(windows.commands.empty()) << "the button's own notification went out too";
}

INSTANTIATE_TEST_SUITE_P(Mouse, ShadedButtonClick, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadedButtonWindow, PressCapturesFocusesAndPushedLookFollowsThePointer) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(GetCapture(), windows.Button());
    EXPECT_EQ(GetFocus(), windows.Button());
    EXPECT_TRUE(Pushed());
    DrawItemState pressed;
    pressed.selected = true;
    pressed.focus = true;
    // The real pointer is placed over the button so the paint below is not refused the way the
    // next test shows.
    PointAt(windows.Button(), 10, 10);
    // The press also gave the button the focus, so the expected look is both pushed and focused.
    EXPECT_EQ(FirstDifference(Shown(), Expected(pressed), W), "");

    // Moving off while the button is held pops it out; moving back in pushes it again, and the
    // release inside then counts as one click.
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-20), 10));
    EXPECT_FALSE(Pushed());
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(Pushed());
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(windows.clicks, 1);
}

TEST_F(ShadedButtonWindow, DrawingWhileThePointerIsElsewhereFirstPopsTheButtonOut) {
    PointAt(windows.Button(), 10, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(Pushed());
    // The pointer went off without a move reaching the button: the drawing is refused and
    // asked for again, with the button popped out.
    PointAt(windows.Button(), -30, 10);
    // Clears any pending update so the update rectangle checked below can only come from the
    // refused paint.
    ValidateRect(windows.Button(), nullptr);
    // A magenta background that no drawing of the button uses: any pixel that is not magenta would
    // mean something was copied.
    Surface surface(W, H, Rgb(255, 0, 255));
    SendMessageA(windows.Button(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.Dc()),
                 PRF_CLIENT);
    // All 120 * 30 = 3600 pixels must still be magenta.
    EXPECT_EQ(CountColour(surface.Pixels(), Rgb(255, 0, 255)), W * H) << "nothing is copied";
    EXPECT_FALSE(Pushed());
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(windows.Button(), &dirty, FALSE));
    DrawItemState focused;
    focused.focus = true;
    // The press left the focus on the button, so the repainted look is focused but no longer
    // pushed.
    EXPECT_EQ(FirstDifference(Shown(), Expected(focused), W), "");
    Send(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-30), 10));
    EXPECT_EQ(windows.clicks, 0);
}

TEST_F(ShadedButtonWindow, CaptureTakenWhilePressedPopsItOutWithoutAClick) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // Taking the capture away from the button while it is held must end the press, so the release
    // that follows is no click.
    SetCapture(windows.Dialog());
    EXPECT_FALSE(Pushed());
    ReleaseCapture();
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(windows.clicks, 0);
}

TEST_F(ShadedButtonWindow, FocusLostWhilePressedReleasesTheButton) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // Moving the focus away ends the press and gives up the capture; the release that follows is
    // then no click.
    SetFocus(windows.SecondButton());
    EXPECT_NE(GetCapture(), windows.Button());
    EXPECT_FALSE(Pushed());
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(windows.clicks, 0);
}

struct KeyCase {
    const char* name;
    void (*press)(HWND);
    int clicks;
};

// SpaceBarHeldDown sends repeated key-downs, which must not add clicks; a key other than the space
// bar must not click at all.
const KeyCase kKeys[] = {
    {"SpaceBar",
     [](HWND b) {
         SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0x00390001);
         SendMessageA(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
     },
     1},
    {"SpaceBarHeldDown",
     [](HWND b) {
         SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0x00390001);
         SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0x40390001);  // auto-repeat
         SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0x40390001);
         SendMessageA(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
     },
     1},
    {"OtherKey",
     [](HWND b) {
         SendMessageA(b, WM_KEYDOWN, 'A', 0x001E0001);
         SendMessageA(b, WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u));
     },
     0},
    // What the dialog manager sends for the mnemonic.
    {"BmClick", [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, 1},
};

class ShadedButtonKeys : public ShadedButtonWindow,
                         public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ShadedButtonKeys, ClickFromTheKeyboard) {
    // The keyboard messages are sent straight to the button, but the focus is put there first,
    // where a user pressing keys would have it.
    SetFocus(windows.Button());
    GetParam().press(windows.Button());
    EXPECT_EQ(windows.clicks, GetParam().clicks);
    EXPECT_FALSE(Pushed());
    EXPECT_NE(GetCapture(), windows.Button());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, ShadedButtonKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadedButtonWindow, IsAPushButtonToTheDialogManager) {
    // Without a default, the button answers as a push button that is not the default.
    EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

    // After DM_SETDEFID it answers as the default; its type bits stay BS_OWNERDRAW, so it is still
    // drawn by its owner in the default look.
    SendMessageA(windows.Dialog(), DM_SETDEFID, CW::kButton, 0);
    EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtrA(windows.Button(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    DrawItemState asDefault;
    asDefault.defaultButton = true;
    EXPECT_EQ(FirstDifference(Shown(), Expected(asDefault), W), "");

    // Moving the default to the second button makes the first answer as an ordinary push button
    // again and draw its normal look.
    SendMessageA(windows.Dialog(), DM_SETDEFID, CW::kSecondButton, 0);
    EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(windows.SecondButton(), WM_GETDLGCODE, 0, 0),
              DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtrA(windows.SecondButton(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(FirstDifference(Shown(), Expected({}), W), "");
}

TEST_F(ShadedButtonWindow, EnterInTheDialogPressesTheDefaultButton) {
    SendMessageA(windows.Dialog(), DM_SETDEFID, CW::kSecondButton, 0);
    // With the focus on the link no push button is focused, so Enter goes to the dialog's default
    // id.
    SetFocus(windows.Link());  // no push button has the focus
    MSG enter{windows.Link(), WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(windows.Dialog(), &enter));
    // The dialog manager's command carries the default button's id and is recorded as unhandled.
    EXPECT_EQ(windows.commands, std::vector<int>{CW::kSecondButton});
}

TEST_F(ShadedButtonWindow, DefaultButtonOfTheTemplateIsTheDialogsDefault) {
    // Built with the template's default flag set on the first button, and nothing else changed.
    ControlWindows withDefault("", nullptr, true);
    HWND b = withDefault.Button();
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // The dialog manager finds it by that answer.
    MSG enter{withDefault.Link(), WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
    SetFocus(withDefault.Link());
    IsDialogMessageA(withDefault.Dialog(), &enter);
    EXPECT_EQ(withDefault.commands, std::vector<int>{CW::kButton});

    DrawItemState asDefault;
    asDefault.item = {0, 0, W, H};
    asDefault.defaultButton = true;
    // The expected image is drawn by the second instance's own model, because that instance's
    // button is the one printed.
    RasterCanvas raster(W, H);
    withDefault.ButtonModel().Draw(raster, asDefault, win32::DesktopColours());
    Surface surface(W, H);
    EXPECT_EQ(FirstDifference(Print(b, surface), raster.Pixels(), W), "");
}

TEST_F(ShadedButtonWindow, MnemonicInTheDialogClicksTheButton) {
    SetFocus(windows.Button());
    // The focus is on the first button, yet the test expects Alt+s to click only the second one.
    MSG alt{windows.Button(), WM_SYSCHAR, 's', 0x20000001, 0, {}};
    IsDialogMessageA(windows.Dialog(), &alt);
    EXPECT_EQ(windows.secondClicks, 1);
    EXPECT_EQ(windows.clicks, 0);
}

TEST_F(ShadedButtonWindow, CaptionIsDrawnInTheTextColourInsideTheCaptionRectangle) {
    // A non-empty caption, unlike the fixture's, so the real font draws text on the face.
    ControlWindows captioned("&Add Restriction");
    Surface surface(W, H);
    const std::vector<Colour> shown = Print(captioned.Button(), surface);
    RasterCanvas raster(W, H);
    DrawItemState state;
    state.item = {0, 0, W, H};
    captioned.ButtonModel().Draw(raster, state, win32::DesktopColours());
    // The caption rectangle lies six pixels in from either side: outside it the face is the
    // model's to the pixel, inside it the real font draws the caption in black.
    int captionPixels = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(y) * W + x;
            // Columns 0 to 5 and W - 6 to W - 1 must match the model exactly; between them only
            // rows 2 to H - 3 are searched for the caption's black pixels.
            if (x < 6 || x >= W - 6) {
                EXPECT_EQ(shown[at], raster.Pixel(x, y)) << "at " << x << ", " << y;
            } else if (y >= 2 && y < H - 2 && shown[at] == Rgb(0, 0, 0)) {
                ++captionPixels;
            }
        }
    }
    // More than 40 black pixels shows the caption was really drawn, not just a stray pixel.
    EXPECT_GT(captionPixels, 40);
}

TEST_F(ShadedButtonWindow, CheckingARadioButtonUnchecksTheOthersOfItsGroupLater) {
    for (ShadedButton* model : {&windows.ButtonModel(), &windows.SecondModel()}) {
        // Both buttons become push-like auto radio buttons, after which the dialog code no longer
        // marks them as push buttons.
        model->ApplyStyle(bs::kAutoRadioButton | bs::kPushLike);
    }
    HWND first = windows.Button();
    HWND second = windows.SecondButton();
    EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_BUTTON);
    SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);
    PumpMessages();
    SendMessageA(second, BM_SETCHECK, BST_CHECKED, 0);
    // Posted, not sent: the first one hears of it from the message loop.
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    PumpMessages();
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_GETSTATE reports the check too, so the state bits agree with BM_GETCHECK.
    EXPECT_EQ(SendMessageA(second, BM_GETSTATE, 0, 0) & BST_CHECKED, BST_CHECKED);
}

TEST_F(ShadedButtonWindow, PushButtonStaysUncheckedAndTheRepaintComesFromTheMessageLoop) {
    SendMessageA(windows.Button(), BM_SETCHECK, BST_CHECKED, 0);
    // A push button keeps no check, though setting one still leaves an update rectangle for the
    // message loop to paint.
    EXPECT_EQ(Send(BM_GETCHECK), BST_UNCHECKED);
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(windows.Button(), &dirty, FALSE));
}

TEST_F(ShadedButtonWindow, HostLetsGoOfTheModelWhenTheWindowGoes) {
    DestroyWindow(windows.Button());
    // Without its window the model builds no textures: it has no size any more.
    windows.ButtonModel().BuildTextures(8, 8, 10, 5, Rgb(55, 255, 55));
    EXPECT_FALSE(windows.ButtonModel().Textures().normalTexture.HasImage());
    // The other button keeps its host.
    windows.SecondModel().BuildTextures(8, 8, 10, 5, Rgb(55, 255, 55));
    EXPECT_TRUE(windows.SecondModel().Textures().normalTexture.HasImage());
}

}  // namespace
}  // namespace qv::test
