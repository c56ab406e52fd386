#pragma once
// The redirecting console runner: runs one console program at a time with its standard streams in pipes,
// keeps the user-interface thread serving its events while the program runs, and reports the program's
// output line by line. Two worker threads per run feed the program's input and drain its output.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_thread.h"
#include "redirect/pipe_reader.h"

namespace qm {

class ConsoleRunner;
struct RedirectRun;

// A completed line of a stream, without its line end.
using TextEvent = std::function<void(ConsoleRunner& sender, const std::string& st)>;
using RunnerEvent = std::function<void(ConsoleRunner& sender)>;

// One stream of a run as the line splitter sees it.
struct TextStream {
    std::string bytes;             // every byte read from the stream during the run
    std::size_t readPosition = 0;  // how far the splitter has consumed `bytes`
    std::string partialLine;       // the characters received since the last line end
    std::vector<std::string> lines;
};

// How the system ends a line: a child's output line ends at this byte, and the runner ends each line it
// writes to a child's input with `kInputLineEnd`.
#ifdef _WIN32
inline constexpr char kOutputLineEnd = '\r';
inline constexpr std::string_view kInputLineEnd = "\r\n";
#else
inline constexpr char kOutputLineEnd = '\n';
inline constexpr std::string_view kInputLineEnd = "\n";
#endif

// Consumes the bytes after the read position: kOutputLineEnd ends a line (appended to `lines`, then
// reported), every other byte below 0x20 (the CR before an LF on POSIX, the LF after a CR on Windows, a
// tab) is dropped, bytes from 0x20 up join the partial line unchanged. `report` may be empty; when it
// returns false the splitting stops at once (the position stays after that line end).
void SplitStream(TextStream& stream, const std::function<bool(const std::string& line)>& report);

// Writes each line with kInputLineEnd to `inputPipe`, or only the part before a 0x1A (Ctrl-Z), which marks
// the end of input; later lines are still written. Empties `lines` and reports whether a marker was met. A
// reader that has gone (EPIPE; ERROR_NO_DATA on Windows) is ignored; any other failed write throws OsError.
bool WriteInputLines(PipeEnd inputPipe, std::vector<std::string>& lines);

class ConsoleRunner {
  public:
    // `ui` is the user-interface thread this runner lives on; it must outlive the runner. The worker
    // threads of a run never touch it once the run is released (next run or destruction).
    explicit ConsoleRunner(UiThread& ui);
    // Releases the last run. Not while a run is in progress (`Run` is still on the stack then).
    ~ConsoleRunner();
    ConsoleRunner(const ConsoleRunner&) = delete;
    ConsoleRunner& operator=(const ConsoleRunner&) = delete;

    // The child's whole environment, NAME=value per entry; empty gives the child no variables at all.
    std::vector<std::string> Environment;
    TextEvent OnOutputText;   // once for every completed line of the output stream
    TextEvent OnErrorText;    // the same for the error stream (which nothing writes: see Run)
    RunnerEvent OnTerminate;  // once at the end of every run that has started a child

    // On the user-interface thread: runs the program to its end, serving the thread's events meanwhile.
    // On Windows `commandLine` goes to CreateProcess as it stands, and an empty `applicationName` lets its
    // first item name the program. On POSIX it is split into argv like the shell's words
    // (SplitCommandLine), a non-empty `applicationName` replaces the program to start but not argv[0], and
    // a program without '/' is looked up in PATH. An empty `currentDirectory` keeps the program's own.
    // Standard error shares the output pipe; the child has no console window (POSIX: no controlling
    // terminal). Returns at once, doing nothing, while a run is in progress. Throws OsError when the
    // program cannot be started (no OnTerminate then, and the runner stays usable) or its exit code cannot
    // be read (after OnTerminate).
    void Run(const std::string& applicationName, const std::string& commandLine,
             const std::string& currentDirectory);

    // Cuts the bytes that arrived since the last call into lines and raises OnOutputText, then
    // OnErrorText, for each. Called on the user-interface thread for every chunk the output thread reads.
    void SplitLines();

