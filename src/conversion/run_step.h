#pragma once
// The second half of Export for one file: the four-line script in the program's private folder, the
// command interpreter started on it through a process component, the wait while the window keeps handling
// its events, and the clean-up however the run ends. Also the main window's two handlers of the
// component's events.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/profile.h"
#include "conversion/window_roles.h"
#include "platform/conversion_process.h"
#include "platform/ui_thread.h"

namespace qm {

inline constexpr const char* kEndBannerText = "Konvertierung beendet";

// Windows 95, 98 and ME against every other system; POSIX counts as "every other system".
enum class WindowsFamily { Windows9x, NT };

WindowsFamily HostWindowsFamily();

// The script's four lines: the profile's first line, PathLine, GsLibLine, and OptionString, one blank and
// FileArgs; each ended by the profile's line end.
std::string ScriptText(const Profile& profile, const ConversionState& state);

// The folder without a trailing separator, then the separator and the script's file name. The empty
// folder gives the script in the root folder. Runs beside the first (`slot` 1 on) get names of their own:
// "kvxConvert-2.sh", ...
std::string ScriptPath(const Profile& profile, std::string_view folder, std::size_t slot = 0);

// COMSPEC when it is set and not empty, else the profile's default interpreter.
std::string InterpreterPath(const Profile& profile, const std::optional<std::string>& comspec);

// The Windows command line: the interpreter as one quoted argument, then "/d /v:off /s /c" and the
// script's quoted path in a further pair of quotes; on Windows 95, 98 and ME "/E:4096 /c" and the script's
// quoted path.
std::string WindowsCommandLine(WindowsFamily family, std::string_view interpreter,
                               std::string_view scriptPath);

// The POSIX start: argv {interpreter, script}; nothing is parsed on the way.
std::vector<std::string> PosixCommandLine(std::string_view interpreter, std::string_view scriptPath);

// On every system but 95, 98 and ME: output redirected, the window hidden. Never undone.
void ApplyFamilySettings(ConversionProcess& process, WindowsFamily family);

// Removes the folder that DefaultFolderSource made, with the scripts in it; a later run makes it anew.
void RemoveProgramScriptFolder();

// Runs the files' scripts, up to the number of jobs at once (read as each file waits for its turn; 1
// unless told). The first run goes through the window's own process component, each further one at once
// through a component and a script of its own.
class ScriptRunStep : public RunStep {
  public:
    // The folder the scripts go into; throws InOutError when there is none.
    using FolderSource = std::function<std::string()>;
    // The program's environment variable; nullopt when it is not set.
    using VariableReader = std::function<std::optional<std::string>(const std::string&)>;
    // How many runs may go at once (held within 1 to 64).
    using JobCount = std::function<int()>;

    ScriptRunStep(ConversionProcess& process, UiThread& ui, ConvertButtons& buttons,
                  const Profile& profile = HostProfile(), FolderSource folder = DefaultFolderSource(),
                  VariableReader readVariable = DefaultVariableReader(),
                  WindowsFamily family = HostWindowsFamily(), JobCount jobs = {});
    ~ScriptRunStep() override;

    int WaitForFreeRun() override;
    void WaitForOutput(const std::string& output) override;
    // An InOutError (script) or OsError (start) passes out after the clean-up.
    void Run(const ConversionState& state, FileRun run) override;
    void Finish() override;

    void setJobs(JobCount jobs) { jobs_ = std::move(jobs); }

    // Every process component of the step, the window's own first.
    std::vector<ConversionProcess*> Processes() const;
    // No component is waiting for a run.
    bool AllReady() const;
    // Runs going now.
    int Active() const { return active_; }

    static FolderSource DefaultFolderSource();  // the program's own folder in the private runtime folder
    static VariableReader DefaultVariableReader();

  private:
    struct Slot;
    Slot& FreeSlot();
    // `restoreNow`: the buttons turn back at once when no run goes, else when the window next handles
    // its events and still no run goes.
    void EndRun(Slot& slot, bool restoreNow);
    void RestoreButtons();

    UiThread& ui_;
    ConvertButtons& buttons_;
    const Profile& profile_;
    FolderSource folder_;
    VariableReader readVariable_;
    WindowsFamily family_;
    JobCount jobs_;
    std::vector<std::unique_ptr<Slot>> slots_;
    int active_ = 0;
    bool restoreDue_ = false;
    // Lets a posted task find out whether the step still exists.
    std::shared_ptr<ScriptRunStep*> self_ = std::make_shared<ScriptRunStep*>(this);
};

// The three lines that close a run in the log.
void AppendEndBanner(Log& log);

// Each complete line of the conversion process's output becomes one log line.
void ConversionOutputLine(Log& log, const std::string& S);

// The end of the conversion process's run: the Cancel button enabled again, then the end banner.
void ConversionEnded(Log& log, ConvertButtons& buttons);

}  // namespace qm
