#pragma once
// A label whose text has a light shadow, on its parent's background.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

namespace qm {

inline constexpr wchar_t kShadowLabelClass[] = L"QmShadowLabel";

// Style bit: the text centred on the label's rectangle.
inline constexpr DWORD kCentredText = 0x1;

// The size the label's text takes in its font, its shadow included.
SIZE ShadowLabelSize(HWND label);

}  // namespace qm
