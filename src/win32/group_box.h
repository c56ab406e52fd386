#pragma once
// A frame with its caption in its top edge, on its parent's background, holding other controls.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

namespace qm {

inline constexpr wchar_t kGroupBoxClass[] = L"QmGroupBox";

}  // namespace qm
