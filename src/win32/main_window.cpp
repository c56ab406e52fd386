/*
 * Runs the main window: builds it from its layout, ties clicks, timers and messages to handlers,
 * and leaves most decisions to the MainWindowLogic held in the nested Engine. Engine wraps the
 * control handles as the roles that the logic and the conversion ask for, and reads the settings
 * from the controls at the moment it is asked. Construction goes from handles to timers, Engine,
 * wiring and finally the settings store, whose values arrive when the window is shown. Destruction
 * takes the store first and the window last. The dialogs come later through setDialogs, and code
 * that uses them copes with their absence.
 */
#include "win32/main_window.h"

#include "window_logic/progress_display.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/profile.h"
#include "conversion/run_step.h"
#include "conversion/window_roles.h"
#include "platform/files.h"
#include "platform/windows_text.h"
#include "settings/persisted_layout.h"
#include "win32/add_entry_dialog.h"
#include "win32/browse_field.h"
#include "win32/controls.h"
#include "win32/dialog_showing.h"
#include "win32/dialogs.h"
#include "win32/flat_button.h"
#include "win32/info_dialog.h"
#include "win32/options_dialog.h"
#include "win32/pictures.h"
#include "win32/system_library.h"
#include "win32/transparent_picture.h"
#include "win32/ui_thread.h"
#include "win32/wait_dialog.h"
#include "window_logic/main_window_geometry.h"
#include "window_logic/main_window_logic.h"
#include "window_logic/options_dialog_logic.h"

namespace {

// Windows identifies a subclass by its procedure and id together, so the destructor must remove
// each with the same pair that Wire installed.
constexpr UINT_PTR kListBoxHook = 1;
constexpr UINT_PTR kLogHook = 2;
// In pixels at 96 dpi, as the layout's figures are; it goes through Scaled before use.
constexpr int kListLineHeight = 13;
// While the log panel is in front, this much of the settings panel's top stays in view (its progress bar).
constexpr int kSettingsShownAboveLog = 16;

bool Checked(HWND box) {
    return qm::CheckBoxButton(box).checked();
}

std::string TextOf(HWND field) {
    return qm::EditText(field).text();
}

// Adds to the bits already set: writing the new bits alone would wipe the rest of the control's
// style.
void AddStyle(HWND control, LONG_PTR bits) {
    SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | bits);
}

// MulDiv rounds to the nearest pixel: at 144 dpi, 13 gives 19.5 and so 20, while at 96 dpi the
// figures stay as they are.
int Scaled(int pixels) {
    return MulDiv(pixels, qm::SystemDpi(), 96);
}

// How wide the list's entries are drawn, in its font, with a little room after the longest.
int EntryWidth(HWND list, const std::wstring& entry) {
    HDC context = GetDC(list);
    // A fresh device context holds the system font, so the list's own is selected to measure what
    // will really be drawn. The former font goes back in before the context is released.
    const HGDIOBJ old = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(context, entry.c_str(), static_cast<int>(entry.size()), &size);
    SelectObject(context, old);
    ReleaseDC(list, context);
    return size.cx + Scaled(6);
}

// The list scrolls sideways as far as its widest entry reaches.
void FitSidewaysExtent(HWND list) {
    // Measures all the entries again, because the one just removed may have been the widest. An
    // empty list ends with 0, which takes the sideways scrolling away.
    int widest = 0;
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT writes a terminating null after the text, hence the extra character; the
        // resize then cuts the string to the length the message returns.
        std::wstring entry(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        entry.resize(static_cast<std::size_t>(
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry.data()))));
        widest = std::max(widest, EntryWidth(list, entry));
    }
    SendMessageW(list, LB_SETHORIZONTALEXTENT, widest, 0);
}

// The log's context menu: the edit commands, then the log's own.
enum LogCommand : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll, kSaveLog, kClearLog };

}  // namespace

