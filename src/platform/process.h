#pragma once
// Starting a child process with given standard streams, and the pieces around it: pipes, pidfds, the
// child's end. Both console runners of the program start their children through here.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qm {

// A file descriptor that closes itself.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

// An anonymous pipe; both ends close on exec, so no child inherits an end it was not given.
struct Pipe {
    Fd read;
    Fd write;
};
Pipe MakePipe();  // throws OsError

struct SpawnRequest {
    std::vector<std::string> argv;  // argv[0] names the program unless `program` is set
    std::string program;            // replaces argv[0] as the program to run, not as argv[0]
    // Look the program up in the program's PATH when it holds no '/'.
    bool searchPath = true;
    // The child's whole environment; nullopt: the program's own is inherited.
    std::optional<std::vector<std::string>> environment;
    std::string currentDirectory;  // empty: the program's own
    // The child's standard input, output and error (descriptors of this process).
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    // Start the child in a session of its own, with no controlling terminal.
    bool newSession = true;
};

// A started child. The pid stays valid until Reap: only Reap waits for it, so no other waiter can reap it
// and let its id be reused while the pidfd or pid is still used.
struct Child {
    pid_t pid = -1;
    Fd pidfd;  // readable once the child has ended; signals go through it
    // Where the system has no pidfds, `pidfd` is a stand-in that only tells the end, and signals go by pid.
    bool signalByPid = false;
    // After Reap: the signal that ended the child, 0 when it exited (also with a code above 128).
    int endSignal = 0;
};

// Starts the child; throws OsError (errno and the system's message) when it cannot be started, an
// executable that is missing or not runnable included, and EINVAL for a text holding a NUL. A relative
// program path is taken from the program's own current folder, also when the child starts in another.
Child Spawn(const SpawnRequest& request);

// Sends `signal` through the pidfd (by pid where the system has none); false when the child has already ended
// (or anything else failed).
bool SignalChild(const Child& child, int signal);

// Blocks until the child has ended (without reaping it); false when the wait itself failed.
bool WaitForEnd(const Child& child);

// Reaps the child, blocking until it has ended. The exit code, or 128 + the signal that killed it.
// Throws OsError when the wait fails.
int Reap(Child& child);

// Whether children are followed through pidfds (the default) or, as on a system without them, through the
// stand-in; for tests of that path.
void UsePidfds(bool use);

// Ignore SIGPIPE for the whole program, so that a write to a pipe whose reader has gone fails with EPIPE.
void IgnoreSigpipe();

}  // namespace qm
