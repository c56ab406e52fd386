#pragma once
// A flat push button that is only its caption: bold and centred on its parent's background, underlined
// under the mouse and sunk by a pixel while pressed. It takes no focus; Alt and its letter press it
// (window_keys).

#include <windows.h>
#undef MessageBox  // the engine's role of that name

namespace qm {

inline constexpr wchar_t kFlatButtonClass[] = L"QmFlatButton";

// Style bit: the caption keeps its own colour under the mouse.
inline constexpr DWORD kKeepsCaptionColour = 0x2;

// The caption's colour: red or black as the window logic says.
void SetCaptionColour(HWND flatButton, COLORREF colour);

}  // namespace qm
