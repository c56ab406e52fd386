#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "platform/process.h"
#include "redirect/command_line.h"
#include "redirect/console_runner.h"

namespace qm {

struct RunHandles {
    Fd stop;        // eventfd, readable once the runner has released the run: the threads end
    Fd inputEvent;  // eventfd: the input lines hold new lines
    Fd outputRead;  // the runner's end of the output pipe; read only by the output thread
    Fd inputWrite;  // the runner's end of the input pipe
    pid_t pid = -1;
    Fd pidfd;  // the child's, readable once it has ended; the input thread may poll it after the end
};

namespace {

Fd MakeEventFd() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) ThrowLastOsError("eventfd");
    return Fd(fd);
}

void Signal(const Fd& event) {
    const std::uint64_t one = 1;
    // Fails only when the counter is about to overflow, and then the event is signalled already.
    [[maybe_unused]] ssize_t written = ::write(event.get(), &one, sizeof one);
}

// Waits until one of `fds` is readable (or has hung up); the index of the first such, or -1 when poll
// itself fails.
int WaitForAny(pollfd* fds, nfds_t count) {
    for (;;) {
        for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
        const int n = ::poll(fds, count, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents != 0) return static_cast<int>(i);
        }
    }
}

}  // namespace

std::shared_ptr<RunHandles> StartRedirectedChild(const std::string& applicationName,
                                                 const std::string& commandLine,
                                                 const std::string& currentDirectory,
                                                 const std::vector<std::string>& environment) {
    SpawnRequest request;
    request.environment = environment;  // given even when empty: the child's whole environment
    request.argv = SplitCommandLine(commandLine);
    request.program = applicationName;
    request.currentDirectory = currentDirectory;
    request.newSession = true;  // no controlling terminal

    auto run = std::make_shared<RunHandles>();
    run->stop = MakeEventFd();
    run->inputEvent = MakeEventFd();
    // Both ends of both pipes close on exec: the child gets only the copies made as its standard streams.
    Pipe input = MakePipe();
    Pipe output = MakePipe();
    request.stdinFd = input.read.get();
    request.stdoutFd = output.write.get();
    request.stderrFd = output.write.get();
    Child child = Spawn(request);
    // The child's ends close on return: only the child holds them now, so the output pipe ends once the
    // child and all it started have.
    run->inputWrite = std::move(input.write);
    run->outputRead = std::move(output.read);
    run->pid = child.pid;
    run->pidfd = std::move(child.pidfd);
    return run;
}

void SignalReleased(RunHandles& run) {
    Signal(run.stop);
}

void SignalInput(RunHandles& run) {
    Signal(run.inputEvent);
}

bool WaitForInput(RunHandles& run) {
    pollfd fds[] = {
        {run.pidfd.get(), POLLIN, 0}, {run.stop.get(), POLLIN, 0}, {run.inputEvent.get(), POLLIN, 0}};
    if (WaitForAny(fds, 3) != 2) return false;
    std::uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(run.inputEvent.get(), &count, sizeof count);  // resets it
    return true;
}

std::uint32_t AwaitExitCode(RunHandles& run) {
    // Reaped by pid alone: the pidfd stays with the run for the input thread.
    Child child;
    child.pid = run.pid;
    return static_cast<std::uint32_t>(Reap(child));
}

long ReadChildOutput(RunHandles& run, char* buffer, std::size_t size) {
    for (;;) {
        pollfd fds[] = {{run.stop.get(), POLLIN, 0}, {run.outputRead.get(), POLLIN, 0}};
        if (WaitForAny(fds, 2) != 1) return -1;
        const ssize_t n = ::read(run.outputRead.get(), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? 0 : static_cast<long>(n);
    }
}

PipeEnd ChildInput(RunHandles& run) {
    return run.inputWrite.get();
}

void CloseChildInput(RunHandles& run) {
    run.inputWrite.reset();
}

void WriteToChild(PipeEnd pipe, std::string_view text) {
    try {
        WriteAll(pipe, text);
    } catch (const OsError& error) {
        if (error.code() != EPIPE) throw;  // the reader has gone: ignored
    }
}

}  // namespace qm
