#pragma once
// Inside the process component: the record of one run that its watcher threads (Windows) and the
// user-interface thread share, and what each system provides for it. Only the component's own sources
// include this.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/conversion_process.h"

namespace qm {

// The system's side of one started process (its handles, its pipes); defined per system.
struct OsRun;

// One started process, shared by the watcher and the user-interface thread. Tasks posted to the
// user-interface thread keep it alive; the watcher lets go of it when it has seen both ends.
struct ConversionProcess::RunData : std::enable_shared_from_this<RunData> {
    // Per system: OsRun is complete only there.
    RunData();
    ~RunData();

    UiThread* ui = nullptr;

    // Shared with the watcher thread; on POSIX the user-interface thread watches and reads itself, and
    // only the two ends are used.
    std::mutex mutex;
    std::string queued;         // output read and not yet taken
    bool pumpPosted = false;    // a Pump task is on its way
    bool readerPaused = false;  // the queue is full; the reader waits until Resume
    bool readerStopped = false;
    bool processEnded = false;

    // User-interface thread only.
    ConversionProcess* owner = nullptr;  // null once the component is gone
    bool forgotten = false;              // no longer followed: ended quietly
    bool reportsOutput = false;
    bool finished = false;
    bool closeRequested = false;
    std::unique_ptr<OsRun> os;

    // From the watcher: `change` under the lock, then a Pump unless one is on its way or it would find
    // nothing to do. The end of the output and the end of the process come in either order; only the
    // second of them needs the user-interface thread, so a run's end wakes it once.
    template <typename Change>
    void Update(Change change) {
        bool post = false;
        {
            std::lock_guard lock(mutex);
            change();
            if (!pumpPosted && (!queued.empty() || (readerStopped && processEnded))) pumpPosted = post = true;
        }
        if (post) ui->post([run = shared_from_this()] { Pump(run); });
    }
};

// Output the reader may queue before it waits for the user-interface thread; the converter then blocks
// on its full pipe instead of the program growing without bound.
inline constexpr std::size_t kOutputQueueLimit = 64 * 1024;
inline constexpr std::size_t kOutputBlockSize = 1024;

// Starts the processes of one component and watches them: reads their output into their queues and
// notices their ends. Per system.
class ConversionProcess::Reader {
  public:
    Reader();
    // Stops watching; the processes still going are left running.
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Starts the process as the component's settings say and watches it; `run->reportsOutput` tells
    // whether its output is redirected. Throws OsError when it cannot be started.
    void Start(const std::shared_ptr<RunData>& run, const ConversionProcess& settings);
    // The user-interface thread has taken queued output: a paused reader may go on.
    void Resume(RunData& run);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The environment a start gets, as Environment and AddedEnvironment say; nullopt: the program's own.
std::optional<std::vector<std::string>> StartEnvironment(const ConversionProcess& settings);

// Per system, on the user-interface thread.
pid_t OsProcessId(const OsRun& run);
// Asks the process to end; never waits, never forces.
void OsCloseRequest(OsRun& run);
// The process's exit code once it has ended; its handles are let go. Throws OsError.
int OsReap(OsRun& run);
// The close request itself ended the process (after OsReap), not an exit of the process's own.
bool OsEndedOnCloseRequest(const OsRun& run, int exitCode);
// The component is gone: a process that has ended is let go of, one still going is left running.
void OsLetGo(OsRun& run);

}  // namespace qm