    // Queues lines for the child's standard input (written by the input thread of the run in progress,
    // or of the next run). User-interface thread.
    void AddInputLines(const std::vector<std::string>& lines);

    // The state of the last run, kept until the next run is set up. User-interface thread.
    bool Running() const { return running_; }
    std::uint32_t ExitCode() const { return exitCode_; }
    const TextStream& Output() const;
    const TextStream& Error() const;
    // Whether the last run's output pipe has ended and every chunk before its end has been split.
    bool OutputEnded() const;
    std::vector<std::string> InputLines() const;
    // Whether the runner still holds its writing end of the child's input pipe (closed after a Ctrl-Z).
    bool InputPipeOpen() const;

  private:
    friend class TStdIOOutputThread;

    void Release();
    std::uint32_t WaitForChild(const std::shared_ptr<RedirectRun>& run);
    void EndStep(RedirectRun& run);
    static void Deliver(const std::shared_ptr<RedirectRun>& run, std::string chunk);

    UiThread& ui_;
    std::shared_ptr<RedirectRun> run_;       // the last run set up; its threads share it
    std::vector<std::string> pendingInput_;  // lines queued while no run is in progress
    std::uint32_t exitCode_ = 0;
    bool running_ = false;
};

// Feeds the child's standard input from the run's input lines whenever lines are added, until the child
// ends, a Ctrl-Z has been written or the run is released. Frees itself; nobody waits for it.
class TStdIOInputThread {
  public:
    static void Start(std::shared_ptr<RedirectRun> run);  // throws std::system_error

  private:
    explicit TStdIOInputThread(std::shared_ptr<RedirectRun> run) : run_(std::move(run)) {}
    void Execute();
    std::shared_ptr<RedirectRun> run_;
};

// Drains the output pipe in chunks of at most 1024 bytes and hands each to the user-interface thread,
// waiting until it has been split into lines; ends with the pipe, when the run is released or when the
// user-interface thread is gone. Frees itself; nobody waits for it.
class TStdIOOutputThread {
  public:
    static void Start(std::shared_ptr<RedirectRun> run);  // throws std::system_error

  private:
    explicit TStdIOOutputThread(std::shared_ptr<RedirectRun> run) : run_(std::move(run)) {}
    void Execute();
    std::shared_ptr<RedirectRun> run_;
};

// The system's side of a run, under the logic both systems share (console_runner.cpp);
// console_runner_posix.cpp and console_runner_win.cpp define it. Not for callers.
struct RunHandles;  // the child, the runner's pipe ends and the events the run's threads wait on

// Makes the run's pipes and events and starts the child, its standard input from the input pipe and its
// standard output and error both into the output pipe; afterwards only the child holds the child's ends.
// Throws OsError.
std::shared_ptr<RunHandles> StartRedirectedChild(const std::string& applicationName,
                                                 const std::string& commandLine,
                                                 const std::string& currentDirectory,
                                                 const std::vector<std::string>& environment);
// The run is released: WaitForInput and ReadChildOutput return (AwaitExitCode still waits for the end).
void SignalReleased(RunHandles& run);
// Input lines have been added.
void SignalInput(RunHandles& run);
// Blocks until input is signalled (true), or the child has ended, the run is released or the wait failed.
bool WaitForInput(RunHandles& run);
// Blocks until the child has ended; its exit code (POSIX: 128 + the signal that killed it). Throws OsError.
std::uint32_t AwaitExitCode(RunHandles& run);
// Blocks until the output pipe delivers: the bytes read, at most `size`; 0 at the pipe's end (or when the
// read fails); -1 once the run is released (or when the wait fails).
long ReadChildOutput(RunHandles& run, char* buffer, std::size_t size);
// The runner's writing end of the input pipe (kNoPipeEnd once closed), and its close.
PipeEnd ChildInput(RunHandles& run);
void CloseChildInput(RunHandles& run);
// Writes all of `text` to a child's input; a reader that has gone is ignored. Throws OsError.
void WriteToChild(PipeEnd pipe, std::string_view text);

}  // namespace qm
