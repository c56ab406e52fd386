#include "platform/JvCreateProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/os_error.h"
#include "platform/process.h"
#include "platform/text.h"

namespace qm {

namespace {

constexpr std::size_t kBlockSize = 1024;
// Output the reader may queue before it waits for the user-interface thread; the converter then blocks
// on its full pipe instead of the program growing without bound.
constexpr std::size_t kQueueLimit = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ConsoleOutputParser

void ConsoleOutputParser::Reset() {
    held_.clear();
    line_.clear();
    position_ = 0;
    startsOnNewLine_ = true;
}

void ConsoleOutputParser::Write(char c) {
    if (position_ < line_.size())
        line_[position_] = c;
    else
        line_.push_back(c);
    ++position_;
}

void ConsoleOutputParser::ParseBlock(std::string_view block, const Report& report, const LineDone& done) {
    std::string bytes = std::exchange(held_, {});
    bytes.append(block);
    const std::size_t tail = IncompleteUtf8Tail(bytes);
    held_.assign(bytes, bytes.size() - tail, tail);
    bytes.resize(bytes.size() - tail);
    Walk(bytes, report, done);
    bool starts = startsOnNewLine_;
    startsOnNewLine_ = false;
    report(line_, starts);
}

void ConsoleOutputParser::Walk(std::string_view bytes, const Report& report, const LineDone& done) {
    for (char c : bytes) {
        switch (static_cast<unsigned char>(c)) {
            case 0:
            case 7:
                Write(' ');
                break;
            case 8:
                if (position_ > 0) --position_;
                break;
            case 9:
                // Eight spaces, not up to the next tab stop.
                for (int i = 0; i < 8; ++i) Write(' ');
                break;
            case 10: {
                // The state moves on before the report, so a handler that throws leaves a sound parser.
                std::string line;
                line.swap(line_);
                position_ = 0;
                bool starts = startsOnNewLine_;
                startsOnNewLine_ = true;
                report(line, starts);
                if (done) done(line);
                break;
            }
            case 13:
                position_ = 0;
                break;
            default:
                Write(c);
        }
    }
}

void ConsoleOutputParser::Finish(const Report& report, const LineDone& done) {
    // The output ended inside a character: its bytes are what there is.
    Walk(std::exchange(held_, {}), report, done);
    if (line_.empty()) return;
    report(line_, startsOnNewLine_);
    if (done) done(line_);
}

// ---------------------------------------------------------------------------------------------------------
// TJvCreateProcess

// One started process, shared by the reader thread and the user-interface thread. Tasks posted to the
// user-interface thread keep it alive; the reader thread lets go of it when it has seen both ends.
struct TJvCreateProcess::RunData : std::enable_shared_from_this<RunData> {
    UiThread* ui = nullptr;
    int readerWake = -1;  // the reader thread's eventfd

    // Shared with the reader thread.
    std::mutex mutex;
    std::string queued;         // output read and not yet taken
    bool pumpPosted = false;    // a Pump task is on its way
    bool readerPaused = false;  // the queue is full; the reader waits for a wake
    bool readerStopped = false;
    bool processEnded = false;

    // User-interface thread only.
    TJvCreateProcess* owner = nullptr;  // null once the component is gone
    bool forgotten = false;             // no longer followed: ended quietly
    bool reportsOutput = false;
    bool finished = false;
    bool closeRequested = false;
    Child child;
    Fd input;  // our end of the process's standard input, open until the run ends

    // From the reader thread: `change` under the lock, then a Pump unless one is on its way.
    template <typename Change>
    void Update(Change change) {
        bool post = false;
        {
            std::lock_guard lock(mutex);
            change();
            if (!pumpPosted) pumpPosted = post = true;
        }
        if (post) ui->post([run = shared_from_this()] { Pump(run); });
    }
};

// Watches every run of its component: reads their output pipes into their queues and notices their
// processes' ends through their pidfds (or the stand-ins where the system has none). Sleeps in poll between
// events.
class TJvCreateProcess::Reader {
  public:
    Reader() {
        wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!wake_) ThrowLastOsError("eventfd");
        thread_ = std::thread(&Reader::Loop, this);
    }

