#pragma once
// The second half of Export for one file: the four-line script in the user's private folder, the command
// interpreter started on it through the main window's process component, the wait for the run's end while
// the window keeps handling its events, and the clean-up however the step is left. Also the main window's
// two handlers of the component's events.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/profile.h"
#include "conversion/window_roles.h"
#include "platform/JvCreateProcess.h"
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
// folder gives the script in the root folder.
std::string ScriptPath(const Profile& profile, std::string_view folder);

// COMSPEC when it is set and not empty, else the profile's default interpreter.
std::string InterpreterPath(const Profile& profile, const std::optional<std::string>& comspec);

// The Windows command line: the interpreter and the script each as one quoted argument, with "/c"
// between them, or "/E:4096 /c" on Windows 95, 98 and ME.
std::string WindowsCommandLine(WindowsFamily family, std::string_view interpreter,
                               std::string_view scriptPath);

// The POSIX start: argv {interpreter, script}; nothing is parsed on the way.
std::vector<std::string> PosixCommandLine(std::string_view interpreter, std::string_view scriptPath);

// On every system but 95, 98 and ME: output redirected, the window hidden. Never undone.
void ApplyFamilySettings(TJvCreateProcess& process, WindowsFamily family);

class ScriptRunStep : public RunStep {
  public:
    // The folder the script goes into; throws InOutError when there is none.
    using FolderSource = std::function<std::string()>;
    // The program's environment variable; nullopt when it is not set.
    using VariableReader = std::function<std::optional<std::string>(const std::string&)>;

    ScriptRunStep(TJvCreateProcess& process, UiThread& ui, ConvertButtons& buttons,
                  const Profile& profile = HostProfile(), FolderSource folder = DefaultFolderSource(),
                  VariableReader readVariable = DefaultVariableReader(),
                  WindowsFamily family = HostWindowsFamily());

    // Writes the script, runs it and waits until the run has ended; the script is gone when this returns.
    // An InOutError (script) or OsError (start) passes out after the clean-up.
    void Run(const ConversionState& state) override;

    static FolderSource DefaultFolderSource();  // the user's private runtime folder
    static VariableReader DefaultVariableReader();

  private:
    void CleanUp(const std::string& scriptPath);

    TJvCreateProcess& process_;
    UiThread& ui_;
    ConvertButtons& buttons_;
    const Profile& profile_;
    FolderSource folder_;
    VariableReader readVariable_;
    WindowsFamily family_;
};

// OnRead of JvCreateProcess1: every report is a new log line, whatever StartsOnNewLine says.
// The three lines that close a run in the log.
void AppendEndBanner(Log& log);

void JvCreateProcess1Read(Log& log, const std::string& S, bool StartsOnNewLine);

// OnTerminate of JvCreateProcess1: the Cancel button enabled again, then the end banner. ExitCode is not
// used.
void JvCreateProcess1Terminate(Log& log, ConvertButtons& buttons, int ExitCode);

// Sets the component's OnRead and OnTerminate to the two handlers above.
void ConnectProcessEvents(TJvCreateProcess& process, Log& log, ConvertButtons& buttons);

}  // namespace qm
