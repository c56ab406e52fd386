#include "platform/conversion_process.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/conversion_process_run.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/text.h"

namespace qm {

// ---------------------------------------------------------------------------------------------------------
// ConsoleOutputParser

void ConsoleOutputParser::Reset() {
    held_.clear();
    line_.clear();
    position_ = 0;
    startsOnNewLine_ = true;
}

// Overwrites while the position is inside the line, as after a carriage return, so longer old text
// shows through: "100%", a return and "5%" give "5%0%".
void ConsoleOutputParser::Write(char c) {
    if (position_ < line_.size())
        line_[position_] = c;
    else
        line_.push_back(c);
    ++position_;
}

// Reports the unfinished line after each block, so text shows before its line feed comes. The
// handler gets the whole line again each time: after "ab", the block "c" plus line feed reports
// "abc" with starts false, then an empty line with starts true.
void ConsoleOutputParser::ParseBlock(std::string_view block, const Report& report, const LineDone& done) {
    std::string bytes = std::exchange(held_, {});
    bytes.append(block);
    // A character cut by the end of the block waits in held_ and is put in front of the next one.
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
    // Nothing is left after a final line feed, so no extra empty line is passed to done.
    if (line_.empty()) return;
    report(line_, startsOnNewLine_);
    if (done) done(line_);
}

// ---------------------------------------------------------------------------------------------------------
// ConversionProcess

std::optional<std::vector<std::string>> StartEnvironment(const ConversionProcess& settings) {
    if (settings.AddedEnvironment.empty()) {
        if (settings.Environment.empty()) return std::nullopt;
        return settings.Environment;
    }
    // The program's own variables must be listed here once something is added to them. Added
    // entries go last and replace nothing, so a name present in both appears twice.
    std::vector<std::string> environment =
        settings.Environment.empty() ? ProgramEnvironment() : settings.Environment;
    environment.insert(environment.end(), settings.AddedEnvironment.begin(), settings.AddedEnvironment.end());
    return environment;
}

ConversionProcess::ConversionProcess(UiThread& ui) : ui_(ui) {}

ConversionProcess::~ConversionProcess() {
    if (current_) forgotten_.push_back(current_);
    // A Pump task still queued keeps its run alive past this object; the null owner makes it
    // return at once.
    for (auto& run : forgotten_) run->owner = nullptr;
    reader_.reset();
    for (auto& run : forgotten_) OsLetGo(*run->os);
}

void ConversionProcess::SetWaitForTerminate(bool value) {
    if (state_ == ProcessState::waiting) throw ProcessStateError(kProcessRunningText);
    waitForTerminate_ = value;
    if (state_ == ProcessState::running) Forget();
}

// Needs a current run. The run stays listed until its process ends, but its output is dropped and
// OnTerminate is not called for it; a new Run is possible at once.
void ConversionProcess::Forget() {
    current_->forgotten = true;
    forgotten_.push_back(std::move(current_));
    current_.reset();
    state_ = ProcessState::ready;
}

void ConversionProcess::Run() {
    if (state_ == ProcessState::waiting) throw ProcessStateError(kProcessRunningText);
    if (!reader_) reader_ = std::make_unique<Reader>();
    if (state_ == ProcessState::running) Forget();

    const bool redirect = ConsoleOptions.contains(coRedirect);
    auto run = std::make_shared<RunData>();
    run->ui = &ui_;
    run->owner = this;
    run->reportsOutput = redirect;
    // Without redirection there is no output to wait for, so the end of the process alone finishes
    // the run.
    run->readerStopped = !redirect;
    // Comes before current_ and state_ are set: if starting throws, the component is still ready
    // and holds no half-started run.
    reader_->Start(run, *this);
    parser_.Reset();
    current_ = std::move(run);
    state_ = (redirect || waitForTerminate_) ? ProcessState::waiting : ProcessState::running;
}

void ConversionProcess::CloseRequest() {
    if (state_ == ProcessState::ready || !current_) throw ProcessStateError(kProcessNotRunningText);
    // Only noted here; the state changes when Pump sees the process end.
    current_->closeRequested = true;
    OsCloseRequest(*current_->os);
}

pid_t ConversionProcess::ProcessId() const {
    return current_ ? OsProcessId(*current_->os) : -1;
}

void ConversionProcess::Report(const std::string& line, bool startsOnNewLine) {
    if (OnRead) OnRead(*this, line, startsOnNewLine);
}

void ConversionProcess::ReportLine(const std::string& line) {
    if (OnLine) OnLine(*this, line);
}

void ConversionProcess::Pump(const std::shared_ptr<RunData>& run) {
    ConversionProcess* self = run->owner;
    if (self == nullptr || run->finished) return;

    // One block per task, so that other events get their turn between blocks.
    std::string block;
    bool more = false;
    bool ended = false;
    bool wakeReader = false;
    {
        std::lock_guard lock(run->mutex);
        run->pumpPosted = false;
        std::size_t take = std::min(run->queued.size(), kOutputBlockSize);
        block.assign(run->queued, 0, take);
        run->queued.erase(0, take);
        more = !run->queued.empty();
        ended = !more && run->readerStopped && run->processEnded;
        if (more) run->pumpPosted = true;
        if (run->readerPaused && run->queued.size() < kOutputQueueLimit) {
            run->readerPaused = false;
            wakeReader = true;
        }
    }
    // The owner is alive, so its reader is too.
    if (wakeReader) self->reader_->Resume(*run);
    if (more) run->ui->post([run] { Pump(run); });

    try {
        Deliver(*run, block);
    } catch (...) {
        // The run must still end although a handler failed.
        if (ended) run->ui->post([run] { Pump(run); });
        throw;
    }
    if (ended) self->FinishRun(run);
}

void ConversionProcess::Deliver(RunData& run, std::string_view block) {
    ConversionProcess* self = run.owner;
    if (self == nullptr || run.finished || block.empty() || !run.reportsOutput || run.forgotten) return;
    self->parser_.ParseBlock(
        block, [self](const std::string& line, bool starts) { self->Report(line, starts); },
        [self](const std::string& line) { self->ReportLine(line); });
}

void ConversionProcess::End(const std::shared_ptr<RunData>& run) {
    if (run->owner != nullptr && !run->finished) run->owner->FinishRun(run);
}

void ConversionProcess::FinishRun(const std::shared_ptr<RunData>& run) {
    // Set first, so that any later Pump for this run does nothing.
    run->finished = true;
    std::exception_ptr failure;
    if (run->reportsOutput && !run->forgotten) {
        try {
            parser_.Finish([this](const std::string& line, bool starts) { Report(line, starts); },
                           [this](const std::string& line) { ReportLine(line); });
        } catch (...) {
            // Kept until the process is reaped and OnTerminate has been called, then thrown on.
            failure = std::current_exception();
        }
    }
    int exitCode = -1;
    try {
        exitCode = OsReap(*run->os);
    } catch (const OsError&) {
        // The exit code is unknown; the run has ended all the same.
    }
    if (run->forgotten) {
        std::erase(forgotten_, run);
        return;
    }
    // The component is ready before OnTerminate, so that handler may call Run again. The caller's
    // pointer still holds the run for the lines below.
    current_.reset();
    state_ = ProcessState::ready;
    endedOnCloseRequest_ = run->closeRequested && OsEndedOnCloseRequest(*run->os, exitCode);
    if (OnTerminate) OnTerminate(*this, exitCode);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qm
