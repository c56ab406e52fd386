#pragma once
// The information dialog's lowered panel: it holds labels, and while its roll runs, they give way to a
// picture and lines that rise through it. A double-click on the panel itself reaches the window's click
// handler.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <string>
#include <vector>

#include "win32/pictures.h"

namespace qm {

inline constexpr wchar_t kCreditsPanelClass[] = L"QmCreditsPanel";

// The roll's lines and picture, and whether it runs (the panel's labels hidden meanwhile).
void SetCreditsLines(HWND panel, std::vector<std::string> lines);
void SetCreditsGlyph(HWND panel, Bitmap glyph);
void SetCreditsActive(HWND panel, bool active);
bool CreditsActive(HWND panel);
int CreditsOffset(HWND panel);

}  // namespace qm
