/*
 * Builds real Win32 windows for the custom-control tests: Surface is an off-screen 32-bit DIB with
 * its own memory DC whose pixels can be read back, and ControlWindows hosts two owner-drawn shaded
 * buttons and a web link in a dialog. The constructor describes the controls in a DialogTemplate,
 * binds their models through DataExchange, hosts each child window through the win32 layer, then
 * shows the dialog and pumps its messages. Dialogs are pooled: AcquireDialog reuses a released one
 * or creates an empty one, and the destructor destroys only the child windows before ReleaseDialog
 * returns the dialog to the pool. Procedure passes custom-control messages to the toolkit and
 * records the ids of other WM_COMMAND messages.
 */
#include "win32/ControlWindows.h"

#include "framework/DataExchange.h"
#include "framework/win32/Win32CustomControls.h"

namespace qv::test {

Surface::Surface(int width, int height, Colour background) : width(width), height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    dc = CreateCompatibleDC(nullptr);
    // bits points into the DIB's memory with rows from the top, so pixel (x, y) is bits[y * width
    // + x]; at 32 bits a pixel, rows need no padding.
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    // The bitmap must be selected into dc to be drawn on; previous is kept so the destructor can
    // select it back before the bitmap is deleted.
    previous = SelectObject(dc, bitmap);
    Fill(background);
}

Surface::~Surface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

Colour Surface::Pixel(int x, int y) const {
    // GDI may batch drawing calls, and flushing makes every pending draw reach the memory before
    // it is read.
    GdiFlush();
    const uint32_t v = bits[static_cast<size_t>(y) * width + x];
    // Each value holds blue in its low byte, then green, then red: 0x00RRGGBB is read back as
    // Rgb(RR, GG, BB).
    return Rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

std::vector<Colour> Surface::Pixels() const {
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(Pixel(x, y));
        }
    }
    return pixels;
}

void Surface::Fill(Colour colour) {
    const RECT all{0, 0, width, height};
    const COLORREF old = SetBkColor(dc, colour);
    // An opaque ExtTextOut with no text fills the rectangle with the background colour without
    // making a brush, and the previous background colour is put back afterwards.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void Surface::CopyFromScreen(HWND window) {
    HDC screen = GetDC(window);
    // Copies width by height pixels from the top left of the window's client area into this
    // surface.
    BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
}

ControlWindows::ControlWindows(const std::string& buttonCaption, HFONT linkFont, bool defaultButton)
    : linkModel(shell, messages) {
    using K = ControlKind;
    // The template gives the ControlSet the ids, kinds and styles a dialog's tables would carry;
    // the child windows below are placed separately, by the pixel constants.
    source = std::make_unique<DialogTemplate>(DialogTemplate{
        900,
        "Controls",
        200,
        100,
        ds::kCaption,
        "MS Sans Serif",
        8,
        {{kButton, K::PushButton, buttonCaption, 8, 8, 60, 15,
          cs::kOwnerDraw | cs::kTabStop | (defaultButton ? cs::kDefault : 0u)},
         {kSecondButton, K::PushButton, "&Second", 8, 28, 60, 15, cs::kOwnerDraw | cs::kTabStop},
         {kLink, K::Label, "www.example.org", 8, 55, 100, 8, cs::kWebLink}}});
    controls = std::make_unique<ControlSet>(*source);

    dialog = AcquireDialog();
    // Set after AcquireDialog so that Procedure can find this object; WM_INITDIALOG is answered
    // before the pointer is read, since a new dialog has none stored yet.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HINSTANCE instance = GetModuleHandleA(nullptr);

    auto child = [&](const char* cls, const std::string& text, DWORD style, int x, int y, int w,
                     int h, int id) {
        return CreateWindowExA(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                               dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
    };
    button = child("BUTTON", buttonCaption, WS_TABSTOP | WS_GROUP | BS_OWNERDRAW, kButtonX,
                   kButtonY, kButtonWidth, kButtonHeight, kButton);
    secondButton = child("BUTTON", "&Second", WS_TABSTOP | BS_OWNERDRAW, kButtonX, 56, kButtonWidth,
                         kButtonHeight, kSecondButton);
    // SS_NOTIFY makes the static control report clicks to its parent.
    link = child("STATIC", "www.example.org", SS_NOTIFY | WS_GROUP, 16, 110, 200, 20, kLink);
    if (linkFont != nullptr) {
        SendMessageA(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont), FALSE);
    }

    // Bound as a dialog's data exchange binds them, then hosted as the toolkit hosts them
    // when it hears of the binding.
    DataExchange exchange(*controls, false);
    // Each model is bound before its window is hosted on the ControlSet entry; the click callbacks
    // only count, so tests read clicks and secondClicks.
    exchange.Bind(kButton, buttonModel);
    exchange.Bind(kSecondButton, secondModel);
    exchange.Bind(kLink, linkModel);
    win32::HostCustomControl(button, *controls->Find(kButton), [this] { ++clicks; });
    win32::HostCustomControl(secondButton, *controls->Find(kSecondButton),
                             [this] { ++secondClicks; });
    win32::HostCustomControl(link, *controls->Find(kLink), [] {});

    // What the owners do once their controls have their final size.
    for (ShadedButton* model : {&buttonModel, &secondModel}) {
        model->AssignTextColour(Rgb(0, 0, 0));
        model->BuildTextures(8, 8, 10, 5, Rgb(55, 255, 55));
    }
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    UpdateWindow(dialog);
    // Handles the first paint messages before the constructor returns.
    PumpMessages();
}

