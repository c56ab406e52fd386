/*
 * Feeds fixed byte blocks to a console output parser and runs real child processes through a
 * conversion process, then compares what the callbacks report with exact expectations. A report
 * carries a text and a flag; a false flag means the text replaces the line before it. The process
 * fixture records these reports together with the run's end, its exit code and the state at that
 * moment. Tests set command line, environment and options first, call Run, then pump the event
 * queue by hand until the state leaves waiting. Fifos and short sleeps fix the order in which
 * output and process end.
 */
#include "platform/conversion_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/os_error.h"
#include "platform/process.h"
#include "platform/queue_ui_thread.h"

namespace qm {
namespace {

using Reports = std::vector<std::pair<std::string, bool>>;

// ---------------------------------------------------------------------------------------------------------
// The byte rules, block by block.

struct ParserCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Each element goes into one ParseBlock call, so the places where the text is split are part
    // of the case.
    std::vector<std::string> blocks;
    bool finish;  // the reader stops after the blocks
    Reports expected;
};

// The line still open at a block's end is reported too. With "abc" then "def\n", the first block
// reports "abc" as a new line, the second reports "abcdef" with false because it replaces that
// text, and the line feed opens an empty line reported with true. In "abcdefghij\r\tX\n" the tab
// writes eight spaces over a to h, X replaces i and j stays. The case with bytes 0 and 7 gives its
// length of 6 because a plain C string would end at the zero byte.
const std::array kParserCases = {
    ParserCase{"two_lines_in_one_block_then_an_empty_report",
               {"ab\ncd\n"},
               false,
               {{"ab", true}, {"cd", true}, {"", true}}},
    ParserCase{"line_split_over_two_blocks_is_reported_twice",
               {"abc", "def\n"},
               false,
               {{"abc", true}, {"abcdef", false}, {"", true}}},
    ParserCase{"last_line_without_line_feed_is_reported_again_when_the_reader_stops",
               {"tail"},
               true,
               {{"tail", true}, {"tail", false}}},
    ParserCase{"finish_after_a_line_feed_adds_nothing", {"a\n"}, true, {{"a", true}, {"", true}}},
    ParserCase{"block_after_a_block_ending_in_a_line_feed_continues",
               {"a\n", "b\n"},
               false,
               {{"a", true}, {"", true}, {"b", false}, {"", true}}},
    ParserCase{"carriage_return_and_line_feed_give_one_line",
               {"one\r\ntwo\r\n"},
               false,
               {{"one", true}, {"two", true}, {"", true}}},
    ParserCase{"carriage_return_lets_text_overwrite_from_the_start",
               {"abcdef\rxy\n"},
               false,
               {{"xycdef", true}, {"", true}}},
    ParserCase{"carriage_return_at_block_end_then_the_overwrite",
               {"abcdef\r", "xy\n"},
               false,
               {{"abcdef", true}, {"xycdef", false}, {"", true}}},
    ParserCase{"carriage_return_and_line_feed_split_between_blocks",
               {"abc\r", "\n"},
               false,
               {{"abc", true}, {"abc", false}, {"", true}}},
    ParserCase{"tab_is_eight_spaces_not_a_tab_stop", {"a\tb\n"}, false, {{"a        b", true}, {"", true}}},
    ParserCase{
        "tab_overwrites_eight_characters", {"abcdefghij\r\tX\n"}, false, {{"        Xj", true}, {"", true}}},
    ParserCase{
        "bytes_0_and_7_count_as_spaces", {std::string("a\0b\ac\n", 6)}, false, {{"a b c", true}, {"", true}}},
    ParserCase{
        "backspace_moves_back_not_below_the_start", {"ab\b\bX\b\b\bY\n"}, false, {{"Yb", true}, {"", true}}},
    ParserCase{"backspace_split_from_its_line",
               {"abc", "\bZ\n"},
               false,
               {{"abc", true}, {"abZ", false}, {"", true}}},
    ParserCase{"bytes_above_127_pass_unchanged",
               {"gr\xc3\xbc\xc3\x9f\n"},
               false,
               {{"gr\xc3\xbc\xc3\x9f", true}, {"", true}}},
    ParserCase{"empty_lines_are_reported", {"\n\n"}, false, {{"", true}, {"", true}, {"", true}}},
    ParserCase{"character_split_over_two_blocks_arrives_whole",
               {"x\xc3", "\xa4y\n"},
               false,
               {{"x", true}, {"x\xc3\xa4y", false}, {"", true}}},
    ParserCase{"four_byte_character_split_twice",
               {"\xf0\x9f", "\x98", "\x80\n"},
               false,
               {{"", true}, {"", false}, {"\xf0\x9f\x98\x80", false}, {"", true}}},
    ParserCase{"character_cut_by_the_output_end_joins_at_the_reader_end",
               {"ab\xc3"},
               true,
               {{"ab", true}, {"ab\xc3", false}}},
    ParserCase{"malformed_bytes_are_not_held_back",
               {"a\xc3\x28", "b\n"},
               false,
               {{"a\xc3(", true}, {"a\xc3(b", false}, {"", true}}},
};

class ConsoleOutputParserTest : public testing::TestWithParam<ParserCase> {};

TEST_P(ConsoleOutputParserTest, ReportsAsTheConsoleRulesSay) {
    const ParserCase& c = GetParam();
    ConsoleOutputParser parser;
    parser.Reset();
    Reports seen;
    auto report = [&](const std::string& line, bool starts) { seen.emplace_back(line, starts); };
    for (const auto& block : c.blocks) parser.ParseBlock(block, report);
    // Finish stands for the end of the output: it repeats an unfinished line with false, and here
    // also brings out the bytes of an incomplete character that ParseBlock had held back.
    if (c.finish) parser.Finish(report);
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(ByteRules, ConsoleOutputParserTest, testing::ValuesIn(kParserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the Reset in the middle, "new" would continue the open line and arrive as "left overnew"
// with a false flag. Finish adds nothing here because the line feed left an empty line.
TEST(ConsoleOutputParser, ResetStartsAFreshLine) {
    ConsoleOutputParser parser;
    Reports seen;
    auto report = [&](const std::string& line, bool starts) { seen.emplace_back(line, starts); };
    parser.ParseBlock("left over", report);
    parser.Reset();
    parser.ParseBlock("new\n", report);
    parser.Finish(report);
    EXPECT_EQ(seen, (Reports{{"left over", true}, {"new", true}, {"", true}}));
}

// Complete lines come once each, however the output is cut into blocks, with the byte rules applied and
// the last line without a line end given when the output ends.
TEST(ConsoleOutputParser, CompleteLinesOnceWhereverABlockEnds) {
    // Holds an empty line, an overwrite after a carriage return, a tab, a long line, two-byte
    // characters and an unterminated last line, so the moving cut falls inside each of these.
    const std::string output = std::string("first\n\nabcdef\rxy\ntab\there\n") + std::string(1500, 'L') +
                               "\ngr\xc3\xbc\xc3\x9f\nlast";
    const std::vector<std::string> expected = {
        "first", "", "xycdef", "tab        here", std::string(1500, 'L'), "gr\xc3\xbc\xc3\x9f", "last"};
    // The output is 1538 bytes long, which gives 1539 cuts. The first and the last leave one of
    // the two blocks empty, and an empty block must not add a line.
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
        ConsoleOutputParser parser;
        std::vector<std::string> done;
        // The screen reports may repeat a partial line, so they are dropped here; the third
        // argument is the callback that gets complete lines.
        auto report = [](const std::string&, bool) {};
        auto line = [&](const std::string& l) { done.push_back(l); };
        parser.ParseBlock(output.substr(0, cut), report, line);
        parser.ParseBlock(output.substr(cut), report, line);
        // "last" has no line feed, so it reaches the list through this call.
        parser.Finish(report, line);
        ASSERT_EQ(done, expected) << "cut at " << cut;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The component with /bin/sh.

// The lines as a reader of the reports sees them: a report that does not start a new line replaces the
// line before it.
std::vector<std::string> WholeLines(const Reports& reports) {
    std::vector<std::string> lines;
    for (const auto& [line, starts] : reports) {
        // A replacing report with nothing before it is kept as a line of its own, because back()
        // on an empty vector is undefined.
        if (!starts && !lines.empty())
            lines.back() = line;
        else
            lines.push_back(line);
    }
    // Drops the empty line that a final line feed opens. Just one is removed, so a real blank line
    // at the end stays: "a\n\n" gives "a" and "".
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Suites named Tsan... also run under ThreadSanitizer.
class TsanProcessRun : public testing::Test {
  protected:
    TsanProcessRun() : process(ui) {
        process.ConsoleOptions.insert(coRedirect);
        process.OnRead = [this](ConversionProcess&, const std::string& s, bool starts) {
            // While a run goes on, the starts are ahead of the ends, as in 0 < 1. Once OnTerminate
            // has counted the end the two are equal, 1 < 1 fails, and a late report shows up as a
            // test failure.
            EXPECT_LT(terminations, runsStarted) << "a report after the end of the last run";
            reports.emplace_back(s, starts);
        };
        process.OnTerminate = [this](ConversionProcess& sender, int exitCode) {
            ++terminations;
            // The parameter hides the member of the same name, so this-> is needed to store the
            // value.
            this->exitCode = exitCode;
            // Taken inside the handler, so a test can check that the component is already ready
            // when it announces the end.
            stateAtTerminate = sender.State();
        };
    }

    void Shell(const std::string& script) { process.CommandLine = {"/bin/sh", "-c", script}; }

    void Start() {
        // Counted before Run, so that a report arriving during Run itself would still meet the
        // check in OnRead.
        ++runsStarted;
        process.Run();
    }

    void RunToEnd() {
        Start();
        // Holds even for a child that exits at once, because its end is taken in only when events
        // are processed. A failed ASSERT leaves just this helper, without waiting; the calling
        // test goes on.
        ASSERT_EQ(process.State(), ProcessState::waiting);
        WaitForEnd();
    }

    void WaitForEnd() {
        ui.processEventsUntil([this] { return process.State() != ProcessState::waiting; });
        // Runs whatever is still queued after the end, so that a second end or a late report would
        // be counted before the test looks.
        ui.processPending();
    }

    // Compares with the lines after replacement, so a partial text that was later extended no
    // longer matches. The tests also use it as a wait condition to learn how far a child has come.
    bool Logged(const std::string& line) const {
        for (const auto& l : WholeLines(reports))
            if (l == line) return true;
        return false;
    }

    // Must stay declared before the process, which is constructed with it; members are destroyed
    // in reverse order, so the queue outlives the component.
    QueueUiThread ui;
    ConversionProcess process;
    Reports reports;
    int runsStarted = 0;
    int terminations = 0;
    // No exit code has this value, so a run whose end was never reported cannot pass for one that
    // ended with 0.
    int exitCode = -1;
    // Starts as waiting so that the check for ready fails if OnTerminate never ran.
    ProcessState stateAtTerminate = ProcessState::waiting;
};

TEST_F(TsanProcessRun, OutputAndErrorArriveThroughOnReadAndTheEndOnceAfterIt) {
    Shell("echo out; echo err >&2; printf 'no line feed'; exit 3");
    RunToEnd();
    // The order of "out" and "err" is certain because both streams share one pipe; with a pipe for
    // each, either could be read first.
    EXPECT_EQ(WholeLines(reports), (std::vector<std::string>{"out", "err", "no line feed"}));
    // The unfinished line comes once more when the reader stops.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, "no line feed");
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(stateAtTerminate, ProcessState::ready);
    EXPECT_EQ(process.ProcessId(), -1);
}

// Other tests depend on this: /bin/cat stays alive in them because its input does not end.
TEST_F(TsanProcessRun, StandardInputIsAPipeThatStaysOpen) {
    // A non-blocking read of an open, empty pipe fails (EAGAIN); one at end of input succeeds with nothing.
    Shell(
        "[ -p /dev/stdin ] && echo pipe;"
        "if dd iflag=nonblock bs=1 count=1 of=/dev/null 2>/dev/null; then echo closed; else echo open; fi");
    RunToEnd();
    EXPECT_EQ(WholeLines(reports), (std::vector<std::string>{"pipe", "open"}));
}

TEST_F(TsanProcessRun, EnvironmentEntriesAreTheWholeEnvironment) {
    // Runs env directly, since a shell in between could add variables of its own, such as PWD, to
    // the list.
    process.CommandLine = {"/usr/bin/env"};
    process.Environment = {"PATH=/first", "GS_LIB=/lib:", "PATH=/second"};
    RunToEnd();
    // The exact comparison covers three rules: the entries keep their order, a repeated name is
    // passed on twice, and nothing of the program's own environment is mixed in.
    EXPECT_EQ(WholeLines(reports), (std::vector<std::string>{"PATH=/first", "GS_LIB=/lib:", "PATH=/second"}));
}

TEST_F(TsanProcessRun, EmptyEnvironmentListInheritsTheProgramsOwn) {
    ASSERT_EQ(::setenv("QM_INHERITED_MARK", "here", 1), 0);
    process.CommandLine = {"/usr/bin/env"};
    RunToEnd();
    ::unsetenv("QM_INHERITED_MARK");
    // Looks for one mark rather than the whole list, because the rest depends on where the tests
    // run.
    EXPECT_TRUE(Logged("QM_INHERITED_MARK=here"));
}

TEST_F(TsanProcessRun, RefusalsCarryTheComponentsTexts) {
    try {
        process.CloseRequest();
        ADD_FAILURE() << "close request while ready";
    } catch (const ProcessStateError& e) {
        EXPECT_STREQ(e.what(), "Process is not running");
    }
    process.CommandLine = {"/bin/cat"};  // waits on its open standard input
    Start();
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one initializer list.
    for (auto operation : {+[](ConversionProcess& p) { p.Run(); },
                           +[](ConversionProcess& p) { p.SetWaitForTerminate(true); }}) {
        try {
            operation(process);
            ADD_FAILURE() << "operation while waiting";
        } catch (const ProcessStateError& e) {
            EXPECT_STREQ(e.what(), "Cannot perform this operation when process is running");
        }
    }
    process.CloseRequest();
    WaitForEnd();
    // An end by a signal is given as 128 plus the signal's number, as shells do: SIGTERM is 15, so
    // 143.
    EXPECT_EQ(exitCode, 128 + SIGTERM);
    EXPECT_EQ(terminations, 1);
}

TEST_F(TsanProcessRun, FailedStartRaisesTheSystemErrorAndStaysReady) {
    process.CommandLine = {"/nonexistent/interpreter", "script"};
    try {
        Start();
        FAIL() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
    EXPECT_EQ(process.State(), ProcessState::ready);
    // Gives a wrongly queued end the chance to arrive before the count is checked.
    ui.processPending();
    EXPECT_EQ(terminations, 0);
    // And the component starts the next one normally.
    Shell("echo again");
    RunToEnd();
    EXPECT_TRUE(Logged("again"));
}

// Holds a child at a known point: its read from the fifo blocks until the test sends a line.
class Fifo {
  public:
    // The process id keeps test programs that run at the same time out of each other's folder.
    Fifo() : dir_(std::filesystem::temp_directory_path() / ("qm-fifo-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "f").string();
        ::mkfifo(path_.c_str(), 0600);
    }
    ~Fifo() { std::filesystem::remove_all(dir_); }
    const std::string& path() const { return path_; }
    // Blocks until a reader has opened the fifo, then writes the line.
    void Send(const std::string& line) {
        // Opening for writing blocks until there is a reader, so when Send returns, the child is
        // known to have reached its read.
        int fd = ::open(path_.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(TsanProcessRun, CloseRequestEndsOnlyTheInterpreterAndTheRunWaitsForTheOutputToEnd) {
    Fifo fifo;
    // The background child stands for the converter: it keeps the output pipe after the interpreter ends.
    Shell("( echo child-started; read line < '" + fifo.path() + "'; echo \"child got $line\" ) & wait");
    Start();
    // The background child must exist before the close request, or the interpreter could be ended
    // before it had started one.
    ui.processEventsUntil([this] { return Logged("child-started"); });
    // Read before the request, because the id is -1 once the run has ended.
    pid_t interpreter = process.ProcessId();
    process.CloseRequest();
    siginfo_t info{};
    // Waits for the interpreter's end without reaping it: the component reaps its own child.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(interpreter), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(info.si_code, CLD_KILLED);
    // The interpreter's end can be taken in here, yet the child still holds the output pipe, so
    // the run has to stay in waiting.
    ui.processPending();
    EXPECT_EQ(process.State(), ProcessState::waiting);
    EXPECT_EQ(terminations, 0);
    fifo.Send("go\n");
    WaitForEnd();
    EXPECT_TRUE(Logged("child got go"));
    EXPECT_EQ(terminations, 1);
    // The code is that of the interpreter, ended by the signal, and not the 0 of the child that
    // finished later.
    EXPECT_EQ(exitCode, 128 + SIGTERM);
}

TEST_F(TsanProcessRun, WithoutPidfdsARunAndItsCloseRequestStillWork) {
    // As on a kernel or sandbox without pidfds.
    UsePidfds(false);
    // The switch is global to the test program; a destructor sets it back even when an assertion
    // leaves the test early, so later tests are not affected.
    struct Restore {
        ~Restore() { UsePidfds(true); }
    } restore;
    // With exec the sleep takes the shell's place and receives the signal itself. As a child of
    // the shell it would survive and keep the output pipe open for 30 seconds.
    Shell("echo started; exec sleep 30");
    Start();
    ui.processEventsUntil([this] { return Logged("started"); });
    process.CloseRequest();
    WaitForEnd();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(exitCode, 128 + SIGTERM);
    Shell("echo again; exit 4");
    RunToEnd();
    EXPECT_TRUE(Logged("again"));
    EXPECT_EQ(exitCode, 4);
}

// Only the request's own signal marks a run as ended by it: a process may exit with 143 by itself.
struct CloseEndCase {
    const char* name;
    const char* script;
    bool request;
    // The expected answer of EndedOnCloseRequest; the exit code cannot tell the cases apart, since
    // it is 143 in each.
    bool endedOnRequest;
};

// In the second case the trap turns the signal into an ordinary exit. Its loop sleeps in short
// steps because a shell runs a trap only after the command in the foreground has ended.
const std::array kCloseEnds{
    CloseEndCase{"ended_by_the_request", "echo ready; exec sleep 30", true, true},
    CloseEndCase{"exits_with_143_itself_on_the_request",
                 "trap 'exit 143' TERM; echo ready; while :; do sleep 0.05; done", true, false},
    CloseEndCase{"exits_with_143_unasked", "echo ready; exit 143", false, false},
};

class TsanCloseEnd : public TsanProcessRun, public ::testing::WithParamInterface<CloseEndCase> {};

TEST_P(TsanCloseEnd, OnlyTheRequestsSignalCounts) {
    Shell(GetParam().script);
    Start();
    // The trap is set before "ready" is printed, so waiting for that line keeps the request from
    // arriving too early. The second condition ends the wait if the run is over first.
    ui.processEventsUntil([this] { return Logged("ready") || process.State() == ProcessState::ready; });
    if (GetParam().request) process.CloseRequest();
    WaitForEnd();
    EXPECT_EQ(exitCode, 128 + SIGTERM);
    EXPECT_EQ(process.EndedOnCloseRequest(), GetParam().endedOnRequest);
}

INSTANTIATE_TEST_SUITE_P(Ends, TsanCloseEnd, ::testing::ValuesIn(kCloseEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TsanProcessRun, OutputClosedEarlyStillWaitsForTheProcess) {
    Fifo fifo;
    // After the exec the shell no longer holds the pipe, so the output ends while the process
    // still waits at the fifo with its exit code to come.
    Shell("echo bye; exec >/dev/null 2>&1; read line < '" + fifo.path() + "'; exit 5");
    Start();
    ui.processEventsUntil([this] { return Logged("bye"); });
    fifo.Send("x\n");  // the interpreter has closed its output by now and is still alive
    WaitForEnd();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(exitCode, 5);
}

// The user-interface thread watches the pipe and the process's end itself: a silent run's end, in either
// order, is one event for each, with no task handed over by another thread.
TEST(TsanProcessWakes, ASilentRunsEndIsOneEventForEachOfItsTwoEnds) {
    struct CountingUi : QueueUiThread {
        void post(std::function<void()> task) override {
            ++posted;
            QueueUiThread::post(std::move(task));
        }
        // Wraps the callback, so each wake of a watched descriptor is counted before the component
        // handles it.
        std::unique_ptr<ReadableWatch> watchReadable(int fd, std::function<void()> readable) override {
            return QueueUiThread::watchReadable(fd, [this, readable = std::move(readable)] {
                ++events;
                readable();
            });
        }
        // Atomic because post is the way in for other threads; events changes only in callbacks
        // run by the thread that processes the queue.
        std::atomic<int> posted{0};
        int events = 0;
    };
    // The first script gives up its output 0.2 seconds before it exits. In the second the
    // background subshell has inherited the pipe and holds it 0.2 seconds longer than the shell
    // lives.
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"output closed first", "exec >/dev/null 2>&1; sleep 0.2; exit 4"},
        {"process ended first", "(sleep 0.2) & exit 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingUi ui;
        ConversionProcess process(ui);
        process.ConsoleOptions.insert(coRedirect);
        int exitCode = -1;
        process.OnTerminate = [&](ConversionProcess&, int code) { exitCode = code; };
        process.CommandLine = {"/bin/sh", "-c", c.script};
        process.Run();
        ui.processEventsUntil([&] { return process.State() != ProcessState::waiting; });
        EXPECT_EQ(exitCode, 4);
        EXPECT_EQ(ui.posted, 0);
        // One wake for the end of the pipe and one for the end of the process. The scripts print
        // nothing, as output would bring further wakes.
        EXPECT_EQ(ui.events, 2);
    }
}

TEST_F(TsanProcessRun, ManyLinesArriveWholeAndInOrder) {
    // Far more than the reader may queue: the converter waits for the user-interface thread.
    Shell("seq 1 200000");
    RunToEnd();
    std::vector<std::string> lines = WholeLines(reports);
    // The numbers with their line feeds make 1288895 bytes, far beyond the 64 KiB a Linux pipe
    // holds by default, so lines are cut at many block ends and must be joined again.
    ASSERT_EQ(lines.size(), 200000u);
    // ASSERT stops at the first wrong line; EXPECT could print up to 200000 failures after one
    // lost line.
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], std::to_string(i + 1));
}

TEST_F(TsanProcessRun, ComponentGoneWhileWaitingLeavesNoEventBehind) {
    {
        ConversionProcess short_lived(ui);
        short_lived.ConsoleOptions.insert(coRedirect);
        // Both handlers raise the same counter, so a final 0 shows that neither was called after
        // the component was gone.
        short_lived.OnRead = [this](ConversionProcess&, const std::string&, bool) { ++terminations; };
        short_lived.OnTerminate = [this](ConversionProcess&, int) { ++terminations; };
        // Ends when its standard input closes, which the component's end brings about.
        short_lived.CommandLine = {"/bin/sh", "-c", "echo hello; exec cat"};
        short_lived.Run();
    }
    ui.processPending();
    EXPECT_EQ(terminations, 0);
}

TEST_F(TsanProcessRun, ProcessNoLongerFollowedEndsQuietlyBesideTheNextRun) {
    process.ConsoleOptions.clear();
    // Without redirection and without waiting, Run leaves the state at running, and no end is
    // reported for this process.
    process.SetWaitForTerminate(false);
    Shell("exit 0");
    Start();
    ASSERT_EQ(process.State(), ProcessState::running);
    process.ConsoleOptions.insert(coRedirect);
    // Also lets go of the first process and brings the state back to ready, without which the next
    // Run would be refused.
    process.SetWaitForTerminate(true);
    Shell("echo second");
    RunToEnd();
    EXPECT_TRUE(Logged("second"));
    // Two runs were started, but only the second is followed to its end.
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(TsanProcessRun, FailingReadHandlerDoesNotStopTheRun) {
    // Keeps a copy of the fixture's handler, since the assignment below replaces it.
    auto record = process.OnRead;
    bool failed = false;
    process.OnRead = [&](ConversionProcess& sender, const std::string& s, bool starts) {
        if (!failed) {
            // Set before the throw, so only the first report fails and later ones are recorded.
            failed = true;
            throw std::runtime_error("handler failed");
        }
        record(sender, s, starts);
    };
    Shell("echo one; exit 2");
    Start();
    // Each failure reaches the event loop; the run goes on with the next event.
    for (int failures = 0; process.State() == ProcessState::waiting;) {
        try {
            WaitForEnd();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "handler failed");
            // The handler throws once, so a second exception is an error; the ASSERT also keeps
            // the loop from going round forever.
            ASSERT_EQ(++failures, 1);
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(exitCode, 2);
}

TEST_F(TsanProcessRun, RunsOneAfterAnotherEachEndOnce) {
    for (int i = 0; i < 20; ++i) {
        // A different exit code for each run, 0 to 19, so a value left over from the run before
        // would be noticed.
        Shell("echo run " + std::to_string(i) + "; exit " + std::to_string(i));
        RunToEnd();
        EXPECT_EQ(terminations, i + 1);
        EXPECT_EQ(exitCode, i);
    }
    EXPECT_TRUE(Logged("run 19"));
}

struct StateCase {
    const char* name;
    bool redirect;
    bool wait;
    ProcessState expected;
};

// Redirection alone is enough for waiting, whatever the setting says; running is left for a
// process that is neither redirected nor waited for.
const std::array kStateCases = {
    StateCase{"redirected_and_waited_for", true, true, ProcessState::waiting},
    StateCase{"redirected_is_always_waited_for", true, false, ProcessState::waiting},
    StateCase{"waited_for_without_redirection", false, true, ProcessState::waiting},
    StateCase{"neither_is_running", false, false, ProcessState::running},
};

class TsanProcessState : public testing::TestWithParam<StateCase> {};

TEST_P(TsanProcessState, AfterTheStart) {
    const StateCase& c = GetParam();
    QueueUiThread ui;
    ConversionProcess process(ui);
    if (c.redirect) process.ConsoleOptions.insert(coRedirect);
    process.SetWaitForTerminate(c.wait);
    int ends = 0;
    process.OnTerminate = [&](ConversionProcess&, int exitCode) {
        ++ends;
        EXPECT_EQ(exitCode, 4);
    };
    process.CommandLine = {"/bin/sh", "-c", "exit 4"};
    process.Run();
    EXPECT_EQ(process.State(), c.expected);
    if (c.expected == ProcessState::waiting) {
        ui.processEventsUntil([&] { return process.State() == ProcessState::ready; });
        EXPECT_EQ(ends, 1);
    } else {
        // Taking the setting lets go of a process started without waiting.
        process.SetWaitForTerminate(true);
        // No events are processed in between: the setting itself changes the state.
        EXPECT_EQ(process.State(), ProcessState::ready);
    }
}

INSTANTIATE_TEST_SUITE_P(TsanRunState, TsanProcessState, testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