// The conversion engine on this window's controls.
struct MainWindow::Engine : qm::ProgressAnimation,
                            qm::WaitDialog,
                            qm::ConversionSettings,
                            qm::MainWindowActions {
    // Members are built in the order of their declaration, not of this list: buttons exists before
    // runStep, which takes it. The window's control handles and pipePollTimer must be set by now,
    // since the initialisers below read them.
    Engine(MainWindow& window, qm::UiThread& ui)
        : w(window), profile(qm::HostProfile()), runStep(w.conversionProcess, ui, buttons, profile) {
        // Asked through a callback instead of being copied, so that a later change in the options
        // dialog counts. Until that dialog exists the answer is kJobsAtFirst.
        runStep.setJobs([this] { return o() ? o()->Jobs() : qm::kJobsAtFirst; });
    }

    MainWindow& w;
    const qm::Profile& profile;
    qm::FlatConvertButtons buttons{w.convertButton, w.cancelButton};
    qm::ScriptRunStep runStep;
    qm::MemoLog log{w.logMemo};
    qm::ErrorMessageBox messages{w.Handle()};
    qm::GradientProgress bar{w.progress};
    qm::StatusBarLine status{w.statusLine};
    // The callback names display, which is built right after the timer, so the timer must not tick
    // before Engine is complete.
    qm::WindowTimer displayTimer{qm::kProgressDisplayMilliseconds, [this] { display.tick(); }};
    qm::ProgressDisplay display{bar, status, displayTimer};
    qm::CheckBoxButton zoomBox{w.chkZoom}, encBox{w.chkEnc}, outPathBox{w.chkOutPath},
        gsDeviceBox{w.chkGSDevice}, newFolderBox{w.chkNewFolder}, subDirsBox{w.chkSubDirs};
    qm::WindowShown openOutput{w.openOutputButton};
    qm::EditText zoomField{w.edtZoom}, encField{w.edtEnc}, outDirField{w.edtOutDir},
        gsDeviceField{w.edtGSDevice};
    qm::ListBoxEntries entries{w.entryList};
    // Stays the last member, as it is handed the ones above; whatever it is to use has to be
    // declared before it.
    qm::MainWindowLogic logic{
        qm::MainWindowControls{entries, log, status, buttons, bar, *w.pipePollTimer, zoomBox, zoomField,
                               encBox, encField, outPathBox, outDirField, gsDeviceBox, gsDeviceField,
                               newFolderBox, subDirsBox, openOutput, log},
        *this};

    // Made at each press, so that it sees the tool folder of that moment.
    qm::ConvertAction action() {
        return qm::ConvertAction(qm::ConvertRoles{*this, log, messages, entries, *this, runStep,
                                                  w.conversionProcess.Environment, w.State, status},
                                 profile, w.ToolFolder);
    }

    // Put together for each cancel or close, with the run step's processes as they are given at
    // that moment.
    qm::CancelRoles cancelRoles() {
        return qm::CancelRoles{w.State, status, *this, buttons, runStep.Processes(), *this};
    }

    // ProgressAnimation
    void start() override { w.progressTimer->start(); }
    void stop() override { w.progressTimer->stop(); }
    void reset() override {
        display.drop();
        bar.setPosition(0);
    }
    // A known count takes over from the timed animation. The timer stops first, since its next
    // tick would otherwise go on with the animation beside the real figures.
    void fill(int done, int total, const std::string& text) override {
        w.progressTimer->stop();
        display.show(done, total, text);
    }
    // WaitDialog
    void show() override {
        if (w.waitWindow_) w.waitWindow_->show();
    }
    // ConversionSettings: main window
    std::string edtStart() const override { return TextOf(w.edtStart); }
    std::string edtEnd() const override { return TextOf(w.edtEnd); }
    bool chkComplex() const override { return Checked(w.chkComplex); }
    bool chkFrames() const override { return Checked(w.chkFrames); }
    bool chkImages() const override { return Checked(w.chkImages); }
    bool chkHidden() const override { return Checked(w.chkHidden); }
    bool chkPdfLinks() const override { return Checked(w.chkPdfLinks); }
    bool chkMerge() const override { return Checked(w.chkMerge); }
    bool chkZoom() const override { return Checked(w.chkZoom); }
    std::string edtZoom() const override { return TextOf(w.edtZoom); }
    bool chkEnc() const override { return Checked(w.chkEnc); }
    std::string edtEnc() const override { return TextOf(w.edtEnc); }
    bool chkXML() const override { return Checked(w.chkXML); }
    bool chkGSDevice() const override { return Checked(w.chkGSDevice); }
    std::string edtGSDevice() const override { return TextOf(w.edtGSDevice); }
    bool chkOutPath() const override { return Checked(w.chkOutPath); }
    std::string edtOutDir() const override { return TextOf(w.edtOutDir); }
    bool chkSubDirs() const override { return Checked(w.chkSubDirs); }
    bool chkNewFolder() const override { return Checked(w.chkNewFolder); }
    bool chkSelected() const override { return Checked(w.chkSelected); }
    void setEdtOutDir(const std::string& text) override { qm::EditText(w.edtOutDir).setText(text); }
    // ConversionSettings: options dialog
    bool chkOwnerPWD() const override { return o() && Checked(o()->chkOwnerPWD); }
    std::string edtOwner() const override { return o() ? TextOf(o()->edtOwner) : std::string(); }
    bool chkUser() const override { return o() && Checked(o()->chkUser); }
    std::string edtUser() const override { return o() ? TextOf(o()->edtUser) : std::string(); }
    bool chkGS() const override { return o() && Checked(o()->chkGS); }
    std::string edtGS() const override { return o() ? TextOf(o()->edtGS) : std::string(); }
    bool chkPDFto() const override { return o() && Checked(o()->chkPDFto); }
    std::string edtPDFto() const override { return o() ? TextOf(o()->edtPDFto) : std::string(); }

    // MainWindowActions
    void ShowDialog(qm::MainWindowDialog dialog) override {
        switch (dialog) {
            case qm::MainWindowDialog::SelectFiles:
                // The leading colons pick the free function; without them the name would find this
                // member. A dialog not made yet leaves the request without effect.
                if (w.addEntryDialog_) ::ShowDialog(&w.addEntryDialog_->window(), w.Handle());
                break;
            case qm::MainWindowDialog::Options:
                if (w.optionsDialog_) ::ShowDialog(&w.optionsDialog_->window(), w.Handle());
                break;
            case qm::MainWindowDialog::Info:
                if (w.infoDialog_) ::ShowDialog(&w.infoDialog_->window(), w.Handle());
                break;
        }
    }
    void ShowLogPanel(bool log) override { w.ShowLogPanel(log); }
    void OpenDocument(const std::string& path) override {
        // Verb "open", shown as it is (5), no owner, parameters or folder; the result is not looked at.
        static const auto open =
            qm::SystemFunction<decltype(::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
        // The lookup above runs once, at the first document opened. The wide copy of the path
        // lives until the end of this statement, which covers the call.
        open(nullptr, L"open", qm::Wide(path).c_str(), nullptr, nullptr, SW_SHOW);
    }
    void RunReportingErrors(const std::function<void()>& handler) override {
        qm::RunReportingErrors(w.Handle(), handler);
    }
    void SaveSettings() override {
        // Saves by the route of an accepted close, though the window may stay open. formStorage is
        // null until the constructor's last step, while the logic already runs before that.
        if (w.formStorage) w.formStorage->closeAccepted();
    }
    void HideWindow() override { ShowWindow(w.Handle(), SW_HIDE); }
    // Only posts the request: the handler at work finishes before the message loop sees it.
    void EndProgram() override { PostQuitMessage(0); }
    std::optional<std::string> PickLogFile(const std::string& startFolder,
                                           const std::string& fileName) override {
        return qm::PickTextFileToSave(w.Handle(), startFolder, fileName);
    }

    // Null until setDialogs has handed one over. The readers of the options above then answer
    // false or an empty text, so a conversion started that early runs without those options.
    const OptionsDialog* o() const { return w.optionsDialog_; }
};

// The order of the steps matters: the handles are filled in before Engine wraps them, Engine
// stands before Wire sets handlers that use it without a check, and the settings store comes last,
// on a window that is ready.
MainWindow::MainWindow(qm::UiThread& ui, std::shared_ptr<qm::KeyStore> keys,
                       std::shared_ptr<qm::SecretStore> secrets, std::string toolFolder)
    : window_(qm::BuildWindow(qm::FormId::mainWindow)), conversionProcess(ui), consoleRunner(ui) {
    ToolFolder = toolFolder.empty() ? qm::ToolFolder(qm::HostProfile(), qm::OwnExecutablePath())
                                    : std::move(toolFolder);
    const qm::BuiltWindow& w = *window_;
    // Ties each handle member to its name in the layout. control() throws for a name it does not
    // know, so a misspelt one shows at the start and not at the first use of the handle.
    for (auto [member, name] : std::initializer_list<std::pair<HWND*, const char*>>{
             {&bannerPanel, "bannerPanel"},
             {&bannerPicture, "bannerPicture"},
             {&overlayPicture, "overlayPicture"},
             {&statusLine, "statusLine"},
             {&rightStrip, "rightStrip"},
             {&workArea, "workArea"},
             {&listArea, "listArea"},
             {&listPanel, "listPanel"},
             {&listCaption, "listCaption"},
             {&entryList, "entryList"},
             {&listButtons, "listButtons"},
             {&addEntryButton, "addEntryButton"},
             {&deleteEntryButton, "deleteEntryButton"},
             {&clearEntriesButton, "clearEntriesButton"},
             {&cancelButton, "cancelButton"},
             {&convertButton, "convertButton"},
             {&listDivider, "listDivider"},
             {&settingsPanel, "settingsPanel"},
             {&progress, "progress"},
             {&pagesLabel, "pagesLabel"},
             {&edtStart, "edtStart"},
             {&toPageLabel, "toPageLabel"},
             {&edtEnd, "edtEnd"},
             {&chkComplex, "chkComplex"},
             {&chkFrames, "chkFrames"},
             {&chkImages, "chkImages"},
             {&chkHidden, "chkHidden"},
             {&chkSubDirs, "chkSubDirs"},
             {&chkPdfLinks, "chkPdfLinks"},
             {&chkMerge, "chkMerge"},
             {&chkZoom, "chkZoom"},
             {&edtZoom, "edtZoom"},
             {&chkXML, "chkXML"},
             {&chkSelected, "chkSelected"},
             {&chkEnc, "chkEnc"},
             {&edtEnc, "edtEnc"},
             {&chkGSDevice, "chkGSDevice"},
             {&edtGSDevice, "edtGSDevice"},
             {&chkOutPath, "chkOutPath"},
             {&edtOutDir, "edtOutDir"},
             {&chkNewFolder, "chkNewFolder"},
             {&optionsButton, "optionsButton"},
             {&showLogButton, "showLogButton"},
             {&helpButton, "helpButton"},
             {&logPanel, "logPanel"},
             {&logMemo, "logMemo"},
             {&hideLogButton, "hideLogButton"},
             {&openOutputButton, "openOutputButton"},
         })
        *member = w.control(name);
    // Records where the controls stand at first, so that PlaceForSize moves just those whose place
    // differs. Edges are scaled, not widths, so neighbours still meet after rounding: at 120 dpi,
    // left 3 and width 2 give the edges 4 and 6, and a neighbour starting at 5 also starts at 6. A
    // scaled width of 3 would reach 7 and overlap it.
    for (const qm::ControlLayout& control : qm::LayoutOf(qm::FormId::mainWindow).controls) {
        const qm::Rect& r = control.rect;
        placedRects_[control.name] = {Scaled(r.left), Scaled(r.top), Scaled(r.left + r.width),
                                      Scaled(r.top + r.height)};
    }

    // The banner counts every click on it; "&Konvertieren" stays red under the mouse.
    AddStyle(bannerPicture, qm::kClickable);
    AddStyle(convertButton, qm::kKeepsCaptionColour);
    SendMessageW(entryList, LB_SETITEMHEIGHT, 0, Scaled(kListLineHeight));
    // The log grows for the whole run: no limit but the system's.
    SendMessageW(logMemo, EM_SETLIMITTEXT, 0, 0);
    EnableWindow(chkNewFolder, FALSE);
    ShowWindow(openOutputButton, SW_HIDE);
    // The place for a window without a stored one; a restore at the first showing can replace it.
    SetWindowPos(Handle(), nullptr, 270, 209, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The intervals are in milliseconds. Both timers are made before Engine, whose initialisers
    // dereference pipePollTimer.
    progressTimer = std::make_unique<qm::WindowTimer>(1000, [this] { ProgressTimerTick(); });
    pipePollTimer = std::make_unique<qm::WindowTimer>(10, [this] { PollRedirectPipe(); });
    engine_ = std::make_unique<Engine>(*this, ui);
    Wire();
    // The enabling rule first runs here, on the layout's own values. A restore then sends a click
    // for each check box it changes, and the handlers set in Wire run the rule again.
    SetUpControls();
    registryStorage = std::move(keys);
    // No RestoreAt is given, so nothing is restored until WM_SHOWWINDOW reports the first showing.
    // The closing true marks this as the application's main window.
    formStorage = std::make_unique<qm::Win32SettingsStore>(
        *window_, qm::MainWindowLayout(), registryStorage, std::move(secrets),
        [this](const std::string& text) { qm::ShowErrorMessage(Handle(), text); }, true);
}

MainWindow::~MainWindow() {
    // First of all, because the store may still save here, and that reads the controls.
    formStorage.reset();
    HWND window = Handle();
    // From here on, messages sent during the destruction no longer reach Message(), which uses
    // engine_ without a check.
    qm::SetWindowHook(window, nullptr);
    // Both subclass procedures carry a pointer to this object, so they are taken off while it is
    // still whole.
    RemoveWindowSubclass(entryList, ListBoxProcedure, kListBoxHook);
    RemoveWindowSubclass(logMemo, LogProcedure, kLogHook);
    qm::RemoveModelessWindow(window);
    // The engine's roles stand on the controls: it goes before the window does.
    engine_.reset();
    window_.reset();
}

// The dialogs are not owned here, and null stands for one that is not there. The callback given to
// the entry dialog reaches engine_, so this window has to outlive that dialog, as the order in
// Forms provides.
void MainWindow::setDialogs(AddEntryDialog* selectFiles, OptionsDialog* options, InfoDialog* info,
                            WaitWindow* wait) {
    addEntryDialog_ = selectFiles;
    if (selectFiles)
        selectFiles->setAddEntry([this](const std::string& entry) { engine_->logic.AddTypedEntry(entry); });
    optionsDialog_ = options;
    infoDialog_ = info;
    waitWindow_ = wait;
}

void MainWindow::Show() {
    ShowWindow(Handle(), SW_SHOW);
    // Paints at once instead of when the message queue next runs empty, so the first frame is on
    // the screen before the caller goes on to longer work.
    UpdateWindow(Handle());
}

void MainWindow::Wire() {
    auto click = [](HWND control, std::function<void()> handler) { qm::SetClickHandler(control, handler); };
    click(addEntryButton, [this] { AddEntryClicked(); });
    click(deleteEntryButton, [this] { DeleteEntryClicked(); });
    click(clearEntriesButton, [this] { ClearEntriesClicked(); });
    // The Convert handler reports its own errors: a close may wait for it to return.
    click(convertButton, [this] { ConvertClicked(); });
    click(optionsButton, [this] { OptionsClicked(); });
    click(cancelButton, [this] { CancelClicked(); });
    click(showLogButton, [this] { ShowLogClicked(); });
    click(hideLogButton, [this] { HideLogClicked(); });
    click(openOutputButton, [this] { OpenOutputClicked(); });
    click(chkNewFolder, [this] { OutputSettingsChanged(); });
    // The output folder's control is a field with an edit inside it; the changes of text come from
    // that edit, not from the field's own window.
    qm::SetChangeHandler(qm::FieldEdit(edtOutDir), [this] { OutputSettingsChanged(); });
    click(helpButton, [this] { HelpClicked(); });
    click(bannerPicture, [this] { BannerClicked(); });
    // Every change of state, by a click or by a restore, runs the enabling rule.
    click(chkZoom, [this] { ZoomBoxClicked(); });
    click(chkEnc, [this] { EncodingBoxClicked(); });
    click(chkOutPath, [this] { OutputBoxClicked(); });
    click(chkGSDevice, [this] { GsDeviceBoxClicked(); });
    // The procedures are static, so the object travels as the reference data and comes back to
    // them as their last argument.
    SetWindowSubclass(entryList, ListBoxProcedure, kListBoxHook, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(logMemo, LogProcedure, kLogHook, reinterpret_cast<DWORD_PTR>(this));
    // Set once Engine exists, since closing, hiding and dropping all go straight to it.
    qm::SetWindowHook(Handle(), [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return Message(message, wParam, lParam, result);
    });
    // Paired with RemoveModelessWindow in the destructor.
    qm::AddModelessWindow(Handle());

    // Output and error text have callbacks of their own but both end in the logic's RunnerLine, so
    // they are treated alike from there on.
    consoleRunner.OnOutputText = [this](qm::ConsoleRunner& sender, const std::string& st) {
        RunnerOutputLine(sender, st);
    };
    consoleRunner.OnErrorText = [this](qm::ConsoleRunner& sender, const std::string& st) {
        RunnerErrorLine(sender, st);
    };
    consoleRunner.OnTerminate = [this](qm::ConsoleRunner& sender) { RunnerEnded(sender); };
    consoleCommand.OnNewLine = [this](qm::ConsoleCommand& sender, const std::string& line) {
        ConsoleCommandLine(sender, line);
    };
    consoleCommand.OnTerminated = [this](qm::ConsoleCommand& sender) { ConsoleCommandEnded(sender); };
}

// True ends the handling with `result` as the answer; false lets the message go on to the rest of
// the window's handling. WM_SIZE and a showing or hiding do their work here and still return
// false, so that the usual handling follows.
bool MainWindow::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CLOSE:
            // A refused close changes nothing here. An accepted one saves and then merely hides
            // the window: the hiding comes back as WM_SHOWWINDOW, and FormHidden goes on from
            // there. Since the message counts as handled, the default handling, which would
            // destroy the window, does not run.
            qm::RunReportingErrors(Handle(), [this] {
                if (!engine_->logic.CloseRequested(engine_->cancelRoles())) return;
                if (formStorage) formStorage->closeAccepted();
                ShowWindow(Handle(), SW_HIDE);
            });
            result = 0;
            return true;
        case WM_QUERYENDSESSION:
            // Log-off or shutdown: the program may be ended without a close, so it saves as a close would.
            qm::RunReportingErrors(Handle(), [this] { SaveForSessionEnd(); });
            // A save that throws is reported, but the session may end all the same.
            result = TRUE;
            return true;
        case WM_ENDSESSION:
            // A cancelled end (FALSE) changes nothing; otherwise no script with its passwords stays behind.
            if (wParam) {
                // Set before the processes are closed, so that code looking at State once a
                // process has gone already finds the cancel.
                State.CancelRequested = true;
                qm::CloseRunningProcesses(engine_->runStep.Processes());
                // Comes after the processes are closed, because Windows can refuse to delete a
                // file that a process still holds open.
                qm::RemoveProgramScriptFolder();
            }
            result = 0;
            return true;
        case WM_SHOWWINDOW:
            // Shown or hidden by the program (not a minimise or its end): the store restores at a showing,
            // and a hiding after an allowed close ends the program.
            if (lParam != 0) return false;
            if (wParam) {
                // The store has an error report of its own, so this call needs no guard, unlike
                // the logic's below.
                if (formStorage) formStorage->windowShown();
            } else {
                qm::RunReportingErrors(Handle(), [this] { engine_->logic.FormHidden(true); });
            }
            return false;
        case WM_GETMINMAXINFO: {
            // Never smaller than designed.
            RECT smallest{0, 0, Scaled(qm::SmallestMainWidth()), Scaled(qm::SmallestMainHeight())};
            // The limit applies to the whole window, so the frame is added to the smallest client
            // area: 600 by 400 with a frame of 16 by 39 gives 616 by 439.
            AdjustWindowRectEx(&smallest, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
            result = 0;
            return true;
        }
        case WM_SIZE:
            // A minimised window has an empty client area; placing for it would move the controls
            // for a size nobody sees, and back again at the restore.
            if (wParam != SIZE_MINIMIZED) PlaceForSize();
            return false;
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            // The drop is read inside the guarded call too, so an error in reading it is shown
            // like one in adding the files.
            qm::RunReportingErrors(Handle(), [this, drop] { FilesDropped(qm::TakeDrop(drop)); });
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

// Stands in front of the list box's own procedure for two things: it takes the Delete key, and it
// keeps the sideways extent in step with the entries. Whatever it does not answer itself goes on
// through DefSubclassProc.
LRESULT CALLBACK MainWindow::ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
    switch (message) {
        case WM_KEYDOWN:
            // Other keys leave the switch and reach the list box as usual, so arrows and letters
            // still move the selection.
            if (wParam != VK_DELETE) break;
            {
                auto* window = reinterpret_cast<MainWindow*>(self);
                qm::RunReportingErrors(window->Handle(),
                                       [window, wParam] { window->EntryListKeyDown(wParam); });
            }
            return 0;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            // However an entry comes in (the window, the settings' restore), the list can show all of it.
            const LRESULT added = DefSubclassProc(list, message, wParam, lParam);
            const int width = EntryWidth(list, reinterpret_cast<const wchar_t*>(lParam));
            // A negative result means the entry was not added, so it must not widen the extent. An
            // added entry can only make the list wider, so comparing it with the present extent is
            // enough.
            if (added >= 0 && width > SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0))
                SendMessageW(list, LB_SETHORIZONTALEXTENT, width, 0);
            return added;
        }
        case LB_DELETESTRING:
        case LB_RESETCONTENT: {
            const LRESULT left = DefSubclassProc(list, message, wParam, lParam);
            // Runs after the list has changed, so a removed entry no longer counts. The whole list
            // is measured here because the widest entry may be the one that went; after
            // LB_RESETCONTENT none is left and the extent returns to 0.
            FitSidewaysExtent(list);
            return left;
        }
        default:
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// Messages that read or enter the log first bring in the lines held back while the settings panel
// covers it; ShowLogPanel tells the log when that begins and ends. A new message that reads the
// text or its lines belongs in this list, or it would miss the waiting ones. WM_CONTEXTMENU leaves
// the switch for the menu below.
LRESULT CALLBACK MainWindow::LogProcedure(HWND log, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
    auto* window = reinterpret_cast<MainWindow*>(self);
    switch (message) {
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_SETFOCUS:
        case EM_GETLINECOUNT:
        case EM_GETLINE:
        case EM_LINEINDEX:
        case EM_LINELENGTH:
        case EM_LINEFROMCHAR:
        case EM_GETHANDLE:
            // Lines that wait while the log is covered are there for whoever reads or enters the log.
            if (window->engine_) window->engine_->log.showPending();
            return DefSubclassProc(log, message, wParam, lParam);
        case WM_CONTEXTMENU:
            break;
        default:
            return DefSubclassProc(log, message, wParam, lParam);
    }
    // The casts to short keep the sign, since screen coordinates are negative on a monitor left of
    // or above the primary one: 0xFFF6 has to become -10, not 65526.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
        // From the keyboard: at the log's top left corner.
        at = {Scaled(8), Scaled(8)};
        ClientToScreen(log, &at);
    }
    // The edit control does not see this message, so its built-in menu does not open as well.
    window->ShowLogMenu(at);
    return 0;
}

void MainWindow::ShowLogMenu(POINT at) {
    DWORD start = 0, end = 0;
    SendMessageW(logMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With nothing selected both ends are the same position, say 5 and 5, and cutting, copying and
    // deleting are greyed.
    const UINT selection = start != end ? MF_ENABLED : MF_GRAYED;
    // Within one process this call sends WM_GETTEXTLENGTH, so it passes through LogProcedure,
    // which asks for the waiting lines before the length is taken.
    const bool empty = GetWindowTextLengthW(logMemo) == 0;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, SendMessageW(logMemo, EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED, kUndo,
                L"&Rückgängig");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, selection, kCut, L"&Ausschneiden");
    AppendMenuW(menu, selection, kCopy, L"&Kopieren");
    AppendMenuW(menu, IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED, kPaste,
                L"&Einfügen");
    AppendMenuW(menu, selection, kDelete, L"&Löschen");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, empty ? MF_GRAYED : MF_ENABLED, kSelectAll, L"Alles &markieren");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_ENABLED, kSaveLog, qm::Wide(qm::kSaveLogCaption).c_str());
    // Lines that still wait count as content, so a log that looks empty can be cleared of them.
    AppendMenuW(menu, empty && !engine_->log.waiting() ? MF_GRAYED : MF_ENABLED, kClearLog,
                qm::Wide(qm::kClearLogCaption).c_str());
    // TPM_RETURNCMD has the chosen id returned instead of sent as WM_COMMAND. Dismissing the menu
    // returns 0, which is why the ids of LogCommand start at 1.
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr));
    DestroyMenu(menu);
    switch (chosen) {
        case kUndo:
            SendMessageW(logMemo, WM_UNDO, 0, 0);
            break;
        case kCut:
            SendMessageW(logMemo, WM_CUT, 0, 0);
            break;
        case kCopy:
            SendMessageW(logMemo, WM_COPY, 0, 0);
            break;
        case kPaste:
            SendMessageW(logMemo, WM_PASTE, 0, 0);
            break;
        case kDelete:
            // WM_CLEAR removes just the selected text; emptying the whole log is kClearLog's part.
            SendMessageW(logMemo, WM_CLEAR, 0, 0);
            break;
        case kSelectAll:
            // 0 and -1 together select the whole text.
            SendMessageW(logMemo, EM_SETSEL, 0, -1);
            break;
        case kSaveLog:
            // The log's own commands run the logic, which may throw, so they are guarded; the edit
            // commands above are plain messages to the control.
            qm::RunReportingErrors(Handle(), [this] { engine_->logic.SaveLogClicked(); });
            break;
        case kClearLog:
            qm::RunReportingErrors(Handle(), [this] { engine_->logic.ClearLogClicked(); });
            break;
        default:
            break;
    }
}

