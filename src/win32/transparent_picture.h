#pragma once
// A picture on its parent's background, optionally clickable, and optionally letting the mouse through
// where its picture leaves pixels out.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include "win32/pictures.h"

namespace qm {

inline constexpr wchar_t kPictureClass[] = L"QmPicture";

// Style bit: the hand cursor, and clicks that reach the window's click handler.
inline constexpr DWORD kClickable = 0x4;
// Style bit: the mouse goes through the pixels the picture leaves out.
inline constexpr DWORD kSeeThrough = 0x8;

void SetPicture(HWND picture, Bitmap bitmap);

}  // namespace qm
