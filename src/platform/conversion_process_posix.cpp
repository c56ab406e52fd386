#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include "platform/conversion_process_run.h"
#include "platform/os_error.h"
#include "platform/process.h"

namespace qm {

struct OsRun {
    Child child;
    Fd input;  // our end of the process's standard input, open until the run ends
};

ConversionProcess::RunData::RunData() = default;
ConversionProcess::RunData::~RunData() = default;

// Watches every run of its component: reads their output pipes into their queues and notices their
// processes' ends through their pidfds (or the stand-ins where the system has none). Sleeps in poll between
// events.
struct ConversionProcess::Reader::State {
    struct Watched {
        std::shared_ptr<RunData> run;
        Fd output;
        int pidfd;
        bool readerDone;
        bool processDone;
    };

    State() {
        wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!wake) ThrowLastOsError("eventfd");
        thread = std::thread(&State::Loop, this);
    }

    void Wake() { ::eventfd_write(wake.get(), 1); }

    // `output` is invalid when the run has no output to read.
    void Watch(std::shared_ptr<RunData> run, Fd output, int pidfd) {
        {
            std::lock_guard lock(mutex);
            const bool noOutput = !output;
            incoming.push_back(Watched{std::move(run), std::move(output), pidfd, noOutput, false});
        }
        Wake();
    }

    void Loop();
    void Read(Watched& w);

    Fd wake;
    std::mutex mutex;
    std::vector<Watched> incoming;
    bool stop = false;
    std::thread thread;
};

ConversionProcess::Reader::Reader() : state_(std::make_unique<State>()) {}

ConversionProcess::Reader::~Reader() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->Wake();
    state_->thread.join();
}

void ConversionProcess::Reader::Resume(RunData&) {
    state_->Wake();
}

void ConversionProcess::Reader::Start(const std::shared_ptr<RunData>& run,
                                      const ConversionProcess& settings) {
    SpawnRequest request;
    request.argv = settings.CommandLine;
    request.program = settings.ApplicationName;
    request.environment = StartEnvironment(settings);
    request.currentDirectory = settings.CurrentDirectory;
    Pipe output, input;
    if (run->reportsOutput) {
        output = MakePipe();
        input = MakePipe();
        request.stdinFd = input.read.get();
        request.stdoutFd = output.write.get();
        request.stderrFd = output.write.get();
    }
    auto os = std::make_unique<OsRun>();
    os->child = Spawn(request);
    // Only the process holds these ends now, so the reader sees the end of output when it (and whatever
    // it started) has closed them.
    output.write.reset();
    input.read.reset();
    os->input = std::move(input.write);
    const int pidfd = os->child.pidfd.get();
    run->os = std::move(os);
    state_->Watch(run, std::move(output.read), pidfd);
}

void ConversionProcess::Reader::State::Loop() {
    std::vector<Watched> runs;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign(1, pollfd{wake.get(), POLLIN, 0});
        for (Watched& w : runs) {
            bool paused = false;
            if (!w.readerDone) {
                std::lock_guard lock(w.run->mutex);
                paused = w.run->readerPaused = w.run->queued.size() >= kOutputQueueLimit;
            }
            fds.push_back(pollfd{w.readerDone || paused ? -1 : w.output.get(), POLLIN, 0});
            fds.push_back(pollfd{w.processDone ? -1 : w.pidfd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // Cannot watch any more: each run ends when its process does.
            for (Watched& w : runs) {
                pollfd end{w.pidfd, POLLIN, 0};
                while (!w.processDone && ::poll(&end, 1, -1) < 0 && errno == EINTR) {
                }
                w.run->Update([&w] { w.run->readerStopped = w.run->processEnded = true; });
            }
            runs.clear();
            continue;
        }
        if (fds[0].revents != 0) {
            eventfd_t ignored;
            ::eventfd_read(wake.get(), &ignored);
            std::lock_guard lock(mutex);
            if (stop) return;
            for (Watched& w : incoming) runs.push_back(std::move(w));
            incoming.clear();
        }
        for (std::size_t i = 0; i < runs.size() && 1 + 2 * i + 1 < fds.size(); ++i) {
            Watched& w = runs[i];
            if (fds[1 + 2 * i + 1].revents != 0 && !w.processDone) {
                w.processDone = true;
                w.run->Update([&w] { w.run->processEnded = true; });
            }
            if (fds[1 + 2 * i].revents != 0) Read(w);
        }
        std::erase_if(runs, [](const Watched& w) { return w.readerDone && w.processDone; });
    }
}

void ConversionProcess::Reader::State::Read(Watched& w) {
    char buffer[kOutputBlockSize];
    ssize_t got = ::read(w.output.get(), buffer, sizeof buffer);
    if (got > 0) {
        w.run->Update([&] { w.run->queued.append(buffer, static_cast<std::size_t>(got)); });
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        w.readerDone = true;
        w.output.reset();
        w.run->Update([&w] { w.run->readerStopped = true; });
    }
}

pid_t OsProcessId(const OsRun& run) {
    return run.child.pid;
}

void OsCloseRequest(OsRun& run) {
    // False when the process has ended already; the request asks, it does not insist.
    SignalChild(run.child, SIGTERM);
}

int OsReap(OsRun& run) {
    run.input.reset();
    return Reap(run.child);
}

bool OsEndedOnCloseRequest(const OsRun& run, int) {
    // The signal itself, not the code 143 that a converter may also exit with.
    return run.child.endSignal == SIGTERM;
}

void OsLetGo(OsRun& run) {
    // A process that has ended is reaped; one still going is left to run, and is reaped by whoever
    // inherits it.
    int status;
    if (run.child.pid > 0 && ::waitpid(run.child.pid, &status, WNOHANG) == run.child.pid) run.child.pid = -1;
}

}  // namespace qm
