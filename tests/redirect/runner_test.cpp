/*
 * Runs real programs through ConsoleRunner and checks their output, input, exit codes, environment
 * and failed starts. The fixture's handlers collect lines and count ends; RunToEnd starts a
 * program and serves queued events until its output has ended, and only then are the results
 * compared. The fixture's lists grow over several runs in one test, while the runner's own Output
 * holds just the latest run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"
#include "platform/process.h"
#include "platform/queue_ui_thread.h"
#include "redirect/console_runner.h"
#include "redirect/redirect_support.h"

namespace qm {
namespace {

class RedirectRun : public testing::Test {
  protected:
    void SetUp() override {
        // Writing to a child that no longer reads would otherwise raise SIGPIPE and end the whole
        // test program.
        IgnoreSigpipe();
        Wire(runner);
    }

    // The handlers hold a reference to the runner, so it must stay at its address. A second runner
    // wired here reports into the same lists.
    void Wire(ConsoleRunner& r) {
        r.OnOutputText = [this, &r](ConsoleRunner& sender, const std::string& st) {
            EXPECT_EQ(&sender, &r);
            lines.push_back(st);
        };
        r.OnErrorText = [this](ConsoleRunner&, const std::string& st) { errorLines.push_back(st); };
        r.OnTerminate = [this, &r](ConsoleRunner& sender) {
            EXPECT_EQ(&sender, &r);
            // A handler must already see the run as over, so that it could start the next one.
            EXPECT_FALSE(sender.Running());
            ++terminated;
        };
    }

    // Runs the program, then serves events until every chunk of its output has been split into lines.
    void RunToEnd(const std::string& commandLine, const std::string& application = "",
                  const std::string& folder = "") {
        // Run takes the application first, whereas this helper takes the command line first
        // because most tests give only that.
        runner.Run(application, commandLine, folder);
        ui.processEventsUntil([this] { return runner.OutputEnded(); });
    }

    // Members are destroyed in reverse order, so this one must stay declared before the runner.
    QueueUiThread ui;  // outlives the runner, as the runner requires
    ConsoleRunner runner{ui};
    std::vector<std::string> lines;
    std::vector<std::string> errorLines;
    int terminated = 0;
};

struct ExitCase {
    const char* name;
    const char* commandLine;
    std::uint32_t exitCode;
};

// $$ is the shell's own id, so the shell kills itself and the code is 128 plus the signal: 128 +
// 15 = 143 and 128 + 9 = 137. 255 would show a code read as a signed byte.
const std::array<ExitCase, 5> kExitCases{{
    {"exit_0", "sh -c 'exit 0'", 0},
    {"exit_7", "sh -c 'exit 7'", 7},
    {"exit_255", "sh -c 'exit 255'", 255},
    {"killed_by_sigterm_is_128_plus_15", "sh -c 'kill -TERM $$'", 143},
    {"killed_by_sigkill_is_128_plus_9", "sh -c 'kill -KILL $$'", 137},
}};

class RedirectRunExit : public RedirectRun, public testing::WithParamInterface<ExitCase> {};

TEST_P(RedirectRunExit, RecordsTheExitCodeAndRaisesOneTerminate) {
    RunToEnd(GetParam().commandLine);
    EXPECT_EQ(runner.ExitCode(), GetParam().exitCode);
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(runner.Running());
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectRunExit, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedirectRun, StandardErrorArrivesInOrderThroughOutputText) {
    // The streams alternate, so two separate pipes could mix up the order; one shared pipe cannot.
    RunToEnd(R"(sh -c 'printf "one\n"; printf "two\n" >&2; printf "three\n"; printf "four\n" >&2')");
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(runner.Output().lines, lines);
    // Standard error counts as output here, so its own handler and buffer get nothing.
    EXPECT_TRUE(errorLines.empty());
    EXPECT_TRUE(runner.Error().bytes.empty());
}

struct EnvironmentCase {
    const char* name;
    std::vector<std::string> environment;
    std::string seen;
};

// An empty list is a setting of its own: the child gets no variables, not those of the parent.
const std::array<EnvironmentCase, 2> kEnvironmentCases{{
    {"empty_environment_gives_no_variables", {}, ""},
    {"entries_are_the_whole_environment", {"A=1", "B=two words"}, "A=1\nB=two words\n"},
}};

class RedirectRunEnvironment : public RedirectRun, public testing::WithParamInterface<EnvironmentCase> {};

TEST_P(RedirectRunEnvironment, ChildSeesExactlyTheGivenEnvironment) {
    ASSERT_NE(::getenv("PATH"), nullptr) << "the test needs variables of its own that must not leak";
    runner.Environment = GetParam().environment;
    // Given by its full path, so that finding it does not depend on the environment under test.
    RunToEnd("/usr/bin/env");
    EXPECT_EQ(runner.Output().bytes, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectRunEnvironment, testing::ValuesIn(kEnvironmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedirectRun, StartsInTheGivenFolderOrInTheProgramsOwn) {
    TempDir dir;
    RunToEnd("/bin/pwd", "", dir.path().string());
    EXPECT_EQ(runner.Output().bytes, dir.path().string() + "\n");
    // Without a folder the child starts in the test's own, so the folder of the run before must
    // not stick.
    RunToEnd("/bin/pwd");
    EXPECT_EQ(runner.Output().bytes, std::filesystem::current_path().string() + "\n");
}

TEST_F(RedirectRun, ChildHoldsOnlyItsThreeStreamsAndNoTerminal) {
    // Prints one line with number and target for each descriptor of the shell, then tries to open
    // the controlling terminal in a subshell. The raw string needs the delimiter x because the
    // script itself contains a parenthesis followed by a quote.
    RunToEnd(R"x(sh -c 'for f in /proc/$$/fd/*; do printf "%s %s\n" "${f##*/}" "$(readlink "$f")"; done; )x"
             R"x(if (exec 3</dev/tty) 2>/dev/null; then printf "tty\n"; else printf "no tty\n"; fi')x");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "no tty");
    std::map<int, std::string> targets;
    // The last line is the terminal's answer and is left out. Adding 1 to i avoids size() - 1,
    // which would wrap on an empty list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::size_t blank = lines[i].find(' ');
        ASSERT_NE(blank, std::string::npos) << lines[i];
        targets[std::stoi(lines[i].substr(0, blank))] = lines[i].substr(blank + 1);
    }
    // Checked before the lookups below, since operator[] would add an empty target for a missing
    // descriptor.
    ASSERT_TRUE(targets.count(0) && targets.count(1) && targets.count(2));
    // Links to pipes read as "pipe:" and a number, so equal text means the same pipe.
    EXPECT_EQ(targets[2], targets[1]) << "standard error shares the output pipe";
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_EQ(targets[0].rfind("pipe:", 0), 0u) << targets[0];
    EXPECT_EQ(targets[1].rfind("pipe:", 0), 0u) << targets[1];
    for (const auto& [fd, target] : targets) {
        // Higher descriptors may exist, for example the shell's own; they matter only when they
        // lead to one of the run's pipes.
        if (fd > 2) {
            EXPECT_TRUE(target != targets[0] && target != targets[1]) << "runner's end inherited: " << fd;
        }
    }
}