ControlWindows::~ControlWindows() {
    // Only the children are destroyed; the dialog itself goes back to the pool for the next test.
    for (HWND window : {button, secondButton, link}) {
        if (IsWindow(window) != FALSE) {
            DestroyWindow(window);
        }
    }
    PumpMessages();
    // Pumped first so that the messages of the destroyed children are handled while this object
    // still exists.
    ReleaseDialog(dialog);
}

namespace {

// Dialogs waiting for their next test. Under X without a window manager, Wine waits two
// seconds for every top-level window it hides: the dialogs stay and only their controls go.
std::vector<HWND>& FreeDialogs() {
    // Shared by every test in the process, so a dialog released by one test is the next one's.
    static std::vector<HWND> dialogs;
    return dialogs;
}

}  // namespace

HWND ControlWindows::AcquireDialog() {
    HWND found = nullptr;
    if (!FreeDialogs().empty()) {
        found = FreeDialogs().back();
        FreeDialogs().pop_back();
    } else {
        // An empty dialog template; the controls are made one by one, as the toolkit makes
        // them from our tables.
        alignas(4) WORD memory[16] = {};
        auto* layout = reinterpret_cast<DLGTEMPLATE*>(memory);
        layout->style = WS_POPUP | WS_BORDER;
        layout->cx = 200;
        layout->cy = 100;
        found =
            CreateDialogIndirectParamA(GetModuleHandleA(nullptr), layout, nullptr, Procedure, 0);
    }
    // Asks for a client area of 320 by 160 pixels, which AdjustWindowRectEx grows by the border.
    RECT frame{kLeft, kTop, kLeft + 320, kTop + 160};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
    SetWindowPos(found, HWND_TOP, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_SHOWWINDOW);
    // Placed exactly: the client area's top left on the screen is (kLeft, kTop).
    POINT origin{0, 0};
    ClientToScreen(found, &origin);
    // Shifts by any difference from what AdjustWindowRectEx predicted: a client origin found at
    // (kLeft + 1, kTop + 1) moves the window one pixel up and one left.
    SetWindowPos(found, HWND_TOP, frame.left + (kLeft - origin.x), frame.top + (kTop - origin.y), 0,
                 0, SWP_NOSIZE);
    // As new: no default push button chosen yet.
    SendMessageA(found, DM_SETDEFID, IDOK, 0);
    return found;
}

void ControlWindows::ReleaseDialog(HWND used) {
    // Without this pointer Procedure records no commands, so a pooled dialog cannot write into a
    // ControlWindows that no longer exists.
    SetWindowLongPtrA(used, GWLP_USERDATA, 0);
    // Capture and focus are dropped so that neither carries over to the next test's dialog.
    if (GetCapture() != nullptr) {
        ReleaseCapture();
    }
    SetFocus(nullptr);
    // It stays where it is (a window moved off the screen is hidden too): the next test's
    // dialog comes on top of it.
    FreeDialogs().push_back(used);
}

INT_PTR CALLBACK ControlWindows::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    auto* self = reinterpret_cast<ControlWindows*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (win32::HandleCustomControlMessage(window, message, wParam, lParam, &result)) {
        // A colour request's brush is the procedure's own answer; the rest go through
        // DWLP_MSGRESULT.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            return static_cast<INT_PTR>(result);
        }
        SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == WM_COMMAND && self != nullptr) {
        // LOWORD of wParam is the control's id; commands keeps, in order, each WM_COMMAND the
        // toolkit did not handle.
        self->commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void PumpMessages() {
    MSG msg;
    // Handles every message queued for this thread without waiting, and returns as soon as the
    // queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PointAt(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    // Moves the real cursor, so the system sees the pointer over that client point.
    SetCursorPos(p.x, p.y);
}

std::vector<Colour> Print(HWND window, Surface& surface) {
    // Filled white first, so pixels the control does not paint read as white.
    surface.Fill(Rgb(255, 255, 255));
    // WM_PRINTCLIENT with PRF_CLIENT asks the window to paint its client area into the surface's
    // DC instead of onto the screen.
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.Dc()), PRF_CLIENT);
    return surface.Pixels();
}

int CountColour(const std::vector<Colour>& pixels, Colour colour) {
    int n = 0;
    for (Colour c : pixels) {
        n += c == colour ? 1 : 0;
    }
    return n;
}

}  // namespace qv::test
