#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Template.h"

namespace qv::win32 {

// The window class the dialog manager gives a control of this template ("Button", "Edit",
// "Static", "ListBox").
const char* ControlClassName(const ControlTemplate& control);
// The window styles and extended styles of a control, and of a dialog, from their template
// bits.
DWORD ControlStyle(const ControlTemplate& control);
DWORD ControlExStyle(const ControlTemplate& control);
DWORD DialogStyle(const DialogTemplate& dialog);
DWORD DialogExStyle(const DialogTemplate& dialog);

// The text of a string in the ANSI code page as UTF-16.
std::wstring Widen(const std::string& text);

// An in-memory DLGTEMPLATEEX for `dialog`: its font, styles and controls in template order,
// every item DWORD-aligned. Built once per template and kept for the run.
const DLGTEMPLATE* InMemoryTemplate(const DialogTemplate& dialog);

// The bytes of the template, for a fresh build (the cache above keeps one per dialog).
std::vector<DWORD> BuildTemplate(const DialogTemplate& dialog);

}  // namespace qv::win32
