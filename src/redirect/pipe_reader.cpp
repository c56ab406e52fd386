/*
 * Collects a pipe's output by polling through the PipePoll interface, which leaves the system
 * calls to its implementation, and ends after a full round of empty answers.
 */
#include "redirect/pipe_reader.h"

#include <cstring>
#include <vector>

namespace qm {

namespace {

constexpr int kQuestions = 10;

}  // namespace

int PollSleepMilliseconds(std::int32_t wait) {
    if (wait <= 0) return 0;
    int tenth = wait / 10;
    const int rest = wait % 10;
    // A half moves an odd tenth up and leaves an even one: 25 gives 2, 35 gives 4.
    if (rest > 5 || (rest == 5 && tenth % 2 == 1)) ++tenth;
    return tenth;
}

void ReadPipeText(PipePoll& pipe, std::int32_t wait, std::string& text) {
    try {
        const int pause = PollSleepMilliseconds(wait);
        std::vector<char> buffer;
        for (;;) {
            int waiting = 0;
            for (int question = 0; question < kQuestions; ++question) {
                waiting = pipe.Waiting();
                if (waiting > 0) break;
                pipe.Sleep(pause);
            }
            if (waiting <= 0) return;
            if (static_cast<std::size_t>(waiting) > buffer.size()) buffer.assign(waiting, '\0');
            const long n = pipe.Read(buffer.data(), buffer.size());
            // 0 is the pipe's end on POSIX: nothing more can come.
            if (n <= 0) return;
            // Cuts this block at its first NUL, so a block of "ab", NUL, "cd" adds "ab"; the next
            // block is still appended.
            text.append(buffer.data(), ::strnlen(buffer.data(), static_cast<std::size_t>(n)));
        }
    } catch (...) {
        text = kReadErrText;
    }
}

}  // namespace qm
