/*
 * Turns typed text, picked files or a picked folder into entries for the addEntry_ callback and
 * then closes the dialog. SearchClicked and FolderClicked both open their picker at StartFolder
 * and end in Picked, which remembers the folder for the next time. OkClicked hands its text over
 * directly and leaves that folder as it was.
 */
#include "window_logic/add_entry_dialog_logic.h"

#include <string>

#include "conversion/profile.h"
#include "platform/files.h"

namespace qm {

std::string AddEntryDialogLogic::StartFolder() const {
    const std::string text = c_.edtFilename.text();
    if (!text.empty()) {
        // Typed text that yields no existing folder falls through to the folder last picked, which
        // is empty before the first pick.
        const std::string folder = FolderPart(HostProfile(), AbsolutePath(text));
        if (!folder.empty() && FolderExists(folder)) return folder;
    }
    return lastFolder_;
}

void AddEntryDialogLogic::Picked(const std::string& folder, const std::vector<std::string>& entries) {
    lastFolder_ = folder;
    for (const std::string& entry : entries)
        if (addEntry_) addEntry_(entry);
    c_.window.close();
}

void AddEntryDialogLogic::SearchClicked() {
    const std::vector<std::string> chosen = c_.picker.pickPdfs(StartFolder());
    // "Alle Dateien" lists other files too; only PDFs become entries.
    std::vector<std::string> pdfs;
    for (const std::string& file : chosen)
        if (IsPdfFileName(HostProfile(), file)) pdfs.push_back(file);
    // A mixed choice is not refused as a whole: with two PDFs and one text file, the message
    // appears and both PDFs are still added.
    if (pdfs.size() < chosen.size()) c_.messages.showError(kNotAPdfEntryMessage);
    if (pdfs.empty()) {
        c_.okButton.setFocus();
        return;
    }
    Picked(FolderPart(HostProfile(), pdfs.front()), pdfs);
}

void AddEntryDialogLogic::FolderClicked() {
    const std::optional<std::string> folder = c_.picker.pickFolder(StartFolder());
    if (!folder) {
        c_.okButton.setFocus();
        return;
    }
    Picked(*folder, {JoinPath(HostProfile(), *folder, kPdfMask)});
}

void AddEntryDialogLogic::OkClicked() {
    const std::string text = c_.edtFilename.text();
    if (!IsPdfFileName(HostProfile(), text)) {
        c_.messages.showError(kNotAPdfEntryMessage);
        c_.edtFilenameFocus.setFocus();
        return;
    }
    if (addEntry_) addEntry_(text);
    c_.window.close();
}

void AddEntryDialogLogic::CancelClicked() {
    c_.window.close();
}

}  // namespace qm
