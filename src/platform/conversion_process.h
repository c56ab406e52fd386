#pragma once
// The main window's process component: starts the command interpreter on the
// conversion script, hands the interpreter's output to the user-interface thread as lines and reports the
// end of the run there. Standard C++ and the system's calls only; the user-interface thread is reached
// through UiThread, which on POSIX watches the run's pipe and pidfd itself.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_thread.h"

namespace qm {

inline constexpr const char* kProcessRunningText = "Cannot perform this operation when process is running";
inline constexpr const char* kProcessNotRunningText = "Process is not running";

// The component's refusal of an operation in its present run state.
class ProcessStateError : public std::runtime_error {
  public:
    explicit ProcessStateError(const char* text) : std::runtime_error(text) {}
};

// Walks the interpreter's output block by block and cuts it into the reports of OnRead, with the console
// rules for control bytes. One parser serves one run at a time.
class ConsoleOutputParser {
  public:
    using Report = std::function<void(const std::string& line, bool startsOnNewLine)>;
    // A line that is complete: at its line feed, or the last line without one when the output ends.
    using LineDone = std::function<void(const std::string& line)>;

    // Empty line, write position 0, the next report starts a new line.
    void Reset();

    // One block: a report at every line feed and one more at the block's end, with the line as it stands;
    // `done` sees only the complete lines, each once.
    // A UTF-8 character cut by the block's end waits for the next block, so no half character shows.
    void ParseBlock(std::string_view block, const Report& report, const LineDone& done = {});

    // The reader has stopped: bytes still waiting join the line, and a line that is not empty is reported
    // once more, and is complete.
    void Finish(const Report& report, const LineDone& done = {});

  private:
    void Write(char c);
    void Walk(std::string_view bytes, const Report& report, const LineDone& done);

    std::string held_;  // the start of a UTF-8 character that the block's end cut
    std::string line_;
    std::size_t position_ = 0;
    bool startsOnNewLine_ = true;
};

enum ConsoleOption { coOwnerData, coRedirect };

enum ShowWindowMode { swNormal, swHide };

// How the started process's window shows. POSIX has no console window: both values are kept as set and
// have no effect here.
struct ProcessStartupInfo {
    ShowWindowMode ShowWindow = swNormal;
    bool DefaultWindowState = true;  // true: the system's default state, ShowWindow ignored
};

enum ProcessPriority { ppIdle, ppNormal, ppHigh, ppRealTime };
enum CreationFlag {
    cfDefaultErrorMode,
    cfNewConsole,
    cfNewProcGroup,
    cfSeparateWdm,
    cfSharedWdm,
    cfSuspended,
    cfUnicode,
    cfDetached
};

enum class ProcessState { ready, running, waiting };

class ConversionProcess {
  public:
    using ReadEvent =
        std::function<void(ConversionProcess& sender, const std::string& S, bool StartsOnNewLine)>;
    using LineEvent = std::function<void(ConversionProcess& sender, const std::string& line)>;
    using TerminateEvent = std::function<void(ConversionProcess& sender, int ExitCode)>;

    // `ui` must outlive the component: the component's threads post to it.
    explicit ConversionProcess(UiThread& ui);
    // A process still in progress is left running (never ended by force) and no event follows.
    ~ConversionProcess();
    ConversionProcess(const ConversionProcess&) = delete;
    ConversionProcess& operator=(const ConversionProcess&) = delete;

    // Settable while the component is ready.
    // POSIX: the program and its arguments: argv[0] names the program unless ApplicationName is set; a
    // name without '/' is looked up in the program's PATH. Passed to the process start as it is.
    // Windows: the items, joined by blanks, are the command line as it stands (each quoted by the caller).
    std::vector<std::string> CommandLine;
    std::string ApplicationName;   // replaces the program to run, not argv[0]
    std::string CurrentDirectory;  // empty: the program's own
    // Entries NAME=value. When there are any they are the process's whole environment, else it inherits
    // the program's own.
    std::vector<std::string> Environment;
    // Entries added to the environment of every start: after Environment's, or after the program's own
    // environment when Environment is empty.
    std::vector<std::string> AddedEnvironment;
    std::set<ConsoleOption> ConsoleOptions{coOwnerData};
    ProcessStartupInfo StartupInfo;
    // Set as a caller may expect them; a POSIX child always starts at normal priority with no extra flags.
    ProcessPriority Priority = ppNormal;
    std::set<CreationFlag> CreationFlags;
    ReadEvent OnRead;
    // Each complete line of the output once, after the OnRead that completed it: at its line feed, or, for
    // a last line without one, when the run ends.
    LineEvent OnLine;
    TerminateEvent OnTerminate;

    bool WaitForTerminate() const { return waitForTerminate_; }
    // Refused while waiting; otherwise taken, and the component is ready afterwards (a process started
    // without waiting is no longer followed).
    void SetWaitForTerminate(bool value);

    // Starts the process; refused while waiting. With coRedirect the process's standard output and error
    // go into one pipe that is read for OnRead, and its standard input is a pipe that stays open; without
    // it the process shares the program's standard streams. Waiting afterwards with coRedirect or
    // WaitForTerminate, else running. Throws OsError when the process cannot be started (and stays ready).
    void Run();

    ProcessState State() const { return state_; }

    // Asks the started process to end: SIGTERM to it alone, through its pidfd; no wait, never more force.
    // Refused when ready ("Process is not running").
    void CloseRequest();

    // The started process's id while one is followed, else -1.
    pid_t ProcessId() const;

    // Within OnTerminate: the run's process was ended by the signal of a CloseRequest, so its exit code
    // says nothing of what the programs it started did.
    bool EndedOnCloseRequest() const { return endedOnCloseRequest_; }

  private:
    struct RunData;
    class Reader;
    // On the user-interface thread: the next queued block of a watcher thread's run, and its end.
    static void Pump(const std::shared_ptr<RunData>& run);
    // On the user-interface thread: a block of the run's output for the handlers, and the run's end once
    // its output and its process have both ended.
    static void Deliver(RunData& run, std::string_view block);
    static void End(const std::shared_ptr<RunData>& run);
    void FinishRun(const std::shared_ptr<RunData>& run);
    void Forget();
    void Report(const std::string& line, bool startsOnNewLine);
    void ReportLine(const std::string& line);

    UiThread& ui_;
    bool waitForTerminate_ = true;
    bool endedOnCloseRequest_ = false;
    ProcessState state_ = ProcessState::ready;
    std::shared_ptr<RunData> current_;
    // Runs no longer followed (started without waiting, then replaced); they end quietly.
    std::vector<std::shared_ptr<RunData>> forgotten_;
    ConsoleOutputParser parser_;
    // Starts the runs and watches them: per system, with the first run and kept for the next ones.
    std::unique_ptr<Reader> reader_;
};

}  // namespace qm
