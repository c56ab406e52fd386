#include "redirect/console_runner.h"

#include <exception>
#include <mutex>
#include <thread>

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
    std::shared_ptr<RunHandles> handles;  // set before the run's threads start, unchanged after

    // Shared with the input thread; also guards the input pipe's close.
    std::mutex inputMutex;
    std::vector<std::string> inputLines;

    // User-interface thread only.
    ConsoleRunner* owner = nullptr;  // null once released
    TextStream output;
    TextStream error;  // nothing writes it: standard error shares the output pipe
    bool outputEnded = false;
};

namespace {

const TextStream kNoStream;

}  // namespace

void SplitStream(TextStream& stream, const std::function<bool(const std::string& line)>& report) {
    // The stored position is the loop's own, so a handler that splits again continues where this left off.
    while (stream.readPosition < stream.bytes.size()) {
        const auto byte = static_cast<unsigned char>(stream.bytes[stream.readPosition++]);
        if (byte == static_cast<unsigned char>(kOutputLineEnd)) {
            stream.lines.push_back(stream.partialLine);
            std::string line = std::move(stream.partialLine);
            stream.partialLine.clear();
            if (report && !report(line)) return;
        } else if (byte >= 0x20) {
            stream.partialLine += static_cast<char>(byte);
        }
    }
}

bool WriteInputLines(PipeEnd inputPipe, std::vector<std::string>& lines) {
    bool ended = false;
    for (const std::string& line : lines) {
        std::string text;
        const std::size_t marker = line.find('\x1A');
        if (marker != std::string::npos) {
            text = line.substr(0, marker);
            ended = true;
        } else {
            text = line;
            text += kInputLineEnd;
        }
        if (!text.empty()) WriteToChild(inputPipe, text);
    }
    lines.clear();
    return ended;
}

ConsoleRunner::ConsoleRunner(UiThread& ui) : ui_(ui) {}

ConsoleRunner::~ConsoleRunner() {
    Release();
}

void ConsoleRunner::Release() {
    if (!run_) return;
    run_->owner = nullptr;
    run_->ui.Release();
    if (run_->handles) SignalReleased(*run_->handles);
    run_.reset();
}

void ConsoleRunner::Run(const std::string& applicationName, const std::string& commandLine,
                        const std::string& currentDirectory) {
    if (running_) return;

    Release();
    const auto run = std::make_shared<RedirectRun>(ui_);
    run->owner = this;
    run_ = run;
    // A child that cannot be started leaves the runner idle: no end step.
    run->handles = StartRedirectedChild(applicationName, commandLine, currentDirectory, Environment);

    running_ = true;
    // Queued lines wait for a run that really starts.
    run->inputLines = std::move(pendingInput_);
    pendingInput_.clear();
    std::exception_ptr failure;
    try {
        exitCode_ = WaitForChild(run);
    } catch (...) {
        failure = std::current_exception();
    }
    EndStep(*run);
    if (failure) std::rethrow_exception(failure);
}

std::uint32_t ConsoleRunner::WaitForChild(const std::shared_ptr<RedirectRun>& run) {
    // The watcher posts the child's end as a task, so the wait below sleeps until an event comes and never
    // polls. It starts before the run's threads: whatever fails after, it still collects the ended child.
    struct ChildEnd {
        bool posted = false;
        std::uint32_t exitCode = 0;
        std::exception_ptr failure;
    };
    auto end = std::make_shared<ChildEnd>();
    std::thread watcher([run, end] {
        std::uint32_t exitCode = 0;
        std::exception_ptr failure;
        try {
            exitCode = AwaitExitCode(*run->handles);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            run->ui.post([end, exitCode, failure] {
                end->exitCode = exitCode;
                end->failure = failure;
                end->posted = true;
            });
        } catch (...) {
            // Out of memory: nothing can tell the wait.
        }
    });
    try {
        TStdIOInputThread::Start(run);
        TStdIOOutputThread::Start(run);
        ui_.processEventsUntil([&end] { return end->posted; });
    } catch (...) {
        watcher.detach();
        throw;
    }
    watcher.join();
    if (end->failure) std::rethrow_exception(end->failure);
    return end->exitCode;
}

