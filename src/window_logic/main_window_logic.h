#pragma once
// What the main window does, apart from its toolkit: the dependent-field rule, the drop rule, deleting and
// clearing entries, the Convert press and the close that may wait for it, "&Hilfe", the timers' ticks and
// the redirecting runner's reports. The windows turn their events into calls of these handlers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/cancel.h"
#include "conversion/convert_action.h"
#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm {

inline constexpr const char* kDropRefused = "Fehler:Drop Dateien bitte nur *.PDF.";
inline constexpr const char* kRedirectEnded = "Konvertieren beendet....";
// The key code of the Delete key, as Windows numbers it; the windows translate their own to it.
inline constexpr int kVkDelete = 0x2E;
// The log's context menu, below the edit commands, and its file.
inline constexpr char kSaveLogCaption[] = "Log speichern…";
inline constexpr char kClearLogCaption[] = "Log leeren";
inline constexpr char kLogFileName[] = "Quillmere-Log.txt";
inline constexpr char kLogSaved[] = "Log gespeichert: ";
inline constexpr char kLogNotSaved[] = "Das Log wurde nicht gespeichert. ";

// The main window's controls that its rules read and change.
struct MainWindowControls {
    EditableEntryList& entryList;
    Log& logMemo;
    StatusLine& statusLine;
    ConvertButtons& buttons;
    ProgressBar& progress;
    Timer& pipePollTimer;  // the pipe poll
    CheckBox& chkZoom;
    TextField& edtZoom;
    CheckBox& chkEnc;
    TextField& edtEnc;
    CheckBox& chkOutPath;
    TextField& edtOutDir;
    CheckBox& chkGSDevice;
    TextField& edtGSDevice;
    CheckBox& chkNewFolder;
    CheckBox& chkSubDirs;
    Shown& openOutputButton;  // "Ausgabe öffnen"
    LogContents& logContents;
};

enum class MainWindowDialog { SelectFiles, Options, Info };

// What only the toolkit can do for the main window.
class MainWindowActions {
  public:
    virtual ~MainWindowActions() = default;
    virtual void ShowDialog(MainWindowDialog dialog) = 0;
    // Brings the log panel to the front, or the settings panel.
    virtual void ShowLogPanel(bool log) = 0;
    // Opens a document with the desktop's program for it.
    virtual void OpenDocument(const std::string& path) = 0;
    // Runs `handler`; an error that escapes it is shown in the default error report, and the program goes on.
    virtual void RunReportingErrors(const std::function<void()>& handler) = 0;
    // The settings store's save at an allowed close.
    virtual void SaveSettings() = 0;
    virtual void HideWindow() = 0;
    // Ends the program's event loop.
    virtual void EndProgram() = 0;
    // The save picker for the log: starts in the folder with the name filled in, the types kTextFilesType
    // then "Alle Dateien", and asks before it replaces a file. Nothing when the user cancels.
    virtual std::optional<std::string> PickLogFile(const std::string& startFolder,
                                                   const std::string& fileName) = 0;
};

// The entries that dropped paths give, in the order of the drop: a folder its "*pdf" mask, a PDF itself.
// `refused` when a path was neither; the paths before it still count, those after it do not.
struct DroppedEntries {
    std::vector<std::string> entries;
    bool refused = false;
};
DroppedEntries EntriesForDrop(const std::vector<std::string>& paths);

class MainWindowLogic {
  public:
    MainWindowLogic(MainWindowControls controls, MainWindowActions& actions);

    // The dependent-field rule, also behind every chk…Click: each field enabled and in its own colour only
    // while its box is checked; "Neuer Ordner für jede Datei" only with "Ausgabe in".
    void InitControls();

    void FilesDropped(const std::vector<std::string>& paths);
    void AddEntryClicked();  // "&Hinzufügen"
    // An entry the add-entry dialog accepted: appended unless the list holds it; a warning in the status
    // line when it names no PDF now.
    void AddTypedEntry(const std::string& entry);
    void DeleteEntryClicked();  // "&Löschen": the selected entry
    void EntryListKeyDown(int key);
    void ClearEntriesClicked();  // "&Alle löschen"
    void OptionsClicked();       // "&Optionen"
    void ShowLogClicked();
    void HideLogClicked();
    void BannerClicked();
    // "&Hilfe": the manual beside the program.
    void HelpClicked(const std::string& toolFolder);
    // Opens a document with the desktop's program; a missing file is passed over in silence, as the
    // shell's failure would be.
    void OpenUrl(const std::string& path);
    void ProgressTimerTick();

    // "&Konvertieren": `press` runs the Convert action; `outputToOpen` then tells where the output of the
    // file converted last went (ConvertAction::OutputToOpen). A close that came during the press ends the
    // program once it has returned, after the settings are saved again.
    void ConvertClicked(const std::function<void()>& press,
                        const std::function<std::optional<std::string>()>& outputToOpen = {});
    // The same with the Convert action that `makeAction` makes for this press.
    void PressConvert(const std::function<ConvertAction()>& makeAction);
    // "Ausgabe öffnen", shown after a press that converted a file: that output's folder in the file manager.
    void OpenOutputClicked();
    // "Ausgabe in", its folder or "Neuer Ordner für jede Datei" changed: the last press's output is no
    // longer where these say.
    void OutputSettingsChanged();

    // The log's context menu: "Log speichern…" writes its text to the file picked, as UTF-8 with the
    // system's line ends; the picker starts in the folder saved to last while the program runs, else the
    // documents folder. "Log leeren" empties it.
    void SaveLogClicked();
    void ClearLogClicked();

    // "A&bbrechen": the cancel of a running press; while no press runs it changes nothing.
    void CancelClicked(const CancelRoles& roles);

    // The window's close event, after the settings store's save. True: the close goes ahead now; false: the
    // window stays, with its status text, until the running press returns.
    bool CloseRequested(const CancelRoles& roles);
    // The window was hidden; `byProgram`: not by the window system (a minimise).
    void FormHidden(bool byProgram);
    bool closing() const { return closing_; }

    // The redirecting runner's and the console command's reports.
    void RunnerLine(const std::string& st);
    void RunnerEnded();
    void ConsoleCommandEnded();
    // The pipe poll: `running` whether the runner's process still runs, `read` what its pipe holds.
    void PollRedirectPipe(bool running, const std::function<std::string()>& read);

  private:
    MainWindowControls c_;
    MainWindowActions& actions_;
    CloseAfterPress closeAfterPress_;
    bool closing_ = false;  // the close was asked for; the program ends when the running press returns
    std::string outputToOpen_;
    std::string logFolder_;  // saved to last; not kept
};

}  // namespace qm
