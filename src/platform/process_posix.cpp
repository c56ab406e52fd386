#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/os_error.h"

extern char** environ;

namespace qm {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

Pipe MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) ThrowLastOsError("pipe");
    return Pipe{Fd(fds[0]), Fd(fds[1])};
}

namespace {

std::vector<char*> CStrings(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const auto& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

// Everything the child needs, made before the fork: between vfork and exec the child may only call
// functions that are safe there (no allocation, no locks).
struct ChildPlan {
    char* const* candidates = nullptr;  // the program's paths to try, in order
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int fds[3] = {-1, -1, -1};  // the child's standard input, output and error
    const char* folder = nullptr;
    bool newSession = true;
    // Where the child reports why it could not run the program: the parent's memory, which a true vfork
    // shares, else a pipe (-1: none).
    volatile int* error = nullptr;
    int errorPipe = -1;
};

// The child calls the system directly, past the C library's wrappers: a sanitizer's build turns vfork
// into fork and intercepts those wrappers, and an interceptor that takes a lock another thread held at
// the fork would wait for ever in the child.
long Raw(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
    return ::syscall(number, a, b, c, d);
}

int RawError(long result) {
    return result < 0 ? errno : 0;
}

[[noreturn]] void ChildFails(const ChildPlan& plan, int error) {
    *plan.error = error;
    if (plan.errorPipe >= 0) Raw(SYS_write, plan.errorPipe, reinterpret_cast<long>(&error), sizeof error);
    Raw(SYS_exit_group, 127);
    __builtin_unreachable();
}

// The kernel's own form of a signal's disposition (x86-64).
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

// The child's side: default handling for every signal, its own session, its standard streams and folder,
// nothing blocked, then the program. dup2 onto 0, 1 and 2 clears close-on-exec on the copies; every other
// descriptor of the program closes at the exec.
[[noreturn]] void RunChild(const ChildPlan& plan) {
    const KernelSigaction defaults{SIG_DFL, 0, nullptr, 0};
    for (int signal = 1; signal < NSIG; ++signal)
        Raw(SYS_rt_sigaction, signal, reinterpret_cast<long>(&defaults), 0, sizeof defaults.mask);
    if (plan.newSession) Raw(SYS_setsid);
    for (int target = 0; target < 3; ++target) {
        const int source = plan.fds[target];
        if (source < 0) continue;
        const long result =
            source == target ? Raw(SYS_fcntl, target, F_SETFD, 0) : Raw(SYS_dup2, source, target);
        if (const int error = RawError(result)) ChildFails(plan, error);
    }
    if (plan.folder != nullptr) {
        if (const int error = RawError(Raw(SYS_chdir, reinterpret_cast<long>(plan.folder))))
            ChildFails(plan, error);
    }
    const std::uint64_t none = 0;
    Raw(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&none), 0, sizeof none);
    // As execvp: a folder of the search path where it is missing or not allowed does not end the search.
    int error = ENOENT;
    bool denied = false;
    for (char* const* candidate = plan.candidates; *candidate != nullptr; ++candidate) {
        error = RawError(Raw(SYS_execve, reinterpret_cast<long>(*candidate),
                             reinterpret_cast<long>(plan.argv), reinterpret_cast<long>(plan.envp)));
        if (error == EACCES) denied = true;
        if (error != ENOENT && error != ENOTDIR && error != EACCES) break;
    }
    ChildFails(plan, denied && (error == ENOENT || error == ENOTDIR) ? EACCES : error);
}

// vfork: the child borrows the program's memory until its exec, so a start costs no copy of the
// program's page tables and no stack of its own; the program's thread waits meanwhile.
__attribute__((noinline)) pid_t ForkChild(const ChildPlan& plan) {
    const pid_t pid = ::vfork();
    if (pid == 0) RunChild(plan);
    return pid;
}

// Whether vfork's child shares the program's memory, as the kernel's vfork does; ThreadSanitizer and
// valgrind turn it into a fork, whose child writes only its own copy. Asked once, with a child that only
// ends.
bool VforkSharesMemory() {
    static const bool shares = [] {
        volatile int mark = 0;
        sigset_t all, old;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        const pid_t pid = ::vfork();
        if (pid == 0) {
            mark = 1;
            Raw(SYS_exit_group, 0);
        }
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (pid < 0) return false;
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return mark == 1;
    }();
    return shares;
}

// The paths execvp would try for a program name without '/': each folder of PATH (the current folder for
// an empty one; "/bin:/usr/bin" when PATH is not set).
std::vector<std::string> SearchPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        candidates.push_back(folder.empty() ? program : folder + "/" + program);
        start = end + 1;
    }
    return candidates;
}

std::atomic<bool> pidfdsUsed{true};

int PidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A NUL would cut a text short on its way to the system: "pr\0og" would run "pr".
void RefuseNul(const std::string& text, const char* what) {
    if (text.find('\0') != std::string::npos) throw OsError(EINVAL, std::string("NUL in ") + what);
}