TEST_F(RedirectRun, ApplicationNameReplacesTheProgramButNotArgv0) {
    // With -c and no further words the shell's $0 is its argv[0], so the printed name shows what
    // the child was given although /bin/sh ran.
    RunToEnd(R"(myname -c 'printf "%s\n" "$0"')", "/bin/sh");
    RunToEnd(R"(othername -c 'printf "%s\n" "$0"')", "sh");  // looked up in PATH
    EXPECT_EQ(lines, (std::vector<std::string>{"myname", "othername"}));
}

struct StartFailureCase {
    const char* name;
    const char* application;
    const char* commandLine;
    const char* folder;
    int code;
};

// In the row for the missing directory the program itself exists, so ENOENT can only come from the
// folder. A line of blanks splits into no words and is reported like a program that was not found.
const std::array<StartFailureCase, 7> kStartFailureCases{{
    {"program_not_in_path", "", "quillmere-no-such-program --x", "", ENOENT},
    {"missing_program_path", "", "/nonexistent/program", "", ENOENT},
    {"folder_as_program", "", "/", "", EACCES},
    {"missing_current_directory", "", "/bin/true", "/nonexistent-quillmere-folder", ENOENT},
    {"unterminated_quote", "", "printf 'abc", "", EINVAL},
    {"empty_command_line", "", "   ", "", ENOENT},
    {"nul_in_the_command_line", "", "pr\0og arg", "", EINVAL},
}};

