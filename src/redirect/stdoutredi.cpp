#include "redirect/stdoutredi.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "platform/process.h"
#include "redirect/command_line.h"

namespace qm {

// The user-interface thread as a run's threads see it: posts pass until the runner releases the run and
// are dropped after, so once the runner has let go of a run none of its threads touches the
// user-interface thread again (a hand-over then returns false). The runner's owner only has to keep the
// user-interface thread alive as long as the runner.
class RunUi : public UiThread {
  public:
    explicit RunUi(UiThread& ui) : ui_(ui) {}

    void post(std::function<void()> task) override {
        std::function<void()> dropped;  // destroyed after the lock is left
        std::lock_guard lock(mutex_);
        if (released_) {
            dropped = std::move(task);
        } else {
            ui_.post(std::move(task));
        }
    }
    void processEventsUntil(const std::function<bool()>& done) override { ui_.processEventsUntil(done); }

    // Returns once no post of this run is in progress.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    bool Released() {
        std::lock_guard lock(mutex_);
        return released_;
    }

  private:
    UiThread& ui_;
    std::mutex mutex_;
    bool released_ = false;
};

// Everything one run owns. The runner and the run's worker threads share it, so a thread of an earlier
// run never touches what a later run or the destructor has given up; the last holder closes the pipes.
struct RedirectRun {
    explicit RedirectRun(UiThread& ui) : ui(ui) {}

    RunUi ui;
    Fd stop;        // eventfd, readable once the runner has released the run: the threads end
    Fd outputRead;  // the runner's end of the output pipe; read only by the output thread
    Fd pidfd;       // the child's, readable once it has ended; the input thread may poll it after the end
    Fd inputEvent;  // eventfd: the input lines hold new lines

    // Shared with the input thread.
    std::mutex inputMutex;
    std::vector<std::string> inputLines;
    Fd inputWrite;  // the runner's end of the input pipe

    // User-interface thread only.
    TStdIORedirect* owner = nullptr;  // null once released
    TextStream output;
    TextStream error;  // nothing writes it: standard error shares the output pipe
    bool outputEnded = false;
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

// The child of a run left by an exception is reaped when it ends, so that it does not stay a zombie.
void ReapLater(pid_t pid) {
    try {
        std::thread([pid] {
            Child child;
            child.pid = pid;
            try {
                Reap(child);
            } catch (...) {
                // Nothing is waiting for this exit code.
            }
        }).detach();
    } catch (...) {
        // No thread: the child stays a zombie until the program ends.
    }
}

const TextStream kNoStream;

}  // namespace

void SplitStream(TextStream& stream, const std::function<bool(const std::string& line)>& report) {
    // The stored position is the loop's own, so a handler that splits again continues where this left off.
    while (stream.readPosition < stream.bytes.size()) {
        const auto byte = static_cast<unsigned char>(stream.bytes[stream.readPosition++]);
        // POSIX lines end in LF; a CR before it, like every other control byte, is dropped.
        if (byte == 0x0A) {
            stream.lines.push_back(stream.partialLine);
            std::string line = std::move(stream.partialLine);
            stream.partialLine.clear();
            if (report && !report(line)) return;
        } else if (byte >= 0x20) {
            stream.partialLine += static_cast<char>(byte);
        }
    }
}

bool WriteInputLines(int inputPipe, std::vector<std::string>& lines) {
    bool ended = false;
    for (const std::string& line : lines) {
        std::string text;
        const std::size_t marker = line.find('\x1A');
        if (marker != std::string::npos) {
            text = line.substr(0, marker);
            ended = true;
        } else {
            text = line + "\n";
        }
        try {
            WriteAll(inputPipe, text);
        } catch (const OsError& error) {
            if (error.code() != EPIPE) throw;  // the reader has gone: ignored
        }
    }
    lines.clear();
    return ended;
}

struct TStdIORedirect::ChildEnds {
    Fd input;   // the reading end of the input pipe
    Fd output;  // the writing end of the output pipe, also the child's standard error
};

TStdIORedirect::TStdIORedirect(UiThread& ui) : ui_(ui) {}

