/*
 * Puts a POSIX descriptor behind the polling loop and tests whether a recorded process exists; the
 * pipe's descriptor is borrowed from the record and not closed here.
 */
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "redirect/pipe_reader.h"

namespace qm {

namespace {

class RecordPipe : public PipePoll {
  public:
    explicit RecordPipe(int fd) : fd_(fd) {}
    int Waiting() override {
        int waiting = 0;
        // A failed query gives -1, which the loop treats like 0, as one more empty answer.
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

void ReadPipeText(const TRedirProcess& process, std::int32_t wait, std::string& text) {
    RecordPipe pipe(process.OutputRead);
    ReadPipeText(pipe, wait, text);
}

bool IsProcessRunning(const TRedirProcess& process) {
    // kill would take 0 or a negative number as a process group, so such ids are turned away
    // first.
    if (process.ProcessId <= 0) return false;
    const long fd = ::syscall(SYS_pidfd_open, process.ProcessId, 0);
    // Without pidfds: a process that can be signalled, or exists but is not ours to signal, runs.
    if (fd < 0 && errno == ENOSYS) return ::kill(process.ProcessId, 0) == 0 || errno == EPERM;
    // Any other failure, such as ESRCH for an unused id, counts as not running.
    if (fd < 0) return false;
    ::close(static_cast<int>(fd));
    return true;
}

}  // namespace qm
