#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/conversion_process_run.h"
#include "platform/os_error.h"
#include "platform/process.h"

namespace qm {

struct OsRun {
    Child child;
    Fd input;   // our end of the process's standard input, open until the run ends
    Fd output;  // our end of its output pipe, until the output ends
    // The user-interface thread's watches of the output and of the pidfd, each until its end has come.
    std::unique_ptr<ReadableWatch> outputWatch;
    std::unique_ptr<ReadableWatch> endWatch;

    // Before the descriptors they watch are closed.
    void StopWatching() {
        outputWatch.reset();
        endWatch.reset();
    }
};

ConversionProcess::RunData::RunData() = default;
ConversionProcess::RunData::~RunData() = default;

// No thread: the user-interface thread watches each run's output pipe and pidfd (or the stand-in where the
// system has none) among its own events, reads a block whenever there is one and hands it on at once. A
// thread in between cost two wakes and a hand-over for every block and every end. While the
// user-interface thread is busy nothing is read, so a converter that prints faster than the log takes
// its lines waits on its full pipe.
struct ConversionProcess::Reader::State {
    // Either watch of the run has fired.
    static void Readable(RunData& run);
    static void ReadBlock(RunData& run);
};

constexpr std::size_t kPipeBlockSize = 16 * 1024;

ConversionProcess::Reader::Reader() = default;
ConversionProcess::Reader::~Reader() = default;

void ConversionProcess::Reader::Resume(RunData&) {}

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
    // Only the process holds these ends now, so the output ends when it (and whatever it started) has
    // closed them.
    output.write.reset();
    input.read.reset();
    os->input = std::move(input.write);
    os->output = std::move(output.read);
    // The watches live in the run, so they never outlast it.
    RunData* data = run.get();
    if (os->output)
        os->outputWatch = run->ui->watchReadable(os->output.get(), [data] { State::Readable(*data); });
    os->endWatch = run->ui->watchReadable(os->child.pidfd.get(), [data] { State::Readable(*data); });
    run->os = std::move(os);
}

void ConversionProcess::Reader::State::Readable(RunData& run) {
    // The handlers may let go of the run.
    const std::shared_ptr<RunData> keep = run.shared_from_this();
    // Both ends are looked at, whichever watch fired: when they have come together the run ends at once.
    pollfd fds[2] = {{run.readerStopped ? -1 : run.os->output.get(), POLLIN, 0},
                     {run.processEnded ? -1 : run.os->child.pidfd.get(), POLLIN, 0}};
    if (::poll(fds, 2, 0) <= 0) return;
    if (fds[1].revents != 0) {
        run.os->endWatch.reset();
        run.processEnded = true;
    }
    if (fds[0].revents != 0) ReadBlock(run);
    if (run.readerStopped && run.processEnded && !run.finished) End(keep);
}

void ConversionProcess::Reader::State::ReadBlock(RunData& run) {
    // A pipe's worth at most: a converter that prints a lot is read in few wakes, and the lines of one
    // block take well under a millisecond.
    char buffer[kPipeBlockSize];
    const ssize_t got = ::read(run.os->output.get(), buffer, sizeof buffer);
    if (got > 0) {
        Deliver(run, std::string_view(buffer, static_cast<std::size_t>(got)));
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    run.os->outputWatch.reset();
    run.os->output.reset();
    run.readerStopped = true;
}

pid_t OsProcessId(const OsRun& run) {
    return run.child.pid;
}

void OsCloseRequest(OsRun& run) {
    // False when the process has ended already; the request asks, it does not insist.
    SignalChild(run.child, SIGTERM);
}

int OsReap(OsRun& run) {
    run.StopWatching();
    run.input.reset();
    return Reap(run.child);
}

bool OsEndedOnCloseRequest(const OsRun& run, int) {
    // The signal itself, not the code 143 that a converter may also exit with.
    return run.child.endSignal == SIGTERM;
}

void OsLetGo(OsRun& run) {
    run.StopWatching();
    // A process that has ended is reaped; one still going is left to run, and is reaped by whoever
    // inherits it.
    int status;
    if (run.child.pid > 0 && ::waitpid(run.child.pid, &status, WNOHANG) == run.child.pid) run.child.pid = -1;
}

}  // namespace qm