class RedirectRunStartFailure : public RedirectRun, public testing::WithParamInterface<StartFailureCase> {};

TEST_P(RedirectRunStartFailure, RaisesTheSystemErrorWithoutTerminateAndStaysUsable) {
    const StartFailureCase& c = GetParam();
    try {
        // The command line's own length: a NUL inside must count, not end it.
        const std::string commandLine(c.commandLine,
                                      std::string_view(c.commandLine).size() +
                                          (std::string_view(c.name) == "nul_in_the_command_line" ? 7 : 0));
        runner.Run(c.application, commandLine, c.folder);
        ADD_FAILURE() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), c.code);
        EXPECT_NE(std::string(e.what()).find(SystemMessage(c.code)), std::string::npos) << e.what();
    }
    EXPECT_FALSE(runner.Running());
    // No program ran, so no end may be reported either.
    EXPECT_EQ(terminated, 0);

    // The same runner must work again, and the exact list shows that the failed start left no
    // output behind.
    RunToEnd(R"(printf 'ok\n')");
    EXPECT_EQ(lines, std::vector<std::string>{"ok"});
    EXPECT_EQ(terminated, 1);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectRunStartFailure, testing::ValuesIn(kStartFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedirectRun, OrdinaryOutputArrivesAsOneLinePerLf) {
    RunToEnd("/bin/ls /");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator("/")) {
        const std::string name = entry.path().filename();
        if (!name.starts_with('.')) entries.push_back(name);  // as ls lists them
    }
    // ls sorts by the locale and std::sort by bytes, so both lists are sorted again before the
    // comparison.
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> listed = lines;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, entries);
    EXPECT_EQ(runner.Output().partialLine, "");
}

TEST_F(RedirectRun, ChildReadsTheInputLineWithoutACarriageReturn) {
    runner.AddInputLines({"a"});
    // The brackets make a stray carriage return visible: it would stay in x and give "[a\r]".
    RunToEnd(R"(sh -c 'read x; echo "[$x]"')");
    EXPECT_EQ(lines, std::vector<std::string>{"[a]"});
}

TEST_F(RedirectRun, RelativeProgramComesFromTheProgramsOwnFolder) {
    // Both folders hold a script named tool that prints a different word, so the output tells
    // which one ran.
    TempDir own, target;
    for (auto [folder, text] : {std::pair{&own, "own"}, std::pair{&target, "planted"}}) {
        const std::string tool = folder->path() / "tool";
        std::FILE* file = std::fopen(tool.c_str(), "w");
        ASSERT_TRUE(file);
        std::fprintf(file, "#!/bin/sh\necho %s\n", text);
        // Must come before the run, as starting a file that is still open for writing fails.
        std::fclose(file);
        ::chmod(tool.c_str(), 0700);
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(own.path());
    // The given folder becomes the child's working directory but must not decide where "./tool" is
    // looked up.
    RunToEnd("./tool", "", target.path());
    std::filesystem::current_path(saved);
    EXPECT_EQ(lines, std::vector<std::string>{"own"});
}

TEST_F(RedirectRun, SecondRunDuringARunIsIgnored) {
    // Replaces the handler from Wire so that it can act while the child is still alive.
    runner.OnOutputText = [this](ConsoleRunner& sender, const std::string& st) {
        lines.push_back(st);
        if (st == "first") {
            // The child waits at its read at this point, so the first run is surely still going
            // and this call must change nothing.
            sender.Run("", R"(printf 'second\n')", "");
            EXPECT_TRUE(sender.Running());
            // Lets the child go on; without it the first run would never end.
            sender.AddInputLines({"go"});
        }
    };
    RunToEnd(R"(sh -c 'printf "first\n"; read x; printf "done\n"; exit 3')");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "done"}));
    EXPECT_EQ(terminated, 1);
    // 3 belongs to the first program; the ignored printf would have left 0.
    EXPECT_EQ(runner.ExitCode(), 3u);
}

