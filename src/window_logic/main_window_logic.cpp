#include "window_logic/main_window_logic.h"

#include <stdexcept>

#include "conversion/convert_action.h"
#include "conversion/expand_entry.h"
#include "conversion/profile.h"
#include "conversion/run_step.h"
#include "platform/files.h"
#include "window_logic/entry_adding.h"

namespace qm {

DroppedEntries EntriesForDrop(const std::vector<std::string>& paths) {
    DroppedEntries dropped;
    for (const std::string& path : paths) {
        if (FolderExists(path)) {
            dropped.entries.push_back(path + HostProfile().separator + "*pdf");
        } else if (HasPdfExtension(path)) {
            dropped.entries.push_back(path);
        } else {
            dropped.refused = true;
            break;
        }
    }
    return dropped;
}

MainWindowLogic::MainWindowLogic(MainWindowControls controls, MainWindowActions& actions)
    : c_(controls), actions_(actions) {}

void MainWindowLogic::InitControls() {
    struct Pair {
        CheckBox& box;
        TextField& field;
    };
    const Pair pairs[] = {{c_.chkEnc, c_.edtEnc},
                          {c_.chkZoom, c_.edtZoom},
                          {c_.chkOutPath, c_.edtOutDir},
                          {c_.chkGSDevice, c_.edtGSDevice}};
    for (const Pair& pair : pairs) {
        const bool on = pair.box.checked();
        pair.field.setEnabled(on);
        pair.field.setGreyed(!on);
    }
    c_.chkNewFolder.setEnabled(c_.chkOutPath.checked());
}

void MainWindowLogic::FilesDropped(const std::vector<std::string>& paths) {
    c_.statusLine.setText("");
    const DroppedEntries dropped = EntriesForDrop(paths);
    for (const std::string& entry : dropped.entries) AddUnlessListed(c_.entryList, c_.statusLine, entry);
    if (dropped.refused) c_.statusLine.setText(kDropRefused);
}

void MainWindowLogic::AddEntryClicked() {
    actions_.ShowDialog(MainWindowDialog::SelectFiles);
}

void MainWindowLogic::AddTypedEntry(const std::string& entry) {
    c_.statusLine.setText("");
    if (!AddUnlessListed(c_.entryList, c_.statusLine, entry)) return;
    // Still added: the file or the folder's PDFs may come later.
    if (ExpandEntry(entry, c_.chkSubDirs.checked()).empty()) c_.statusLine.setText(kNotFound + entry);
}

void MainWindowLogic::DeleteEntryClicked() {
    const int selected = c_.entryList.selected();
    if (selected < 0) return;
    c_.entryList.remove(selected);
    c_.entryList.clearSelection();
}

void MainWindowLogic::EntryListKeyDown(int key) {
    if (key == kVkDelete) DeleteEntryClicked();
}

void MainWindowLogic::ClearEntriesClicked() {
    c_.entryList.clear();
}

void MainWindowLogic::OptionsClicked() {
    actions_.ShowDialog(MainWindowDialog::Options);
}

void MainWindowLogic::ShowLogClicked() {
    actions_.ShowLogPanel(true);
}

void MainWindowLogic::HideLogClicked() {
    actions_.ShowLogPanel(false);
}

void MainWindowLogic::BannerClicked() {
    actions_.ShowDialog(MainWindowDialog::Info);
}

void MainWindowLogic::HelpClicked(const std::string& toolFolder) {
    OpenUrl(toolFolder + std::string(HostProfile().helpFile));
}

void MainWindowLogic::OpenUrl(const std::string& path) {
    if (!EntryExists(path)) return;
    actions_.OpenDocument(path);
}

void MainWindowLogic::ProgressTimerTick() {
    c_.progress.setPosition(ProgressTick(c_.progress.position()));
}

void MainWindowLogic::ConvertClicked(const std::function<void()>& press,
                                     const std::function<std::optional<std::string>()>& outputToOpen) {
    OutputSettingsChanged();
    closeAfterPress_.pressStarted();
    actions_.RunReportingErrors(press);
    if (const std::optional<std::string> folder = outputToOpen ? outputToOpen() : std::nullopt) {
        outputToOpen_ = *folder;
        c_.openOutputButton.setShown(true);
    }
    if (closeAfterPress_.pressReturned()) {
        // The close came during this press: now the program may end. The window stayed usable meanwhile,
        // so what the user changed since the close was asked for is saved as well.
        actions_.SaveSettings();
        actions_.HideWindow();
        actions_.EndProgram();
    }
}

void MainWindowLogic::PressConvert(const std::function<ConvertAction()>& makeAction) {
    std::optional<ConvertAction> action;
    ConvertClicked([&] { action.emplace(makeAction()).Press(); },
                   [&] { return action ? action->OutputToOpen() : std::nullopt; });
}

void MainWindowLogic::OpenOutputClicked() {
    if (outputToOpen_.empty()) return;
    if (!FolderExists(outputToOpen_)) {
        c_.statusLine.setText(kNotFound + outputToOpen_);
        return;
    }
    actions_.OpenDocument(outputToOpen_);
}

void MainWindowLogic::OutputSettingsChanged() {
    outputToOpen_.clear();
    c_.openOutputButton.setShown(false);
}

namespace {

// The log as a text file of the system's kind: its line ends, and a line end after the last line.
std::string LogFileText(const std::string& text) {
    const std::string_view lineEnd = HostProfile().lineEnd;
    std::string file;
    file.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            file += lineEnd;
        } else {
            file += c;
        }
    }
    if (!text.empty() && text.back() != '\n') file += lineEnd;
    return file;
}

}  // namespace

