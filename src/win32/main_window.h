#pragma once
// The main window: the list of entries, the main settings, the two conversion buttons, the log and the
// status line; it owns the conversion engine, the process component and the redirecting runner.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "platform/conversion_process.h"
#include "redirect/console_command.h"
#include "redirect/console_runner.h"
#include "redirect/pipe_reader.h"
#include "win32/built_window.h"
#include "win32/form_binding.h"
#include "win32/role_adapters.h"

class AddEntryDialog;
class OptionsDialog;
class InfoDialog;
class WaitWindow;

namespace qm {
class KeyStore;
class SecretStore;
class UiThread;
}  // namespace qm

class MainWindow {
  public:
    // The settings store keeps the window's values in `keys` and the passwords in `secrets`. `toolFolder`
    // is the program's own folder with a trailing separator; empty: found from the program's own file.
    MainWindow(qm::UiThread& ui, std::shared_ptr<qm::KeyStore> keys, std::shared_ptr<qm::SecretStore> secrets,
               std::string toolFolder = {});
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The dialogs are created after the main window; it shows them and reads the options dialog.
    void setDialogs(AddEntryDialog* selectFiles, OptionsDialog* options, InfoDialog* info, WaitWindow* wait);

    qm::BuiltWindow& window() { return *window_; }
    HWND Handle() const { return window_->window(); }
    // Shows the window, restoring its settings, as the message loop's first showing does.
    void Show();

  private:
    std::unique_ptr<qm::BuiltWindow> window_;

  public:
    // Banner band and overlay.
    HWND bannerPanel, bannerPicture, overlayPicture, statusLine, rightStrip, workArea;
    // List area.
    HWND listArea, listPanel, listCaption, entryList, listButtons;
    HWND addEntryButton;      // "&Hinzufügen"
    HWND deleteEntryButton;   // "&Löschen"
    HWND clearEntriesButton;  // "&Alle löschen"
    HWND cancelButton;        // "A&bbrechen"
    HWND convertButton;       // "&Konvertieren"
    HWND listDivider;
    // Settings panel.
    HWND settingsPanel, progress, pagesLabel, edtStart, toPageLabel, edtEnd, chkComplex, chkFrames, chkImages,
        chkHidden, chkSubDirs, chkPdfLinks, chkMerge, chkZoom, edtZoom, chkXML, chkSelected, chkEnc, edtEnc,
        chkGSDevice, edtGSDevice, chkOutPath, edtOutDir, chkNewFolder;
    HWND optionsButton;  // "&Optionen"
    HWND showLogButton, helpButton;
    // Log panel.
    HWND logPanel, logMemo, hideLogButton, openOutputButton;

    std::unique_ptr<qm::WindowTimer> progressTimer;  // progress animation, 1 s
    std::unique_ptr<qm::WindowTimer> pipePollTimer;  // pipe poll, 10 ms, never enabled

    qm::ConversionProcess conversionProcess;
    qm::ConsoleRunner consoleRunner;
    qm::ConsoleCommand consoleCommand;
    qm::TRedirProcess* RedirProcess = nullptr;

    // Conversion texts and the cancel flag.
    qm::ConversionState State;

    // Operations other windows use.
    void AppendEntry(const std::string& entry);
    void AppendLog(const std::string& line);
    // No process component of the conversion waits for a run (the wait dialog hides then).
    bool ProcessesReady() const;
    // Whether the log panel is in front of the settings panel.
    bool LogPanelInFront() const { return logInFront_; }

    void SetUpControls();
    void InitControls();
    void AddEntryClicked();
    void DeleteEntryClicked();
    void ClearEntriesClicked();
    void ConvertClicked();
    void OptionsClicked();
    void CancelClicked();
    void ShowLogClicked();
    void HideLogClicked();
    void OpenOutputClicked();
    void OutputSettingsChanged();
    void HelpClicked();
    void BannerClicked();
    void ZoomBoxClicked();
    void EncodingBoxClicked();
    void OutputBoxClicked();
    void GsDeviceBoxClicked();
    void ProgressTimerTick();
    void PollRedirectPipe();
    // Files dropped onto the window, as paths in the order of the drop.
    void FilesDropped(const std::vector<std::string>& paths);
    void EntryListKeyDown(WPARAM key);
    void OpenUrl(const std::string& path);
    void ExecApp(const std::string& commandLine);
    void RunnerOutputLine(qm::ConsoleRunner& sender, const std::string& st);
    void RunnerErrorLine(qm::ConsoleRunner& sender, const std::string& st);
    void RunnerEnded(qm::ConsoleRunner& sender);
    void ConsoleCommandLine(qm::ConsoleCommand& sender, const std::string& NewLine);
    void ConsoleCommandEnded(qm::ConsoleCommand& sender);

    // The folder of the program's executable with trailing separator; tests may point it elsewhere.
    std::string ToolFolder;

  private:
    void Wire();
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void ShowLogPanel(bool log);
    void PlaceForSize();
    // The log's context menu at that point of the screen.
    void ShowLogMenu(POINT at);
    // Both windows' saves, as the close and the program's end make them.
    void SaveForSessionEnd();
    static LRESULT CALLBACK ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK LogProcedure(HWND log, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);

    struct Engine;
    std::unique_ptr<Engine> engine_;
    AddEntryDialog* addEntryDialog_ = nullptr;
    OptionsDialog* optionsDialog_ = nullptr;
    InfoDialog* infoDialog_ = nullptr;
    WaitWindow* waitWindow_ = nullptr;
    bool logInFront_ = false;
    // Where the placement last put each control (at first, where the window was built with it) and the
    // height of the settings panel's visible strip (0: all of it), so that a new placement moves only what
    // changed: under some systems each move asks the window server several times.
    std::map<std::string_view, RECT> placedRects_;
    int settingsStrip_ = 0;

  public:
    // The per-user key that the settings store keeps the window's values in.
    std::shared_ptr<qm::KeyStore> registryStorage;
    // Last, so that it goes first and makes its destroy-time save while the controls still stand.
    std::unique_ptr<qm::Win32SettingsStore> formStorage;
};
