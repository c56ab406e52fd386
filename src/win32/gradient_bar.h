#pragma once
// A progress bar drawn as a horizontal gradient: the bar's gradient up to the position, the background's
// after it.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

namespace qm {

inline constexpr wchar_t kGradientBarClass[] = L"QmGradientBar";

// The bar's position, 0 to 100.
int GradientPosition(HWND bar);
void SetGradientPosition(HWND bar, int position);
// The bar's gradient and the background's, each from left to right.
void SetGradientColours(HWND bar, COLORREF barFrom, COLORREF barTo, COLORREF backFrom, COLORREF backTo);

}  // namespace qm
