/*
 * Turns the framework's DialogTemplate into an extended dialog template (DLGTEMPLATEEX) in memory,
 * for the dialog manager to create the dialog and its controls from. The framework's control kinds
 * and style bits are mapped onto Win32 class atoms or names and onto window styles. TemplateWriter
 * lays out the header, the font block and one item per control as a run of WORDs. InMemoryTemplate
 * builds each template once and caches it by the template's address behind a mutex. Entries are
 * never removed, so the pointer it returns stays valid for the rest of the program.
 */
#include "framework/win32/DialogTemplates.h"

#include <map>
#include <mutex>

namespace qv::win32 {
namespace {

bool Has(const ControlTemplate& c, unsigned bit) {
    return (c.style & bit) != 0;
}

// Writes the words of a template into DWORD storage, keeping the alignment rules.
class TemplateWriter {
public:
    // The WORDs are packed into DWORD storage, so a count of words taken from the start of the
    // buffer is enough to find DWORD boundaries.
    void Word(WORD w) { words.push_back(w); }
    // The low word is written first, so 0x00010002 becomes the words 0x0002 and then 0x0001, which
    // is the little-endian byte order the template expects.
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    // A negative value keeps its two's-complement bits, so -1 becomes 0xFFFF.
    void Short(int v) { Word(static_cast<WORD>(static_cast<short>(v))); }
    // The low byte comes first: Byte2(FALSE, DEFAULT_CHARSET) writes the italic flag and then the
    // character set as a single word.
    void Byte2(BYTE low, BYTE high) { Word(static_cast<WORD>(low | (high << 8))); }
    // Each UTF-16 unit takes one word and a 0 ends the string, so an empty string becomes a single
    // 0 word, meaning no text.
    void String(const std::wstring& text) {
        for (wchar_t c : text) {
            Word(static_cast<WORD>(c));
        }
        Word(0);
    }
    // After 5 words one zero is added, giving 6; an even count is left as it is.
    void AlignDword() {
        if (words.size() % 2 != 0) {
            Word(0);
        }
    }
    // Aligning first guarantees an even word count, so every pair fills exactly one DWORD, with
    // the first word of the pair as the low half.
    std::vector<DWORD> Finish() {
        AlignDword();
        std::vector<DWORD> out(words.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = MAKELONG(words[2 * i], words[2 * i + 1]);
        }
        return out;
    }

private:
    std::vector<WORD> words;
};

// The predefined window class atoms of a dialog item.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;

// Any kind not listed, the progress bar among them, gets the static atom; BuildTemplate writes the
// progress bar's class by name instead.
WORD ClassAtom(const ControlTemplate& c) {
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            return kButtonAtom;
        case ControlKind::Edit:
            return kEditAtom;
        case ControlKind::ListBox:
            return kListBoxAtom;
        default:
            return kStaticAtom;
    }
}

}  // namespace

