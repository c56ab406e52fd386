/*
 * Checks how output is polled from a child's pipe: the pause between questions, the reading loop
 * with its limits, and the test for a living process. The loop runs first against a scripted pipe
 * that records each question, read and sleep, so its exact course can be compared without waiting,
 * and then against a real pipe.
 */
#include "redirect/pipe_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process.h"

namespace qm {
namespace {

struct SleepCase {
    const char* name;
    std::int32_t wait;
    int pause;
};

const std::array<SleepCase, 10> kSleepCases{{
    {"zero", 0, 0},
    {"half_below_one_rounds_to_even_zero", 5, 0},
    {"below_half", 14, 1},
    {"half_rounds_up_to_even_two", 15, 2},
    {"half_rounds_down_to_even_two", 25, 2},
    {"half_rounds_up_to_even_four", 35, 4},
    {"above_half", 16, 2},
    {"whole_tenth", 1000, 100},
    {"negative_never_sleeps", -10, 0},
    {"largest", INT32_MAX, 214748365},
}};

class RedirectPollSleep : public testing::TestWithParam<SleepCase> {};

TEST_P(RedirectPollSleep, TenthOfTheWaitRoundedHalfToEven) {
    EXPECT_EQ(PollSleepMilliseconds(GetParam().wait), GetParam().pause);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectPollSleep, testing::ValuesIn(kSleepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe that answers from a script: each question takes the next answer (0 once the script is used up),
// each read the next chunk.
class ScriptedPipe : public PipePoll {
  public:
    std::deque<int> answers;
    std::deque<std::string> chunks;
    bool readFails = false;
    // Wins over readFails when both are set, as Read looks at it first.
    bool readThrows = false;
    int questions = 0;
    std::vector<int> sleeps;
    std::vector<std::size_t> readSizes;

    int Waiting() override {
        ++questions;
        // Answering 0 for ever lets the reading loop reach its own limit instead of depending on
        // the script's length.
        if (answers.empty()) return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    long Read(char* buffer, std::size_t size) override {
        // Noted before the failures below, so a read that fails or throws is recorded too.
        readSizes.push_back(size);
        if (readThrows) throw std::runtime_error("read");
        if (readFails || chunks.empty()) return -1;
        std::string chunk = chunks.front();
        chunks.pop_front();
        // What does not fit the buffer is lost, because the chunk has already left the queue; a
        // buffer that is too small therefore shows as missing text.
        const std::size_t n = std::min(size, chunk.size());
        std::memcpy(buffer, chunk.data(), n);
        return static_cast<long>(n);
    }
    // Only records the pause, so the tests take no time.
    void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
};

TEST(RedirectReadPipeText, NothingWaitingGivesUpAfterTenQuestions) {
    ScriptedPipe pipe;
    pipe.answers = {0, -1, 0};  // a failed question counts as none
    std::string text = "kept";
    ReadPipeText(pipe, 0, text);
    EXPECT_EQ(text, "kept");
    // Three answers come from the script and seven from its end; after each of the ten the loop
    // sleeps once.
    EXPECT_EQ(pipe.questions, 10);
    EXPECT_TRUE(pipe.readSizes.empty());
    EXPECT_EQ(pipe.sleeps, std::vector<int>(10, 0));
}

TEST(RedirectReadPipeText, ReadsWhatWaitsThenAsksTenTimesMore) {
    ScriptedPipe pipe;
    pipe.answers = {0, 0, 5, 2};
    pipe.chunks = {"hello", "ab"};
    std::string text = ">";
    ReadPipeText(pipe, 25, text);
    EXPECT_EQ(text, ">helloab");
    // Three questions until 5 bytes wait, one that finds 2 more, then ten in vain. The count of
    // vain questions thus starts again after a read.
    EXPECT_EQ(pipe.questions, 3 + 1 + 10);
    // The buffer grows to exactly what waits and never shrinks.
    EXPECT_EQ(pipe.readSizes, (std::vector<std::size_t>{5, 5}));
    // A wait of 25 gives pauses of 2, taken only after a question that found nothing: two before
    // the first read and ten at the end.
    EXPECT_EQ(pipe.sleeps, std::vector<int>(2 + 10, 2));
}

TEST(RedirectReadPipeText, FailedReadStopsAndAnExceptionGivesReadErr) {
    ScriptedPipe failing;
    failing.answers = {3};
    failing.readFails = true;
    std::string text = "kept";
    ReadPipeText(failing, 0, text);
    EXPECT_EQ(text, "kept");
    // After a failed read it does not ask again, and the text collected so far stays.
    EXPECT_EQ(failing.questions, 1);

    ScriptedPipe throwing;
    throwing.answers = {3};
    throwing.readThrows = true;
    ReadPipeText(throwing, 0, text);
    // An exception replaces the whole text, so the earlier "kept" is gone.
    EXPECT_EQ(text, "Read Err");
}

TEST(RedirectReadPipeText, RealPipeNulCutsTheChunkShort) {
    Pipe pipe = MakePipe();
    TRedirProcess process;
    process.OutputRead = pipe.read.get();
    process.ProcessId = ::getpid();

    std::string text = "x";
    ReadPipeText(process, 0, text);  // nothing waiting: returns without blocking
    EXPECT_EQ(text, "x");

    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    ASSERT_EQ(::write(pipe.write.get(), bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
    ReadPipeText(process, 0, text);
    // Five bytes were waiting, but only the two before the NUL are appended; "cd" is dropped.
    EXPECT_EQ(text, "xab");
}

TEST(RedirectIsProcessRunning, TrueWhileAProcessWithTheIdExists) {
    TRedirProcess process;
    process.ProcessId = ::getpid();
    EXPECT_TRUE(IsProcessRunning(process));

    SpawnRequest request;
    request.argv = {"/bin/true"};
    Child child = Spawn(request);
    process.ProcessId = child.pid;
    // An ended child keeps its id until it is reaped, so before this step the process would still
    // count as existing.
    Reap(child);
    EXPECT_FALSE(IsProcessRunning(process));

    // For kill, 0 means the caller's own process group and -1 nearly every process, so merely
    // probing these ids would succeed.
    process.ProcessId = 0;
    EXPECT_FALSE(IsProcessRunning(process));
    process.ProcessId = -1;
    EXPECT_FALSE(IsProcessRunning(process));
}

}  // namespace
}  // namespace qm
