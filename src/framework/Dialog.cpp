/*
 * Runs a dialog's behaviour apart from any toolkit. Open, or CreateControls then Initialise,
 * builds the controls and fills them. The input methods route clicks and keys to OnCommand, and
 * EndDialog stores the result and closes. Input is ignored until CreateControls marks the dialog
 * open.
 */
#include "framework/Dialog.h"

namespace qv {

int Dialog::DoModal() {
    return toolkit.RunModal(*this);
}

void Dialog::Open() {
    CreateControls();
    Initialise();
}

void Dialog::CreateControls() {
    const DialogTemplate* source = FindDialogTemplate(templateId);
    // An unknown template id gives a dialog with no controls rather than a null set.
    static const DialogTemplate empty{0, "", 0, 0, 0, "", 8, {}};
    controls = std::make_unique<ControlSet>(source ? *source : empty);
    open = true;
    result = 0;
}

void Dialog::Initialise() {
    // Focus goes to the first tab stop only when OnInitDialog returns true; false leaves focus as
    // it was.
    if (OnInitDialog()) {
        controls->SetFocus(controls->FirstTabStop());
    }
}

void Dialog::Shown() {
    if (open) {
        OnShown();
    }
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // OK closes only when UpdateData succeeds, which fails only when no controls exist yet.
    if (UpdateData(true)) {
        EndDialog(1);
    }
}

void Dialog::OnCancel() {
    EndDialog(2);
}

void Dialog::OnCommand(int id) {
    if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}

bool Dialog::UpdateData(bool take) {
    if (!controls) {
        return false;
    }
    DataExchange dx(*controls, take);
    DoDataExchange(dx);
    return true;
}

void Dialog::EndDialog(int code) {
    result = code;
    open = false;
}

void Dialog::Click(int id) {
    ControlState* c = controls ? controls->Find(id) : nullptr;
    // Input on a closed dialog, an unknown id, or a disabled or hidden control is ignored.
    if (!open || c == nullptr || !c->enabled || !c->visible) {
        return;
    }
    if (c->kind == ControlKind::CheckBox && (c->source->style & cs::kAutoCheck) != 0) {
        // An auto-check box toggles before its command runs, so the handler sees the new state.
        controls->SetChecked(id, c->checked ? 0 : 1);
    }
    if (c->kind == ControlKind::PushButton || c->kind == ControlKind::CheckBox) {
        OnCommand(id);
    }
}

void Dialog::PressEnter() {
    if (!open) {
        return;
    }
    ControlState* focused = controls->Find(controls->Focus());
    if (focused != nullptr && focused->kind == ControlKind::Edit &&
        (focused->source->style & cs::kWantReturn) != 0) {
        // A want-return edit takes Enter as CRLF appended to its text, not as a button press.
        controls->SetText(focused->id, focused->text + "\r\n");
        return;
    }
    // A focused push button is pressed itself; otherwise the default button.
    if (focused != nullptr && focused->kind == ControlKind::PushButton) {
        Click(focused->id);
        return;
    }
    for (ControlState& c : controls->All()) {
        if (c.kind == ControlKind::PushButton && (c.source->style & cs::kDefault) != 0) {
            Click(c.id);
            return;
        }
    }
    // With no default button, Enter still acts as OK.
    OnCommand(1);
}

void Dialog::PressEscape() {
    if (open) {
        OnCommand(2);
    }
}

void Dialog::CloseBox() {
    PressEscape();
}

void Dialog::Type(int id, const std::string& text) {
    ControlState* c = controls ? controls->Find(id) : nullptr;
    if (open && c != nullptr && c->enabled && c->kind == ControlKind::Edit &&
        (c->source->style & cs::kReadOnly) == 0) {
        // Typing moves focus to the edit first; disabled and read-only edits stay as they were.
        controls->SetFocus(id);
        controls->SetText(id, text);
    }
}

}  // namespace qv
