/*
 * Turns dropped items and the fields' current texts into paths and picker starts; whether a path
 * is a folder is told by the caller, through a flag or the `isFolder` callback.
 */
#include "window_logic/path_fields.h"

#include "conversion/profile.h"

namespace qm {

std::optional<std::string> OfferedPath(const std::vector<DroppedItem>& items) {
    if (items.empty() || !items.front().local || items.front().path.empty()) return std::nullopt;
    return items.front().path;
}

bool PathFieldTakesDrops(bool fieldEnabled) {
    return fieldEnabled;
}

bool FileFieldTakes(bool isFolder) {
    return !isFolder;
}

std::string FolderFieldText(const std::string& path, bool isFolder) {
    return isFolder ? path : EntryFolderPart(HostProfile(), path);
}

std::string FolderPickerStart(const std::string& current, bool currentIsFolder) {
    if (!current.empty() && currentIsFolder) return current;
    return std::string(1, HostProfile().separator);
}

FileQuestion FilePickerStart(const std::string& current,
                             const std::function<bool(const std::string&)>& isFolder) {
    FileQuestion question;
    const std::string folder = FolderPart(HostProfile(), current);
    // The folder and the name are handled apart: when the folder is gone, startFolder stays as
    // constructed, but the old file name is still filled in below.
    if (!folder.empty() && isFolder(folder)) question.startFolder = folder;
    question.fileName = FileNamePart(HostProfile(), current);
    return question;
}

}  // namespace qm
