#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include "platform/conversion_process_run.h"
#include "platform/os_error.h"
#include "platform/win_process.h"

namespace qm {

struct OsRun {
    Handle process;
    DWORD id = 0;
    Handle input;  // our end of the process's standard input, open until the run ends
};

ConversionProcess::RunData::RunData() = default;
ConversionProcess::RunData::~RunData() = default;

// A watcher per run: it reads the output pipe into the run's queue, then waits for the process's end. All
// of them give up when the component goes. The watchers' threads stay for the component's next runs:
// starting a thread per run would cost more than the run's own bookkeeping, most of all under Wine.
struct ConversionProcess::Reader::State {
    State() : stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (!stop) ThrowLastOsError("CreateEvent");
    }

    struct Job {
        std::shared_ptr<RunData> run;
        Handle output;
        HANDLE process;
    };

    void Watch(const std::shared_ptr<RunData>& run, Handle output, HANDLE process);
    // Waits while the run's queue is full; false when the component goes meanwhile.
    bool WaitForRoom(RunData& run);
    // Hands the run to an idle thread, or to a new one when none is idle.
    void Post(Job job);
    void Loop();

    Handle stop;  // set when the component goes
    std::mutex mutex;
    std::condition_variable room;
    std::condition_variable work;
    bool stopping = false;
    std::deque<Job> jobs;
    std::size_t idle = 0;  // threads waiting for a job, counted from their start
    std::vector<std::thread> threads;
};

void ConversionProcess::Reader::State::Post(Job job) {
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
    if (idle < jobs.size()) {
        ++idle;
        threads.emplace_back(&State::Loop, this);
    }
    work.notify_one();
}

void ConversionProcess::Reader::State::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        work.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        --idle;
        lock.unlock();
        Watch(job.run, std::move(job.output), job.process);
        job.run.reset();
        lock.lock();
        ++idle;
    }
}

bool ConversionProcess::Reader::State::WaitForRoom(RunData& run) {
    {
        std::lock_guard lock(run.mutex);
        if (run.queued.size() < kOutputQueueLimit) return true;
        run.readerPaused = true;
    }
    std::unique_lock lock(mutex);
    room.wait(lock, [&] {
        std::lock_guard runLock(run.mutex);
        return stopping || !run.readerPaused;
    });
    return !stopping;
}

void ConversionProcess::Reader::State::Watch(const std::shared_ptr<RunData>& run, Handle output,
                                             HANDLE process) {
    if (output) {
        char buffer[kOutputBlockSize];
        for (;;) {
            if (!WaitForRoom(*run)) return;
            const long got = ReadBlock(output.get(), stop.get(), buffer, sizeof buffer);
            if (got < 0) return;  // the component goes
            if (got == 0) break;
            run->Update([&] { run->queued.append(buffer, static_cast<std::size_t>(got)); });
        }
        output.reset();
        run->Update([&] { run->readerStopped = true; });
    }
    const HANDLE waits[] = {process, stop.get()};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return;
    run->Update([&] { run->processEnded = true; });
}

ConversionProcess::Reader::Reader() : state_(std::make_unique<State>()) {}

ConversionProcess::Reader::~Reader() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    ::SetEvent(state_->stop.get());
    state_->room.notify_all();
    state_->work.notify_all();
    for (std::thread& thread : state_->threads) thread.join();
}

void ConversionProcess::Reader::Resume(RunData&) {
    // The pump has cleared the run's pause under its lock; the watcher looks again.
    std::lock_guard lock(state_->mutex);
    state_->room.notify_all();
}

void ConversionProcess::Reader::Start(const std::shared_ptr<RunData>& run,
                                      const ConversionProcess& settings) {
    StartRequest request;
    // The items are the command line's own parts, quoted by whoever set them.
    for (const std::string& item : settings.CommandLine) {
        if (!request.commandLine.empty()) request.commandLine += ' ';
        request.commandLine += item;
    }
    request.applicationName = settings.ApplicationName;
    request.environment = StartEnvironment(settings);
    request.currentDirectory = settings.CurrentDirectory;
    // A hidden interpreter is a console program without a console window.
    request.hideWindow =
        !settings.StartupInfo.DefaultWindowState && settings.StartupInfo.ShowWindow == swHide;
    request.noWindow = request.hideWindow;
    ChildPipe output, input;
    if (run->reportsOutput) {
        output = MakeChildPipe(true);
        input = MakeChildPipe(false);
        request.stdIn = input.childs.get();
        request.stdOut = output.childs.get();
        request.stdErr = output.childs.get();
    }
    StartedProcess started = StartProcess(request);
    // Only the process holds these ends now, so the reader sees the end of output when it (and whatever
    // it started) has closed them.
    output.childs.reset();
    input.childs.reset();

    auto os = std::make_unique<OsRun>();
    os->process = std::move(started.process);
    os->id = started.id;
    os->input = std::move(input.ours);
    const HANDLE process = os->process.get();
    run->os = std::move(os);

    state_->Post(State::Job{run, std::move(output.ours), process});
}

pid_t OsProcessId(const OsRun& run) {
    return static_cast<pid_t>(run.id);
}

void OsCloseRequest(OsRun& run) {
    // A console interpreter owns no window: the request then reaches nobody, and the run goes to its end.
    PostQuitToWindowsOf(run.id);
}

int OsReap(OsRun& run) {
    run.input.reset();
    const DWORD code = ExitCodeOf(run.process.get());
    run.process.reset();
    return static_cast<int>(code);
}

bool OsEndedOnCloseRequest(const OsRun&, int) {
    // A process that quits on the request ends with an exit code of its own choosing.
    return false;
}

void OsLetGo(OsRun&) {
    // The handles close with the run; the process, if still going, goes on.
}

}  // namespace qm