void MainWindow::SaveForSessionEnd() {
    // Both saves leave their stores usable, because another program can still stop the session
    // from ending. That is why the options dialog gets sessionEnding() and not aboutToDestroy(),
    // which works once.
    if (formStorage) formStorage->closeAccepted();
    // An open options dialog keeps what was typed into it, as at the program's end.
    if (optionsDialog_ && optionsDialog_->formStorage) optionsDialog_->formStorage->sessionEnding();
}

void MainWindow::SetUpControls() {
    // The colours come with the layout.
    qm::AcceptDrops(Handle());
    InitControls();
    // Also does the first placement for the client area and tells the log that it is covered.
    ShowLogPanel(false);
}

// The panels keep their stacking, and with it the keyboard order: the log panel lies beneath, and the
// settings panel in front of it shrinks to its top strip while the log is to be seen.
void MainWindow::ShowLogPanel(bool log) {
    // PlaceForSize reads this flag, so it is set before the call. The log is told last, when the
    // panels already stand in their new places.
    logInFront_ = log;
    PlaceForSize();
    if (engine_) engine_->log.setCovered(!log);
}

// The controls placed for the client area and the panel in front, then the settings panel cut to its
// strip while the log is to be seen.
void MainWindow::PlaceForSize() {
    RECT client;
    GetClientRect(Handle(), &client);
    const int dpi = qm::SystemDpi();
    // The geometry works in pixels at 96 dpi, so the client area is converted on the way in and
    // each rectangle on the way out. At 144 dpi a client width of 1200 is asked for as 800, and a
    // left of 100 is placed at 150.
    const std::vector<qm::PlacedControl> placed =
        qm::MainWindowGeometry(MulDiv(client.right, 96, dpi), MulDiv(client.bottom, 96, dpi), logInFront_);
    std::vector<std::pair<HWND, RECT>> moves;
    for (const qm::PlacedControl& control : placed) {
        const qm::Rect& r = control.rect;
        const RECT place{Scaled(r.left), Scaled(r.top), Scaled(r.left + r.width), Scaled(r.top + r.height)};
        // A name not seen before gets an empty rectangle here, so its control is moved unless its
        // place is empty too.
        RECT& last = placedRects_[control.name];
        if (EqualRect(&last, &place)) continue;
        last = place;
        moves.emplace_back(window_->control(control.name), place);
    }
    if (!moves.empty()) {
        // The moves are gathered and carried out together, so the controls do not shift one after
        // another. DeferWindowPos may return another handle than the one it was given, hence the
        // assignment at each step.
        HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.size()));
        for (const auto& [control, place] : moves) {
            if (batch)
                batch =
                    DeferWindowPos(batch, control, nullptr, place.left, place.top, place.right - place.left,
                                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (batch) EndDeferWindowPos(batch);
    }
    // 0 stands for an uncut panel. While the log is in front, the 16 pixels become 24 at 144 dpi.
    const int strip = logInFront_ ? Scaled(kSettingsShownAboveLog) : 0;
    const bool settingsMoved = std::any_of(moves.begin(), moves.end(),
                                           [this](const auto& move) { return move.first == settingsPanel; });
    // The region is set when the strip's height changes, and also when the cut panel itself has
    // moved or changed size, because the region's width is taken from the panel. A repeated call
    // with the same size and panel does neither.
    const bool cut = strip != settingsStrip_ || (strip != 0 && settingsMoved);
    if (cut) {
        settingsStrip_ = strip;
        if (strip != 0) {
            RECT area;
            GetClientRect(settingsPanel, &area);
            // The system owns the region once it is set, so it is not deleted here. Its
            // coordinates count from the panel's own top left corner, and without a region, as
            // below, the whole panel shows again.
            SetWindowRgn(settingsPanel, CreateRectRgn(0, 0, area.right, strip), TRUE);
        } else {
            SetWindowRgn(settingsPanel, nullptr, TRUE);
        }
    }
    // Moving or cutting a panel lays bare parts of others, so the window is redrawn with all its
    // children. When nothing moved and the cut is the same, nothing is repainted.
    if (!moves.empty() || cut)
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::InitControls() {
    engine_->logic.InitControls();
}

// Reached by the user's click and also by the click that a restore sends when it changes the box,
// so the field beside it follows in both cases.
void MainWindow::ZoomBoxClicked() {
    InitControls();
}
void MainWindow::EncodingBoxClicked() {
    InitControls();
}
// This box also counts among the output settings, so it runs the follow-up that the folder's text
// and chkNewFolder run, after the enabling rule.
void MainWindow::OutputBoxClicked() {
    InitControls();
    OutputSettingsChanged();
}
void MainWindow::GsDeviceBoxClicked() {
    InitControls();
}

// Puts the entry straight into the list, whereas one from the entry dialog goes through the
// logic's AddTypedEntry.
void MainWindow::AppendEntry(const std::string& entry) {
    engine_->entries.add(entry);
}

void MainWindow::AppendLog(const std::string& line) {
    engine_->log.append(line);
}

bool MainWindow::ProcessesReady() const {
    return engine_->runStep.AllReady();
}

void MainWindow::AddEntryClicked() {
    engine_->logic.AddEntryClicked();
}

void MainWindow::DeleteEntryClicked() {
    engine_->logic.DeleteEntryClicked();
}

void MainWindow::EntryListKeyDown(WPARAM key) {
    engine_->logic.EntryListKeyDown(static_cast<int>(key));
}

void MainWindow::ClearEntriesClicked() {
    engine_->logic.ClearEntriesClicked();
}

// Hands over a way to make the action, not a finished one, so it is built when the logic asks for
// it and takes the tool folder and roles of that moment.
void MainWindow::ConvertClicked() {
    Engine& engine = *engine_;
    engine.logic.PressConvert([&engine] { return engine.action(); });
}

void MainWindow::OpenOutputClicked() {
    engine_->logic.OpenOutputClicked();
}

void MainWindow::OutputSettingsChanged() {
    engine_->logic.OutputSettingsChanged();
}

void MainWindow::OptionsClicked() {
    engine_->logic.OptionsClicked();
}

// Takes the same roles as WM_CLOSE does, so both ways of ending a run work on the same state and
// processes.
void MainWindow::CancelClicked() {
    engine_->logic.CancelClicked(engine_->cancelRoles());
}

void MainWindow::ShowLogClicked() {
    engine_->logic.ShowLogClicked();
}

void MainWindow::HideLogClicked() {
    engine_->logic.HideLogClicked();
}

void MainWindow::HelpClicked() {
    engine_->logic.HelpClicked(ToolFolder);
}

void MainWindow::OpenUrl(const std::string& path) {
    engine_->logic.OpenUrl(path);
}

void MainWindow::BannerClicked() {
    engine_->logic.BannerClicked();
}

// Comes once a second while progressTimer runs, that is from the animation's start() until its
// stop() or the first fill().
void MainWindow::ProgressTimerTick() {
    engine_->logic.ProgressTimerTick();
}

void MainWindow::PollRedirectPipe() {
    if (!RedirProcess) return;
    // Whether the process runs is settled before the call, and the pipe is read later, inside it.
    // A process seen as ended has therefore written all it will write, and a read after that can
    // still fetch its last output. With the order reversed, text written between the two steps
    // could be missed.
    engine_->logic.PollRedirectPipe(qm::IsProcessRunning(*RedirProcess), [this] {
        std::string text;
        qm::ReadPipeText(*RedirProcess, 0, text);
        return text;
    });
}

void MainWindow::FilesDropped(const std::vector<std::string>& paths) {
    engine_->logic.FilesDropped(paths);
}

// Does not return the program's output: lines and the end come back through the callbacks that
// Wire has set on consoleRunner.
void MainWindow::ExecApp(const std::string& commandLine) {
    consoleRunner.Run("", commandLine, "");
}

void MainWindow::RunnerOutputLine(qm::ConsoleRunner&, const std::string& st) {
    engine_->logic.RunnerLine(st);
}

void MainWindow::RunnerErrorLine(qm::ConsoleRunner&, const std::string& st) {
    engine_->logic.RunnerLine(st);
}

void MainWindow::RunnerEnded(qm::ConsoleRunner&) {
    engine_->logic.RunnerEnded();
}

// Lines from consoleCommand join those of consoleRunner in RunnerLine, but its end goes to a
// handler of its own, ConsoleCommandEnded.
void MainWindow::ConsoleCommandLine(qm::ConsoleCommand&, const std::string& NewLine) {
    engine_->logic.RunnerLine(NewLine);
}

void MainWindow::ConsoleCommandEnded(qm::ConsoleCommand&) {
    engine_->logic.ConsoleCommandEnded();
}
