// Every dialog template, shown by the dialog manager from the toolkit's in-memory template:
// each control has its id, window class, text, state and rectangle from the table.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Dialog.h"
#include "framework/FormView.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::TextOf;

std::wstring Utf16(const std::string& utf8) {
    std::wstring out(utf8.size(), L'\0');
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                static_cast<int>(utf8.size()), out.data(),
                                static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The class the dialog manager must make for each kind of control.
const char* ExpectedClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            return "Button";
        case ControlKind::Edit:
            return "Edit";
        case ControlKind::ListBox:
            return "ListBox";
        default:
            return "Static";
    }
}

bool ShowsText(ControlKind kind) {
    return kind != ControlKind::Picture && kind != ControlKind::Icon &&
           kind != ControlKind::ListBox;
}

// Compares the children of `window` with the controls of `source`, in template order.
void ExpectControlsMatch(HWND window, const DialogTemplate& source) {
    SCOPED_TRACE("template " + std::to_string(source.id));
    HWND child = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& c : source.controls) {
        SCOPED_TRACE("control " + std::to_string(c.id) + " \"" + c.text + "\"");
        ASSERT_NE(child, nullptr) << "fewer windows than controls";
        EXPECT_EQ(GetDlgCtrlID(child), c.id);
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        EXPECT_STRCASEEQ(name, ExpectedClass(c.kind));
        if (ShowsText(c.kind)) {
            EXPECT_EQ(TextOf(child), c.text);
        }
        EXPECT_EQ(IsWindowEnabled(child) != FALSE, (c.style & cs::kDisabled) == 0);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        EXPECT_EQ((style & WS_VISIBLE) != 0, (c.style & cs::kHidden) == 0);
        EXPECT_EQ((style & WS_TABSTOP) != 0, (c.style & cs::kTabStop) != 0);
        // Position and size each in dialog units of the dialog's font, as the dialog manager
        // converts them.
        RECT expected{c.x, c.y, c.cx, c.cy};
        MapDialogRect(window, &expected);
        RECT actual;
        GetWindowRect(child, &actual);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right - actual.left, expected.right);
        EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "more windows than controls";
    // The dialog itself: the template's size in dialog units of its own font.
    RECT size{0, 0, source.cx, source.cy};
    MapDialogRect(window, &size);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
}

