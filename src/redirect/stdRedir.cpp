/*
 * Polls a child's output pipe for text and tests whether a process exists. The record overload
 * wraps the descriptor in a RecordPipe and hands it to the general loop. Each block read starts a
 * new round of questions, so the loop ends after a round without bytes, a read that brings
 * nothing, or an exception.
 */
#include "redirect/stdRedir.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace qm {

namespace {

constexpr int kQuestions = 10;

class RecordPipe : public PipePoll {
  public:
    explicit RecordPipe(int fd) : fd_(fd) {}
    int Waiting() override {
        int waiting = 0;
        return ::ioctl(fd_, FIONREAD, &waiting) == 0 ? waiting : -1;
    }
    long Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }
    void Sleep(int milliseconds) override {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

  private:
    int fd_;
};

}  // namespace

int PollSleepMilliseconds(std::int32_t wait) {
    if (wait <= 0) return 0;
    int tenth = wait / 10;
    const int rest = wait % 10;
    // For example, 7 gives 1, 5 gives 0 and 15 gives 2.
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
                // The tenth empty answer is followed by a pause too: a wait of 100 pauses 10 ms
                // each time, so a silent pipe holds the caller for about 100 ms.
                pipe.Sleep(pause);
            }
            if (waiting <= 0) return;
            // The buffer only grows, so a later read may ask for more than was waiting and also
            // take bytes that came since.
            if (static_cast<std::size_t>(waiting) > buffer.size()) buffer.assign(waiting, '\0');
            const long n = pipe.Read(buffer.data(), buffer.size());
            // 0 is the pipe's end on POSIX: nothing more can come.
            if (n <= 0) return;
            text.append(buffer.data(), ::strnlen(buffer.data(), static_cast<std::size_t>(n)));
        }
    } catch (...) {
        text = kReadErrText;
    }
}

void ReadPipeText(const TRedirProcess& process, std::int32_t wait, std::string& text) {
    RecordPipe pipe(process.OutputRead);
    ReadPipeText(pipe, wait, text);
}

bool IsProcessRunning(const TRedirProcess& process) {
    if (process.ProcessId <= 0) return false;
    const long fd = ::syscall(SYS_pidfd_open, process.ProcessId, 0);
    // Without pidfds: a process that can be signalled, or exists but is not ours to signal, runs.
    if (fd < 0 && errno == ENOSYS) return ::kill(process.ProcessId, 0) == 0 || errno == EPERM;
    if (fd < 0) return false;
    ::close(static_cast<int>(fd));
    // A child that has ended but has not been reaped keeps its id and still counts as running.
    return true;
}

}  // namespace qm
