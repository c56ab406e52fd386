#pragma once
// The path fields' rules, apart from their toolkit: a folder field and a file field cannot be typed into;
// their text comes from a picker, from a drop or from the program. Which drops they take, what text a
// dropped path gives, and where their pickers start.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_logic/controls.h"

namespace qm {

// A file field's picker's type list, as one filter text: pairs of caption and mask between "|".
inline constexpr char kFileFieldFilter[] = "EXE-Files (*.EXE)|*.EXE|All files (*.*)|*.*";

// One dropped item: a local file or folder with its path, or anything else (an address).
struct DroppedItem {
    bool local = false;
    std::string path;
};

// The path a drop offers: only the first item counts, and only when it is a local file or folder.
std::optional<std::string> OfferedPath(const std::vector<DroppedItem>& items);

// A greyed field is no drop target: a drop there goes to the window beneath, as on any other spot.
bool PathFieldTakesDrops(bool fieldEnabled);

// A file field takes a file, not a folder: a folder there would only make every later conversion fail.
bool FileFieldTakes(bool isFolder);

// The text a dropped path gives a folder field: a folder as it is, a file its folder with the separator.
std::string FolderFieldText(const std::string& path, bool isFolder);

// Where a folder field's picker starts: the field's folder when it exists, otherwise the root.
std::string FolderPickerStart(const std::string& current, bool currentIsFolder);

// What a file field's picker is asked: it starts in the folder of the current path when that folder
// exists, with the current file name filled in. `isFolder` tells whether a path names an existing folder.
FileQuestion FilePickerStart(const std::string& current,
                             const std::function<bool(const std::string&)>& isFolder);

}  // namespace qm