// Each static text of `source`, measured as the static control draws it (its font, word
// breaks, tabs expanded), must fit the control's rectangle: a text that does not fit wraps
// out of sight or is cut.
void ExpectTextsFit(HWND window, const DialogTemplate& source) {
    SCOPED_TRACE("template " + std::to_string(source.id));
    HWND child = GetWindow(window, GW_CHILD);
    HDC dc = GetDC(window);
    for (const ControlTemplate& c : source.controls) {
        if (child == nullptr) {
            break;
        }
        HWND control = child;
        child = GetWindow(child, GW_HWNDNEXT);
        // A web link label fits its window to its text itself.
        if (c.kind != ControlKind::Label || c.text.empty() || (c.style & cs::kWebLink) != 0) {
            continue;
        }
        auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << "\"" << c.text << "\" has no font";
        HGDIOBJ old = SelectObject(dc, font);
        RECT client;
        GetClientRect(control, &client);
        RECT needed{0, 0, client.right, 0};
        DrawTextA(dc, c.text.c_str(), static_cast<int>(c.text.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        SelectObject(dc, old);
        EXPECT_LE(needed.right, client.right) << "\"" << c.text << "\" is too wide";
        EXPECT_LE(needed.bottom, client.bottom)
            << "\"" << c.text << "\" needs " << needed.bottom << " pixels of height, has "
            << client.bottom << " (" << c.cx << " x " << c.cy << " dialog units)";
    }
    ReleaseDC(window, dc);
}

class TemplateWindows : public ::testing::TestWithParam<int> {};

TEST_P(TemplateWindows, EveryStaticTextFitsItsRectangle) {
    const DialogTemplate* source = FindDialogTemplate(GetParam());
    ASSERT_NE(source, nullptr);
    win32::Win32Toolkit toolkit;
    Dialog dialog(GetParam(), toolkit);
    bool shown = false;
    toolkit.onDialogShown = [&](HWND window, int) {
        shown = true;
        ExpectTextsFit(window, *source);
        PostMessageA(window, WM_CLOSE, 0, 0);
    };
    dialog.DoModal();
    EXPECT_TRUE(shown);
}

TEST_P(TemplateWindows, ControlsAreTheTablesControls) {
    const DialogTemplate* source = FindDialogTemplate(GetParam());
    ASSERT_NE(source, nullptr);
    win32::Win32Toolkit toolkit;
    Dialog dialog(GetParam(), toolkit);
    bool shown = false;
    toolkit.onDialogShown = [&](HWND window, int templateId) {
        shown = true;
        EXPECT_EQ(templateId, GetParam());
        EXPECT_EQ(TextOf(window), source->caption);
        LONG style = GetWindowLongA(window, GWL_STYLE);
        EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, (source->style & ds::kCaption) != 0);
        EXPECT_EQ((style & WS_SYSMENU) != 0, (source->style & ds::kSysMenu) != 0);
        ExpectControlsMatch(window, *source);
        // The font the template asks for.
        auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
        LOGFONTA info{};
        ASSERT_NE(font, nullptr);
        GetObjectA(font, sizeof info, &info);
        EXPECT_STREQ(info.lfFaceName, "MS Sans Serif");
        PostMessageA(window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(dialog.DoModal(), kIdCancel);  // the close box cancels
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, TemplateWindows,
                         ::testing::Values(res::kAboutDialog, res::kPasswordDialog,
                                           res::kNewRestrictionDialog, res::kBornFromDialog,
                                           res::kSourceDialog, res::kNewPasswordDialog,
                                           res::kOptionsDialog, res::kDisclaimerDialog,
                                           res::kInformationDialog, res::kFindDialog,
                                           res::kCheckSiteDialog),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Dialog" + std::to_string(info.param);
                         });

class IdleView : public FormView {
public:
    explicit IdleView(Toolkit& toolkit) : FormView(res::kMainForm, toolkit) {}
    void OnCommand(int id) override { commands.push_back(id); }
    // Acts on Find, Find Next and Options, as the program's view does; not on the commands of
    // the table's other keys (New, Open, Save, the editing keys).
    bool HasCommand(int id) const override {
        return id == res::kCmdFind || id == res::kCmdFindNext || id == res::kCmdOptions;
    }
    void OnDoubleClick(int) override {}
    std::vector<int> commands;
};

TEST(MainFrame, FormIsTheTemplateInAFrameThatFitsIt) {
    win32::Win32Toolkit toolkit;
    IdleView view(toolkit);
    toolkit.CreateMainWindow(view, "Quorvex - Quorvex");
    HWND frame = toolkit.Frame();
    HWND form = toolkit.Form();
    ASSERT_TRUE(frame && form);
    EXPECT_EQ(TextOf(frame), "Quorvex - Quorvex");
    EXPECT_EQ(reinterpret_cast<HWND>(toolkit.MainWindowHandle()), frame);
    EXPECT_NE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    EXPECT_NE(GetWindowLongA(form, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetParent(form), frame);
    const DialogTemplate* source = FindDialogTemplate(res::kMainForm);
    ASSERT_NE(source, nullptr);
    ExpectControlsMatch(form, *source);
    ExpectTextsFit(form, *source);
    // The frame's client area is the form, exactly.
    RECT client;
    GetClientRect(frame, &client);
    RECT formRect;
    GetWindowRect(form, &formRect);
    EXPECT_EQ(client.right, formRect.right - formRect.left);
    EXPECT_EQ(client.bottom, formRect.bottom - formRect.top);
    // The menu from the table; a menu command reaches the view.
    HMENU menu = GetMenu(frame);
    ASSERT_NE(menu, nullptr);
    const MenuTemplate& table = MainMenu();
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(table.popups.size()));
    for (size_t i = 0; i < table.popups.size(); ++i) {
        // The table's text is UTF-8; the menu holds it as UTF-16.
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), Utf16(table.popups[i].text));
        HMENU popup = GetSubMenu(menu, static_cast<int>(i));
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(table.popups[i].items.size()));
        for (size_t j = 0; j < table.popups[i].items.size(); ++j) {
            const MenuItem& item = table.popups[i].items[j];
            if (item.text.empty()) {
                EXPECT_NE(GetMenuState(popup, static_cast<UINT>(j), MF_BYPOSITION) & MF_SEPARATOR,
                          0u);
            } else {
                EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(j)),
                          static_cast<UINT>(item.command));
                GetMenuStringW(popup, static_cast<UINT>(j), text, 64, MF_BYPOSITION);
                EXPECT_EQ(std::wstring(text), Utf16(item.text)) << item.text;
            }
        }
    }
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(res::kCmdOptions, 0), 0);
    EXPECT_EQ(view.commands, std::vector<int>{res::kCmdOptions});
    // Of the shortcut table, only the keys of commands the view acts on are offered: Ctrl+F
    // and F3. Options has no key.
    EXPECT_EQ(test::OfferedKeys(toolkit.Accelerators()), test::FindKeys());
    // A key of the table reaches the view as its command, through the frame.
    view.commands.clear();
    MSG f3{frame, WM_KEYDOWN, VK_F3, 0x003D0001, 0, {}};
    EXPECT_TRUE(TranslateAcceleratorA(frame, toolkit.Accelerators(), &f3));
    MSG plainF{frame, WM_KEYDOWN, 'F', 0x00210001, 0, {}};
    EXPECT_FALSE(TranslateAcceleratorA(frame, toolkit.Accelerators(), &plainF))
        << "F without Ctrl is typing";
    EXPECT_EQ(view.commands, std::vector<int>{res::kCmdFindNext});
    // The icon of the frame.
    EXPECT_NE(SendMessageA(frame, WM_GETICON, ICON_BIG, 0), 0);
    toolkit.DestroyMainWindow();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(toolkit.MainWindowHandle(), 0u);
}

}  // namespace
}  // namespace qv