TEST_F(RedirectRun, EventsAreServedWhileTheChildWaits) {
    // The child would wait for ever; only a user-interface event can end it.
    bool served = false;
    // Only queued here, before the child exists, and carried out once the run serves events. A
    // wait that served none would hang.
    ui.post([&] {
        served = true;
        runner.AddInputLines({"go"});
    });
    RunToEnd(R"(sh -c 'read x; printf "got %s\n" "$x"')");
    EXPECT_TRUE(served);
    EXPECT_EQ(lines, std::vector<std::string>{"got go"});
}

TEST_F(RedirectRun, AnEventThatThrowsEndsTheWaitAfterTheEndStep) {
    ui.post([] { throw std::runtime_error("from an event"); });
    // The child waits for input that only the release of its run (closing the input pipe) ends.
    EXPECT_THROW(runner.Run("", R"(sh -c 'read x')", ""), std::runtime_error);
    // The exception left Run only after the end was reported, and the run has been given up.
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(runner.Running());

    // The failed run must leave no text behind and must not keep the runner from starting another.
    RunToEnd(R"(printf 'again\n')");
    EXPECT_EQ(lines, std::vector<std::string>{"again"});
    EXPECT_EQ(terminated, 2);
}

TEST_F(RedirectRun, InputLinesGetLfAndCtrlZClosesTheInputAfterTheList) {
    // The second line is cut at Ctrl-Z: "x" is sent without a line end and "y" is dropped. The
    // list still goes on, so "z" with its LF follows directly and the child reads "xz".
    runner.AddInputLines({"quit", "x\x1Ay", "z"});
    EXPECT_EQ(runner.InputLines().size(), 3u);
    RunToEnd("cat");  // ends only when its input ends
    EXPECT_EQ(runner.Output().bytes, "quit\nxz\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"quit", "xz"}));
    // Closed only after the last line, otherwise "z" would be missing above.
    EXPECT_FALSE(runner.InputPipeOpen());
    EXPECT_TRUE(runner.InputLines().empty());
}

TEST_F(RedirectRun, InputPipeStaysOpenWithoutCtrlZ) {
    runner.AddInputLines({"a"});
    RunToEnd(R"(sh -c 'read x; printf "%s\n" "$x"')");
    EXPECT_EQ(runner.Output().bytes, "a\n");
    // The end of the child does not close it either; only Ctrl-Z or the release of the run does.
    EXPECT_TRUE(runner.InputPipeOpen());
}

TEST_F(RedirectRun, LineSplitAcrossTwoChunksArrivesOnce) {
    runner.OnOutputText = [this](ConsoleRunner& sender, const std::string& st) {
        lines.push_back(st);
        // "ab" came in the same write as this line; "c" is written only after this answer.
        if (st == "x") sender.AddInputLines({"go"});
    };
    RunToEnd(R"(sh -c 'printf "x\nab"; read y; printf "c\n"')");
    // "ab" has no line end yet, so it is held back and joined with "c" instead of being reported
    // as a line of its own.
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "abc"}));
}