TStdIORedirect::~TStdIORedirect() {
    Release();
}

void TStdIORedirect::Release() {
    if (!run_) return;
    run_->owner = nullptr;
    run_->ui.Release();
    Signal(run_->stop);
    run_.reset();
}

TStdIORedirect::ChildEnds TStdIORedirect::SetUp() {
    Release();
    auto run = std::make_shared<RedirectRun>(ui_);
    run->stop = MakeEventFd();
    run->inputEvent = MakeEventFd();
    // Both ends of both pipes close on exec: the child gets only the copies made as its standard streams.
    Pipe input = MakePipe();
    Pipe output = MakePipe();
    run->inputWrite = std::move(input.write);
    run->outputRead = std::move(output.read);
    run->owner = this;
    run_ = std::move(run);
    return ChildEnds{std::move(input.read), std::move(output.write)};
}

void TStdIORedirect::Run(const std::string& applicationName, const std::string& commandLine,
                         const std::string& currentDirectory) {
    if (running_) return;

    SpawnRequest request;
    request.environment = Environment;  // given even when empty: the child's whole environment
    request.argv = SplitCommandLine(commandLine);
    request.program = applicationName;
    request.currentDirectory = currentDirectory;
    request.newSession = true;  // no controlling terminal

    ChildEnds ends = SetUp();
    request.stdinFd = ends.input.get();
    request.stdoutFd = ends.output.get();
    request.stderrFd = ends.output.get();
    Child child = Spawn(request);  // on failure `ends` closes on the way out, and no end step runs
    // Only the child may hold these now, so the output pipe ends once the child and all it started have.
    ends = ChildEnds{};

    running_ = true;
    const std::shared_ptr<RedirectRun> run = run_;
    run->pidfd = std::move(child.pidfd);
    // Queued lines wait for a run that really starts.
    run->inputLines = std::move(pendingInput_);
    pendingInput_.clear();
    std::exception_ptr failure;
    bool waited = false;
    try {
        TStdIOInputThread::Start(run);
        TStdIOOutputThread::Start(run);
        WaitForChild(run);
        waited = true;
        exitCode_ = static_cast<std::uint32_t>(Reap(child));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!waited) ReapLater(child.pid);
    EndStep(*run);
    if (failure) std::rethrow_exception(failure);
}

void TStdIORedirect::WaitForChild(const std::shared_ptr<RedirectRun>& run) {
    // Set on this thread by a task that the watcher posts when the child has ended, so the wait below
    // sleeps until an event comes and never polls.
    auto ended = std::make_shared<bool>(false);
    std::thread watcher([run, ended] {
        pollfd fds[] = {{run->pidfd.get(), POLLIN, 0}};
        // A failing wait ends the loop as the child's end does.
        WaitForAny(fds, 1);
        try {
            run->ui.post([ended] { *ended = true; });
        } catch (...) {
            // Out of memory: nothing can tell the wait.
        }
    });
    try {
        ui_.processEventsUntil([&ended] { return *ended; });
    } catch (...) {
        watcher.detach();
        throw;
    }
    watcher.join();
}

void TStdIORedirect::EndStep(RedirectRun& run) {
    {
        std::lock_guard lock(run.inputMutex);
        run.inputLines.clear();
    }
    running_ = false;
    TNotifyEvent handler = OnTerminate;
    if (handler) handler(*this);
}

void TStdIORedirect::SplitLines() {
    const std::shared_ptr<RedirectRun> run = run_;
    if (!run) return;
    auto reporter = [this, &run](TOnText TStdIORedirect::*event) {
        return [this, &run, event](const std::string& line) {
            TOnText handler = this->*event;  // a handler may replace itself
            if (handler) handler(*this, line);
            // A handler that started a new run or destroyed the runner has released this run.
            return run->owner != nullptr;
        };
    };
    SplitStream(run->output, reporter(&TStdIORedirect::OnOutputText));
    if (run->owner) SplitStream(run->error, reporter(&TStdIORedirect::OnErrorText));
}