void ConsoleRunner::EndStep(RedirectRun& run) {
    {
        std::lock_guard lock(run.inputMutex);
        run.inputLines.clear();
    }
    running_ = false;
    RunnerEvent handler = OnTerminate;
    if (handler) handler(*this);
}

void ConsoleRunner::SplitLines() {
    const std::shared_ptr<RedirectRun> run = run_;
    if (!run) return;
    auto reporter = [this, &run](TextEvent ConsoleRunner::*event) {
        return [this, &run, event](const std::string& line) {
            TextEvent handler = this->*event;  // a handler may replace itself
            if (handler) handler(*this, line);
            // A handler that started a new run or destroyed the runner has released this run.
            return run->owner != nullptr;
        };
    };
    SplitStream(run->output, reporter(&ConsoleRunner::OnOutputText));
    if (run->owner) SplitStream(run->error, reporter(&ConsoleRunner::OnErrorText));
}

void ConsoleRunner::Deliver(const std::shared_ptr<RedirectRun>& run, std::string chunk) {
    if (!run->owner) return;  // released: its output is given up
    run->output.bytes += chunk;
    run->owner->SplitLines();
}

void ConsoleRunner::AddInputLines(const std::vector<std::string>& lines) {
    if (!running_) {
        pendingInput_.insert(pendingInput_.end(), lines.begin(), lines.end());
        return;
    }
    {
        std::lock_guard lock(run_->inputMutex);
        run_->inputLines.insert(run_->inputLines.end(), lines.begin(), lines.end());
    }
    SignalInput(*run_->handles);
}

const TextStream& ConsoleRunner::Output() const {
    return run_ ? run_->output : kNoStream;
}

bool ConsoleRunner::OutputEnded() const {
    return run_ && run_->outputEnded;
}

const TextStream& ConsoleRunner::Error() const {
    return run_ ? run_->error : kNoStream;
}

std::vector<std::string> ConsoleRunner::InputLines() const {
    if (!running_ || !run_) return pendingInput_;
    std::lock_guard lock(run_->inputMutex);
    return run_->inputLines;
}

bool ConsoleRunner::InputPipeOpen() const {
    if (!run_ || !run_->handles) return false;
    std::lock_guard lock(run_->inputMutex);
    return ChildInput(*run_->handles) != kNoPipeEnd;
}

void TStdIOInputThread::Start(std::shared_ptr<RedirectRun> run) {
    std::unique_ptr<TStdIOInputThread> self(new TStdIOInputThread(std::move(run)));
    std::thread([self = std::move(self)] { self->Execute(); }).detach();
}

void TStdIOInputThread::Execute() {
    try {
        RunHandles& handles = *run_->handles;
        {
            std::lock_guard lock(run_->inputMutex);
            if (!run_->inputLines.empty()) SignalInput(handles);
        }
        // Until the child has ended, the run is released or the wait fails.
        while (WaitForInput(handles)) {
            std::vector<std::string> lines;
            PipeEnd pipe;
            {
                std::lock_guard lock(run_->inputMutex);
                lines.swap(run_->inputLines);
                pipe = ChildInput(handles);
            }
            if (pipe == kNoPipeEnd) continue;
            // Written outside the lock: a child that does not read must not block the user-interface thread.
            if (WriteInputLines(pipe, lines)) {
                std::lock_guard lock(run_->inputMutex);
                CloseChildInput(handles);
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
            const long n = ReadChildOutput(*run_->handles, buffer, sizeof buffer);
            if (n < 0) return;  // released
            if (n == 0) {
                // The pipe has ended: the child and all that inherited its output are gone.
                run_->ui.post([run = run_] { run->outputEnded = true; });
                return;
            }
            if (run_->ui.Released()) return;
            std::string chunk(buffer, static_cast<std::size_t>(n));
            const bool served =
                RunOnUiThreadAndWait(run_->ui, [run = run_, chunk = std::move(chunk)]() mutable {
                    ConsoleRunner::Deliver(run, std::move(chunk));
                });
            if (!served) return;  // the user-interface thread is gone
        }
    } catch (...) {
        // A worker thread ends silently on any failure.
    }
}

}  // namespace qm
