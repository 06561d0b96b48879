#pragma once

// <windows.h> for our Win32 files. It makes DrawText a macro (DrawTextA or DrawTextW),
// which would rename Canvas::DrawText in the files that see it after <windows.h>: the API
// is called by its full name (DrawTextA) instead.
#include <windows.h>
#undef DrawText