    // Stops the thread; the runs it watched are let go of (their processes are left running).
    ~Reader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        Wake();
        thread_.join();
    }

    int wakeFd() const { return wake_.get(); }

    void Wake() { ::eventfd_write(wake_.get(), 1); }

    // `output` is invalid when the run has no output to read.
    void Watch(std::shared_ptr<RunData> run, Fd output, int pidfd) {
        {
            std::lock_guard lock(mutex_);
            const bool noOutput = !output;
            incoming_.push_back(Watched{std::move(run), std::move(output), pidfd, noOutput, false});
        }
        Wake();
    }

  private:
    struct Watched {
        std::shared_ptr<RunData> run;
        Fd output;
        int pidfd;
        bool readerDone;
        bool processDone;
    };

    void Loop();
    void Read(Watched& w);

    Fd wake_;
    std::mutex mutex_;
    std::vector<Watched> incoming_;
    bool stop_ = false;
    std::thread thread_;
};

void TJvCreateProcess::Reader::Loop() {
    std::vector<Watched> runs;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign(1, pollfd{wake_.get(), POLLIN, 0});
        for (Watched& w : runs) {
            bool paused = false;
            if (!w.readerDone) {
                std::lock_guard lock(w.run->mutex);
                paused = w.run->readerPaused = w.run->queued.size() >= kQueueLimit;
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
            ::eventfd_read(wake_.get(), &ignored);
            std::lock_guard lock(mutex_);
            if (stop_) return;
            for (Watched& w : incoming_) runs.push_back(std::move(w));
            incoming_.clear();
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

void TJvCreateProcess::Reader::Read(Watched& w) {
    char buffer[kBlockSize];
    ssize_t got = ::read(w.output.get(), buffer, sizeof buffer);
    if (got > 0) {
        w.run->Update([&] { w.run->queued.append(buffer, static_cast<std::size_t>(got)); });
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        w.readerDone = true;
        w.output.reset();
        w.run->Update([&w] { w.run->readerStopped = true; });
    }
}

TJvCreateProcess::TJvCreateProcess(UiThread& ui) : ui_(ui) {}

TJvCreateProcess::~TJvCreateProcess() {
    if (current_) forgotten_.push_back(current_);
    for (auto& run : forgotten_) run->owner = nullptr;
    reader_.reset();
    // A process that has ended is reaped; one still going is left to run, and is reaped by whoever
    // inherits it.
    for (auto& run : forgotten_) {
        int status;
        if (run->child.pid > 0 && ::waitpid(run->child.pid, &status, WNOHANG) == run->child.pid)
            run->child.pid = -1;
    }
}

void TJvCreateProcess::SetWaitForTerminate(bool value) {
    if (state_ == TJvProcessState::waiting) throw ProcessStateError(kProcessRunningText);
    waitForTerminate_ = value;
    if (state_ == TJvProcessState::running) Forget();
}

void TJvCreateProcess::Forget() {
    current_->forgotten = true;
    forgotten_.push_back(std::move(current_));
    current_.reset();
    state_ = TJvProcessState::ready;
}

void TJvCreateProcess::Run() {
    if (state_ == TJvProcessState::waiting) throw ProcessStateError(kProcessRunningText);
    if (!reader_) reader_ = std::make_unique<Reader>();
    if (state_ == TJvProcessState::running) Forget();

    const bool redirect = ConsoleOptions.contains(coRedirect);
    auto run = std::make_shared<RunData>();
    run->ui = &ui_;
    run->readerWake = reader_->wakeFd();
    run->owner = this;
    run->reportsOutput = redirect;
    run->readerStopped = !redirect;

    SpawnRequest request;
    request.argv = CommandLine;
    request.program = ApplicationName;
    if (!Environment.empty()) request.environment = Environment;
    request.currentDirectory = CurrentDirectory;
    Pipe output, input;
    if (redirect) {
        output = MakePipe();
        input = MakePipe();
        request.stdinFd = input.read.get();
        request.stdoutFd = output.write.get();
        request.stderrFd = output.write.get();
    }
    run->child = Spawn(request);
    // Only the process holds these ends now, so the reader sees the end of output when it (and whatever
    // it started) has closed them.
    output.write.reset();
    input.read.reset();
    run->input = std::move(input.write);

    parser_.Reset();
    reader_->Watch(run, std::move(output.read), run->child.pidfd.get());
    current_ = std::move(run);
    state_ = (redirect || waitForTerminate_) ? TJvProcessState::waiting : TJvProcessState::running;
}

void TJvCreateProcess::CloseRequest() {
    if (state_ == TJvProcessState::ready || !current_) throw ProcessStateError(kProcessNotRunningText);
    // False when the process has ended already; the request asks, it does not insist.
    current_->closeRequested = true;
    SignalChild(current_->child, SIGTERM);
}

pid_t TJvCreateProcess::ProcessId() const {
    return current_ ? current_->child.pid : -1;
}

void TJvCreateProcess::Report(const std::string& line, bool startsOnNewLine) {
    if (OnRead) OnRead(*this, line, startsOnNewLine);
}

void TJvCreateProcess::ReportLine(const std::string& line) {
    if (OnLine) OnLine(*this, line);
}

void TJvCreateProcess::Pump(const std::shared_ptr<RunData>& run) {
    TJvCreateProcess* self = run->owner;
    if (self == nullptr || run->finished) return;

    // One block per task, so that other events get their turn between blocks.
    std::string block;
    bool more = false;
    bool ended = false;
    bool wakeReader = false;
    {
        std::lock_guard lock(run->mutex);
        run->pumpPosted = false;
        std::size_t take = std::min(run->queued.size(), kBlockSize);
        block.assign(run->queued, 0, take);
        run->queued.erase(0, take);
        more = !run->queued.empty();
        ended = !more && run->readerStopped && run->processEnded;
        if (more) run->pumpPosted = true;
        if (run->readerPaused && run->queued.size() < kQueueLimit) {
            run->readerPaused = false;
            wakeReader = true;
        }
    }
    // The owner is alive, so its reader is too.
    if (wakeReader) ::eventfd_write(run->readerWake, 1);
    if (more) run->ui->post([run] { Pump(run); });

    if (!block.empty() && run->reportsOutput && !run->forgotten) {
        try {
            self->parser_.ParseBlock(
                block, [self](const std::string& line, bool starts) { self->Report(line, starts); },
                [self](const std::string& line) { self->ReportLine(line); });
        } catch (...) {
            // The run must still end although a handler failed.
            if (ended) run->ui->post([run] { Pump(run); });
            throw;
        }
    }
    if (ended) self->FinishRun(run);
}

void TJvCreateProcess::FinishRun(const std::shared_ptr<RunData>& run) {
    run->finished = true;
    std::exception_ptr failure;
    if (run->reportsOutput && !run->forgotten) {
        try {
            parser_.Finish([this](const std::string& line, bool starts) { Report(line, starts); },
                           [this](const std::string& line) { ReportLine(line); });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    int exitCode = -1;
    try {
        exitCode = Reap(run->child);
    } catch (const OsError&) {
        // The exit code is unknown; the run has ended all the same.
    }
    run->input.reset();
    if (run->forgotten) {
        std::erase(forgotten_, run);
        return;
    }
    current_.reset();
    state_ = TJvProcessState::ready;
    endedOnCloseRequest_ = run->closeRequested && exitCode == 128 + SIGTERM;
    if (OnTerminate) OnTerminate(*this, exitCode);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qm
