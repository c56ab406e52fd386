/*
 * Checks two text paths against tables: SplitStream, which turns appended bytes into lines, and
 * WriteInputLines, which sends queued lines down a pipe. A TextStream carries the state between
 * SplitStream calls, so a test appends a chunk, splits, and compares the reported lines, the
 * stored lines and the unfinished rest. The writing tests drain a real pipe after closing its
 * write end, then cover a missing reader and a bad descriptor.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"
#include "platform/process.h"
#include "redirect/console_runner.h"

namespace qm {
namespace {

using namespace std::string_view_literals;

struct SplitCase {
    const char* name;
    std::vector<std::string_view> chunks;
    std::vector<std::string> lines;
    std::string partial;
};

// The sv suffix keeps a literal's full length, so the zero byte in control_bytes_dropped reaches
// the splitter. In the split-line case "ab" waits as partial text, "c\r" extends it to "abc", and
// the LF of the third chunk completes it, leaving "d".
const std::array<SplitCase, 11> kSplitCases{{
    {"lf_ends_each_line", {"abc\ndef\n"sv}, {"abc", "def"}, ""},
    {"cr_before_lf_dropped", {"abc\r\ndef\r\n"sv}, {"abc", "def"}, ""},
    {"cr_alone_ends_no_line", {"abc\rdef"sv}, {}, "abcdef"},
    {"tab_dropped", {"a\tb\n"sv}, {"ab"}, ""},
    {"two_empty_lines", {"\n\r\n"sv}, {"", ""}, ""},
    {"line_split_across_chunks_arrives_once", {"x\nab"sv, "c\r"sv, "\nd"sv}, {"x", "abc"}, "d"},
    {"control_bytes_dropped", {"a\x01\x0b\x0c\x0d\x0e\x1b\x1f\0b\n"sv}, {"ab"}, ""},
    {"bytes_from_0x20_up_unchanged", {"\x20\x7f\x80\xc3\xa4\xff\n"sv}, {"\x20\x7f\x80\xc3\xa4\xff"}, ""},
    {"text_without_final_lf_not_reported", {"a\nrest"sv}, {"a"}, "rest"},
    {"empty_chunk_changes_nothing", {"a"sv, ""sv, "\n"sv}, {"a"}, ""},
    {"many_lines_in_one_chunk", {"1\n2\n3\n4\n"sv}, {"1", "2", "3", "4"}, ""},
}};

class RedirectSplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(RedirectSplitLines, ReportsEachCompletedLineOnce) {
    TextStream stream;
    std::vector<std::string> reported;
    for (std::string_view chunk : GetParam().chunks) {
        stream.bytes.append(chunk);
        SplitStream(stream, [&](const std::string& line) {
            // The line is in the list before it is reported.
            EXPECT_EQ(stream.lines.back(), line);
            reported.push_back(line);
            return true;
        });
        EXPECT_EQ(stream.readPosition, stream.bytes.size());
    }
    EXPECT_EQ(reported, GetParam().lines);
    EXPECT_EQ(stream.lines, GetParam().lines);
    EXPECT_EQ(stream.partialLine, GetParam().partial);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectSplitLines, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Returning false ends the call after the line just reported: "a\n" is two bytes, so readPosition
// is 2. The second call passes an empty callback, which is accepted, and adds "b" and "c" without
// repeating "a".
TEST(RedirectSplitStream, StopsAtOnceAndLaterContinuesWhereItStopped) {
    TextStream stream;
    stream.bytes = "a\nb\nc\n";
    std::vector<std::string> reported;
    SplitStream(stream, [&](const std::string& line) {
        reported.push_back(line);
        return false;
    });
    EXPECT_EQ(reported, std::vector<std::string>{"a"});
    EXPECT_EQ(stream.readPosition, 2u);
    SplitStream(stream, {});
    EXPECT_EQ(stream.lines, (std::vector<std::string>{"a", "b", "c"}));
}

struct InputCase {
    const char* name;
    std::vector<std::string> lines;
    std::string written;
    bool ended;
};

// A marker line gets no LF: "quit", "x\x1Ay", "z" become "quit\n", "x" and "z\n". The split
// literal in the last row stops the hex escape from swallowing the following b or c.
const std::array<InputCase, 6> kInputCases{{
    {"line_gets_lf", {"quit"}, "quit\n", false},
    {"empty_line_is_lf", {""}, "\n", false},
    {"ctrl_z_keeps_only_what_precedes_it", {"x\x1Ay"}, "x", true},
    {"lines_after_the_marker_still_written", {"quit", "x\x1Ay", "z"}, "quit\nxz\n", true},
    {"marker_alone_writes_nothing", {"\x1A"}, "", true},
    {"first_marker_counts",
     {"a\x1A"
      "b\x1A"
      "c"},
     "a",
     true},
}};

class RedirectWriteInputLines : public testing::TestWithParam<InputCase> {};

// Reads until end of file, so the write end must be closed first or the last read blocks.
std::string ReadAvailable(Fd& fd) {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

TEST_P(RedirectWriteInputLines, WritesLfOrUpToTheMarker) {
    Pipe pipe = MakePipe();
    std::vector<std::string> lines = GetParam().lines;
    EXPECT_EQ(WriteInputLines(pipe.write.get(), lines), GetParam().ended);
    EXPECT_TRUE(lines.empty());
    pipe.write.reset();
    EXPECT_EQ(ReadAvailable(pipe.read), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Redirect, RedirectWriteInputLines, testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without IgnoreSigpipe the write to a pipe with no reader would kill the test process instead of
// failing with EPIPE. The marker in the second line still makes the result true.
TEST(RedirectWriteInputLinesFailure, ReaderGoneIsIgnoredOtherFailuresRaise) {
    IgnoreSigpipe();
    Pipe pipe = MakePipe();
    pipe.read.reset();
    std::vector<std::string> lines{"a", "b\x1A"};
    EXPECT_TRUE(WriteInputLines(pipe.write.get(), lines));
    EXPECT_TRUE(lines.empty());

    lines = {"a"};
    try {
        WriteInputLines(-1, lines);
        ADD_FAILURE() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), EBADF);
    }
}

}  // namespace
}  // namespace qm