void MainWindowLogic::SaveLogClicked() {
    const std::optional<std::string> path = actions_.PickLogFile(logFolder_, kLogFileName);
    if (!path) return;
    logFolder_ = FolderPart(HostProfile(), *path);
    try {
        WriteFileBytes(*path, LogFileText(c_.logContents.text()));
    } catch (const std::exception& e) {
        throw std::runtime_error(kLogNotSaved + std::string(e.what()));
    }
    c_.statusLine.setText(kLogSaved + *path);
}

void MainWindowLogic::ClearLogClicked() {
    c_.logContents.clear();
}

void MainWindowLogic::CancelClicked(const CancelRoles& roles) {
    // Nothing to stop: no wait dialog, status text or greyed button that would only puzzle the user.
    if (!closeAfterPress_.pressRunning()) return;
    RequestCancel(roles);
}

bool MainWindowLogic::CloseRequested(const CancelRoles& roles) {
    // Asked again while the press that the first close waits for is still running.
    if (closing_) return false;
    closing_ = true;
    actions_.RunReportingErrors([&roles] { CloseDuringPress(roles); });
    // The program ends once the window has gone: after the settings store has saved, and after the user
    // has read any error that the save reported.
    if (closeAfterPress_.closeNow()) return true;
    // The window stays, with its status text, until the Convert action has returned; the close is still
    // not vetoed, so the settings are saved now, as for any allowed close.
    actions_.SaveSettings();
    return false;
}

void MainWindowLogic::FormHidden(bool byProgram) {
    if (closing_ && byProgram) actions_.EndProgram();
}

void MainWindowLogic::RunnerLine(const std::string& st) {
    c_.logMemo.append(st);
}

void MainWindowLogic::RunnerEnded() {
    c_.buttons.setConvertEnabled(true);
    c_.buttons.setCancelCaptionRed(false);
    c_.statusLine.setText(kRedirectEnded);
}

void MainWindowLogic::ConsoleCommandEnded() {
    AppendEndBanner(c_.logMemo);
}

void MainWindowLogic::PollRedirectPipe(bool running, const std::function<std::string()>& read) {
    if (!running) {
        c_.pipePollTimer.stop();
        return;
    }
    c_.logMemo.append(read());
}

}  // namespace qm