void TStdIORedirect::Deliver(const std::shared_ptr<RedirectRun>& run, std::string chunk) {
    if (!run->owner) return;  // released: its output is given up
    run->output.bytes += chunk;
    run->owner->SplitLines();
}

void TStdIORedirect::AddInputLines(const std::vector<std::string>& lines) {
    if (!running_) {
        pendingInput_.insert(pendingInput_.end(), lines.begin(), lines.end());
        return;
    }
    {
        std::lock_guard lock(run_->inputMutex);
        run_->inputLines.insert(run_->inputLines.end(), lines.begin(), lines.end());
    }
    Signal(run_->inputEvent);
}

const TextStream& TStdIORedirect::Output() const {
    return run_ ? run_->output : kNoStream;
}

bool TStdIORedirect::OutputEnded() const {
    return run_ && run_->outputEnded;
}

const TextStream& TStdIORedirect::Error() const {
    return run_ ? run_->error : kNoStream;
}

std::vector<std::string> TStdIORedirect::InputLines() const {
    if (!running_ || !run_) return pendingInput_;
    std::lock_guard lock(run_->inputMutex);
    return run_->inputLines;
}

bool TStdIORedirect::InputPipeOpen() const {
    if (!run_) return false;
    std::lock_guard lock(run_->inputMutex);
    return static_cast<bool>(run_->inputWrite);
}

void TStdIOInputThread::Start(std::shared_ptr<RedirectRun> run) {
    std::unique_ptr<TStdIOInputThread> self(new TStdIOInputThread(std::move(run)));
    std::thread([self = std::move(self)] { self->Execute(); }).detach();
}

void TStdIOInputThread::Execute() {
    try {
        {
            std::lock_guard lock(run_->inputMutex);
            if (!run_->inputLines.empty()) Signal(run_->inputEvent);
        }
        for (;;) {
            pollfd fds[] = {{run_->pidfd.get(), POLLIN, 0},
                            {run_->stop.get(), POLLIN, 0},
                            {run_->inputEvent.get(), POLLIN, 0}};
            if (WaitForAny(fds, 3) != 2) return;  // the child has ended, the run is released, or poll failed
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(run_->inputEvent.get(), &count, sizeof count);  // resets it

            std::vector<std::string> lines;
            int pipe;
            {
                std::lock_guard lock(run_->inputMutex);
                lines.swap(run_->inputLines);
                pipe = run_->inputWrite.get();
            }
            if (pipe < 0) continue;
            // Written outside the lock: a child that does not read must not block the user-interface thread.
            if (WriteInputLines(pipe, lines)) {
                std::lock_guard lock(run_->inputMutex);
                run_->inputWrite.reset();
                return;
            }
        }
    } catch (...) {
        // A worker thread ends silently on any failure.
    }
}

void TStdIOOutputThread::Start(std::shared_ptr<RedirectRun> run) {
    std::unique_ptr<TStdIOOutputThread> self(new TStdIOOutputThread(std::move(run)));
    std::thread([self = std::move(self)] { self->Execute(); }).detach();
}

void TStdIOOutputThread::Execute() {
    try {
        char buffer[1024];
        for (;;) {
            pollfd fds[] = {{run_->stop.get(), POLLIN, 0}, {run_->outputRead.get(), POLLIN, 0}};
            if (WaitForAny(fds, 2) != 1) return;  // released, or poll failed
            const ssize_t n = ::read(run_->outputRead.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The pipe has ended: the child and all that inherited its output are gone.
                run_->ui.post([run = run_] { run->outputEnded = true; });
                return;
            }
            if (run_->ui.Released()) return;
            std::string chunk(buffer, static_cast<std::size_t>(n));
            const bool served =
                RunOnUiThreadAndWait(run_->ui, [run = run_, chunk = std::move(chunk)]() mutable {
                    TStdIORedirect::Deliver(run, std::move(chunk));
                });
            if (!served) return;  // the user-interface thread is gone
        }
    } catch (...) {
        // A worker thread ends silently on any failure.
    }
}

}  // namespace qm