// Two passes: the first call measures the wide length, the second converts into a buffer of that
// size, using the ANSI code page. Empty input returns early, and a failed measure gives n = 0 and
// so an empty result.
std::wstring Widen(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The common controls' progress bar has no atom: its class goes by name.
constexpr const char* kProgressClass = "msctls_progress32";

// Names the same class that BuildTemplate writes into the item, so a control created by name
// matches one created from the template.
const char* ControlClassName(const ControlTemplate& c) {
    if (c.kind == ControlKind::ProgressBar) {
        return kProgressClass;
    }
    switch (ClassAtom(c)) {
        case kButtonAtom:
            return "Button";
        case kEditAtom:
            return "Edit";
        case kListBoxAtom:
            return "ListBox";
        default:
            return "Static";
    }
}

// The bits every kind shares are mapped first, then the flags of the control's own kind; a kind
// with no flag of its own keeps only the shared bits.
DWORD ControlStyle(const ControlTemplate& c) {
    DWORD style = WS_CHILD;
    if (!Has(c, cs::kHidden)) {
        style |= WS_VISIBLE;
    }
    if (Has(c, cs::kDisabled)) {
        style |= WS_DISABLED;
    }
    if (Has(c, cs::kTabStop)) {
        style |= WS_TABSTOP;
    }
    if (Has(c, cs::kVScroll)) {
        style |= WS_VSCROLL;
    }
    if (Has(c, cs::kHScroll)) {
        style |= WS_HSCROLL;
    }
    switch (c.kind) {
        case ControlKind::PushButton:
            // BS_NOTIFY reports the focus (BN_SETFOCUS) as it moves.
            style |= BS_NOTIFY;
            if (Has(c, cs::kOwnerDraw)) {
                style |= BS_OWNERDRAW;
            } else {
                style |= Has(c, cs::kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            }
            break;
        case ControlKind::CheckBox:
            // The controls hold the check state: the framework toggles an auto-check box.
            style |= BS_CHECKBOX | BS_NOTIFY;
            break;
        case ControlKind::Edit:
            style |= ES_LEFT;
            if (Has(c, cs::kBorder)) {
                style |= WS_BORDER;
            }
            if (Has(c, cs::kPassword)) {
                style |= ES_PASSWORD;
            }
            if (Has(c, cs::kMultiline)) {
                style |= ES_MULTILINE | ES_AUTOVSCROLL;
            }
            if (Has(c, cs::kWantReturn)) {
                style |= ES_WANTRETURN;
            }
            if (Has(c, cs::kAutoHScroll)) {
                style |= ES_AUTOHSCROLL;
            }
            if (Has(c, cs::kReadOnly)) {
                style |= ES_READONLY;
            }
            break;
        case ControlKind::ListBox:
            // The lines live in the framework's list model: the list box holds none of them
            // and draws each one from the model.
            style |= LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY;
            if (Has(c, cs::kBorder)) {
                style |= WS_BORDER;
            }
            if (Has(c, cs::kNoIntegralHeight)) {
                style |= LBS_NOINTEGRALHEIGHT;
            }
            if (Has(c, cs::kNoSelect)) {
                style |= LBS_NOSEL;
            } else {
                // Typed characters reach the owner (WM_CHARTOITEM), which finds the line by
                // its site name: the list box holds no strings to search.
                style |= LBS_WANTKEYBOARDINPUT;
            }
            break;
        case ControlKind::Picture:
        case ControlKind::Icon:
            // Drawn unscaled from the embedded resource; SS_BITMAP and SS_ICON would resize
            // the control to the image.
            style |= SS_OWNERDRAW;
            if (Has(c, cs::kSunken)) {
                style |= SS_SUNKEN;
            }
            break;
        case ControlKind::Frame:
            style |= SS_ETCHEDFRAME;
            break;
        case ControlKind::Rule:
            style |= SS_BLACKRECT;
            break;
        case ControlKind::ProgressBar:
            // Smooth: a bar, not blocks (PBS_SMOOTH).
            style |= 0x01;
            break;
        case ControlKind::Label:
            style |= SS_LEFT;
            if (Has(c, cs::kSunken)) {
                style |= SS_SUNKEN;
            }
            if (Has(c, cs::kWebLink)) {
                style |= SS_NOTIFY;
            }
            if (Has(c, cs::kBorder)) {
                style |= WS_BORDER;
            }
            break;
    }
    return style;
}

// Only bordered edits get the sunken client edge; bordered labels and list boxes use WS_BORDER
// from ControlStyle instead.
DWORD ControlExStyle(const ControlTemplate& c) {
    return c.kind == ControlKind::Edit && Has(c, cs::kBorder) ? WS_EX_CLIENTEDGE : 0;
}

// DS_SETFONT is always set because BuildTemplate always writes the font block; without it the
// dialog manager would misread the data that follows the caption.
DWORD DialogStyle(const DialogTemplate& d) {
    DWORD style = DS_SETFONT;
    if ((d.style & ds::kChild) != 0) {
        style |= WS_CHILD | DS_CONTROL;
    } else {
        style |= WS_POPUP;
    }
    if ((d.style & ds::kCaption) != 0) {
        style |= WS_CAPTION;
    }
    if ((d.style & ds::kSysMenu) != 0) {
        style |= WS_SYSMENU;
    }
    if ((d.style & ds::kModalFrame) != 0) {
        style |= DS_MODALFRAME;
    }
    return style;
}

// WS_EX_CONTROLPARENT lets dialog navigation (Tab and the arrow keys) reach a child dialog's
// controls from its parent.
DWORD DialogExStyle(const DialogTemplate& d) {
    DWORD ex = 0;
    if ((d.style & ds::kClientEdge) != 0) {
        ex |= WS_EX_CLIENTEDGE;
    }
    if ((d.style & ds::kChild) != 0) {
        ex |= WS_EX_CONTROLPARENT;
    }
    return ex;
}

// The order of the writes is the DLGTEMPLATEEX layout: header, menu, class, caption and font, then
// one DWORD-aligned item per control.
std::vector<DWORD> BuildTemplate(const DialogTemplate& d) {
    TemplateWriter w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: DLGTEMPLATEEX
    w.Dword(0);      // helpID
    w.Dword(DialogExStyle(d));
    w.Dword(DialogStyle(d));
    w.Word(static_cast<WORD>(d.controls.size()));
    // The position is 0,0; the size comes from the template in dialog units.
    w.Short(0);
    w.Short(0);
    w.Short(d.cx);
    w.Short(d.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.String(Widen(d.caption));
    // DS_SETFONT: point size, weight, italic, character set, typeface.
    w.Word(static_cast<WORD>(d.pointSize > 0 ? d.pointSize : 8));
    w.Word(FW_NORMAL);
    w.Byte2(FALSE, DEFAULT_CHARSET);
    w.String(Widen(d.font.empty() ? std::string("MS Sans Serif") : d.font));
    for (const ControlTemplate& c : d.controls) {
        // Each item must start on a DWORD boundary, and the caption and font strings before it can
        // leave the count odd.
        w.AlignDword();
        w.Dword(0);  // helpID
        w.Dword(ControlExStyle(c));
        w.Dword(ControlStyle(c));
        w.Short(c.x);
        w.Short(c.y);
        w.Short(c.cx);
        w.Short(c.cy);
        w.Dword(static_cast<DWORD>(c.id));
        if (c.kind == ControlKind::ProgressBar) {
            w.String(Widen(kProgressClass));
        } else {
            // 0xFFFF followed by an atom names one of the predefined classes by ordinal rather
            // than by string.
            w.Word(0xFFFF);
            w.Word(ClassAtom(c));
        }
        // Pictures and icons get empty text, since they are owner-drawn from the embedded
        // resource.
        bool hasText = c.kind != ControlKind::Picture && c.kind != ControlKind::Icon;
        w.String(hasText ? Widen(c.text) : std::wstring());
        // The size of the creation data is zero, and no data follows it.
        w.Word(0);  // no creation data
    }
    return w.Finish();
}

// The key is the template's address, so each DialogTemplate object is built once and later calls
// return the same buffer. The mutex guards the lookup when two threads ask at the same time.
const DLGTEMPLATE* InMemoryTemplate(const DialogTemplate& d) {
    static std::mutex lock;
    static std::map<const DialogTemplate*, std::vector<DWORD>> built;
    std::lock_guard<std::mutex> hold(lock);
    auto it = built.find(&d);
    if (it == built.end()) {
        it = built.emplace(&d, BuildTemplate(d)).first;
    }
    return reinterpret_cast<const DLGTEMPLATE*>(it->second.data());
}

}  // namespace qv::win32