TEST_F(RedirectRun, TextAfterTheLastCrIsNeverReported) {
    RunToEnd(R"(printf 'a\nrest')");
    // No line end follows "rest", so it stays here and no handler sees it, even when the output
    // ends.
    EXPECT_EQ(runner.Output().partialLine, "rest");
    RunToEnd(R"(printf 'b\n')");
    // The next run starts with no partial line, otherwise its first line would be "restb".
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(runner.Output().lines, std::vector<std::string>{"b"});
    EXPECT_EQ(runner.Output().bytes, "b\n");
}

// A grandchild keeps the output pipe of a run and writes to it only after the run has been released.
struct LateOutputCase {
    const char* name;
    bool destroyRunner;  // else a next run releases it
};

const std::array<LateOutputCase, 2> kLateOutputCases{{
    {"next_run_set_up", false},
    {"runner_destroyed", true},
}};

class RedirectRunLateOutput : public RedirectRun, public testing::WithParamInterface<LateOutputCase> {};

TEST_P(RedirectRunLateOutput, ReleasedRunsOutputReachesNobody) {
    TempDir dir;
    const std::string go = (dir.path() / "go").string();
    const std::string done = (dir.path() / "done").string();
    // Two named pipes set the order: "go" holds the grandchild back until the run has been
    // released, and "done" tells that it has written.
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(done.c_str(), 0600), 0);
    // A user-interface thread of its own, destroyed right after the runner: no thread of the released run
    // may post to it afterwards.
    auto ownUi = std::make_unique<QueueUiThread>();
    auto own = std::make_unique<ConsoleRunner>(*ownUi);
    Wire(*own);
    own->Run(
        "",
        R"(sh -c 'trap "" PIPE; ( read x < "$1"; printf "late\n"; echo end > "$2" ) & printf "early\n"' sh )" +
            go + " " + done,
        "");
    // Waits for the line and not for the end of the output, because the grandchild still holds the
    // pipe.
    ownUi->processEventsUntil([this] { return !lines.empty(); });
    ASSERT_EQ(lines, std::vector<std::string>{"early"});

    if (GetParam().destroyRunner) {
        own.reset();
        ownUi.reset();
    } else {
        // Starting anew on the same runner releases the earlier run, whose pipe the grandchild
        // still holds.
        own->Run("", R"(printf 'next\n')", "");
        ownUi->processEventsUntil([&] { return own->OutputEnded(); });
    }
    {
        // Opening blocks until the grandchild has opened its end, so the bytes cannot be sent too
        // early.
        Fd release(::open(go.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(release);
        ASSERT_EQ(::write(release.get(), "go\n", 3), 3);
    }
    {
        Fd finished(::open(done.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(finished);
        char buffer[16];
        // Reads to the end of the pipe; by then the grandchild has made its attempt to write
        // "late".
        while (::read(finished.get(), buffer, sizeof buffer) > 0) {
        }
    }
    // A chunk wrongly posted by the released run would sit in the queue by now; serving it makes
    // it show up in the lines.
    if (ownUi) ownUi->processPending();
    if (GetParam().destroyRunner) {
        EXPECT_EQ(lines, std::vector<std::string>{"early"});
    } else {
        EXPECT_EQ(lines, (std::vector<std::string>{"early", "next"}));
        EXPECT_EQ(own->Output().lines, std::vector<std::string>{"next"});
    }
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectRunLateOutput, testing::ValuesIn(kLateOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedirectRun, OverAThousandShortRuns) {
    // As many runs as the usual limit of open files, so a single descriptor left open per run
    // would make a later start fail.
    constexpr int kRuns = 1024;
    for (int i = 0; i < kRuns; ++i) {
        // The number is the argument of printf, so each run prints a line of its own and a late or
        // doubled line is noticed at once.
        RunToEnd(R"(printf 'r%s\n' )" + std::to_string(i));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(i + 1));
        ASSERT_EQ(lines.back(), "r" + std::to_string(i));
        ASSERT_EQ(runner.ExitCode(), 0u);
    }
    EXPECT_EQ(terminated, kRuns);
}

}  // namespace
}  // namespace qm