// A relative path names a program below the program's own current folder, not below the folder the child
// changes into: "./tool" never runs a program planted in the target folder.
std::string Anchored(const std::string& program, const std::string& currentDirectory) {
    if (currentDirectory.empty() || program.empty() || program.front() == '/' ||
        program.find('/') == std::string::npos)
        return program;
    std::vector<char> folder(4096);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) ThrowLastOsError("getcwd");
        folder.resize(folder.size() * 2);
    }
    return std::string(folder.data()) + "/" + program;
}

}  // namespace

Child Spawn(const SpawnRequest& request) {
    if (request.argv.empty() && request.program.empty()) throw OsError(ENOENT, "no program to start");
    RefuseNul(request.program, "the program name");
    RefuseNul(request.currentDirectory, "the current folder");
    for (const std::string& arg : request.argv) RefuseNul(arg, "an argument");
    if (request.environment)
        for (const std::string& entry : *request.environment) RefuseNul(entry, "the environment");
    std::vector<std::string> argv = request.argv;
    if (argv.empty()) argv.push_back(request.program);
    const std::string program =
        Anchored(request.program.empty() ? argv.front() : request.program, request.currentDirectory);

    auto args = CStrings(argv);
    std::vector<std::string> environment = request.environment.value_or(std::vector<std::string>{});
    auto env = CStrings(environment);

    ChildPlan plan;
    plan.argv = args.data();
    plan.envp = request.environment ? env.data() : environ;
    // Looked up in the program's own PATH, as execvp does, but before the fork: the child only tries.
    const std::vector<std::string> candidates = request.searchPath && program.find('/') == std::string::npos
                                                    ? SearchPath(program)
                                                    : std::vector<std::string>{program};
    auto tries = CStrings(candidates);
    plan.candidates = tries.data();
    plan.fds[0] = request.stdinFd;
    plan.fds[1] = request.stdoutFd;
    plan.fds[2] = request.stderrFd;
    plan.folder = request.currentDirectory.empty() ? nullptr : request.currentDirectory.c_str();
    plan.newSession = request.newSession;

    // The child tells why it could not run the program in the memory it shares with the program until its
    // exec; without that sharing through a pipe, which a successful exec closes. The pipe would cost every
    // start a wait for the child's exec to close it.
    volatile int childError = 0;
    plan.error = &childError;
    Pipe report;
    if (!VforkSharesMemory()) {
        report = MakePipe();
        plan.errorPipe = report.write.get();
    }
    sigset_t all, old;
    sigfillset(&all);
    // No handler of the program may run in the child before it has set every signal to its default.
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ForkChild(plan);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    report.write.reset();
    if (pid < 0) throw OsError(forkError, "Cannot start " + program);
    if (report.read) {
        int reported = 0;
        ssize_t got;
        while ((got = ::read(report.read.get(), &reported, sizeof reported)) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof reported)) childError = reported;
    }
    if (childError != 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        throw OsError(childError, "Cannot start " + program);
    }

    Child child;
    child.pid = pid;
    const int pidfd = pidfdsUsed.load() ? PidfdOpen(pid) : (errno = ENOSYS, -1);
    if (pidfd >= 0) {
        child.pidfd.reset(pidfd);  // close-on-exec already
        return child;
    }
    const int error = errno;
    if (error == ENOSYS) {
        // A kernel or sandbox without pidfds: a thread waits for the end without reaping and marks it on
        // a pipe, which stands in for the pidfd in every poll; signals then go by pid, which stays the
        // child's until Reap.
        try {
            Pipe ended = MakePipe();
            std::thread([pid, mark = std::move(ended.write)] {
                siginfo_t info;
                while (::waitid(P_PID, pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
                }
                const char byte = 1;
                (void)!::write(mark.get(), &byte, 1);
            }).detach();
            child.pidfd = std::move(ended.read);
            child.signalByPid = true;
            return child;
        } catch (const std::exception&) {
        }
    }
    // The child cannot be followed safely; it is not reaped yet, so its id is still its own. Reap it and
    // report.
    int status;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    throw OsError(error, "pidfd_open");
}

bool SignalChild(const Child& child, int signal) {
    if (child.signalByPid) return child.pid > 0 && ::kill(child.pid, signal) == 0;
    if (!child.pidfd) return false;
    return ::syscall(SYS_pidfd_send_signal, child.pidfd.get(), signal, nullptr, 0) == 0;
}

void UsePidfds(bool use) {
    pidfdsUsed = use;
}

bool WaitForEnd(const Child& child) {
    if (!child.pidfd) return false;
    pollfd p{child.pidfd.get(), POLLIN, 0};
    for (;;) {
        int n = ::poll(&p, 1, -1);
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

int Reap(Child& child) {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r < 0) ThrowLastOsError("waitpid");
    child.pid = -1;
    child.pidfd.reset();
    child.signalByPid = false;
    child.endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return status;
}

void IgnoreSigpipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qm
