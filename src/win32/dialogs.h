#pragma once
// The modal dialogs the windows open: the error message and the system's file and folder pickers.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <optional>
#include <string>
#include <vector>

#include "window_logic/controls.h"

namespace qm {

// The error message: title "Fehler", the error icon, one OK button.
void ShowErrorMessage(HWND owner, const std::string& text);

// The modal open-file picker; `filter` as SetFileFilter takes it.
std::optional<std::string> PickFile(HWND owner, const FileQuestion& question, const std::string& filter);
// The system's current open dialog for existing PDFs, several at once ("PDF-Dateien (*.pdf)", then
// "Alle Dateien"), and for a folder. An empty start folder is the user's documents folder. The first picker
// starts COM on the calling thread.
std::vector<std::string> PickPdfs(HWND owner, const std::string& startFolder);
std::optional<std::string> PickFolderOf(HWND owner, const std::string& startFolder);
// The system's current save dialog for a text file ("Textdateien (*.txt)", then "Alle Dateien"), with the
// name filled in; it asks before it replaces a file.
std::optional<std::string> PickTextFileToSave(HWND owner, const std::string& startFolder,
                                              const std::string& fileName);

}  // namespace qm
