#pragma once
// An edit with a browse button at its right end: the folder field picks a folder, the file field a file.
// Both take a dropped file or folder as their rules say.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <string>

namespace qm {

inline constexpr wchar_t kFolderFieldClass[] = L"QmFolderField";
inline constexpr wchar_t kFileFieldClass[] = L"QmFileField";

// The field's edit.
HWND FieldEdit(HWND field);
// The file field's filter, as "Programme (*.exe)|*.exe|...".
void SetFileFilter(HWND fileField, const std::string& filter);

}  // namespace qm
