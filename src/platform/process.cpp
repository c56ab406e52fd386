#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// posix_spawn objects, destroyed however Spawn is left.
struct SpawnObjects {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnObjects() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnObjects() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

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

    SpawnObjects spawn;
    int rc = 0;
    // dup2 onto 0, 1, 2 clears close-on-exec on the copies; every other descriptor of ours closes.
    const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    const int sources[3] = {request.stdinFd, request.stdoutFd, request.stderrFd};
    for (int i = 0; i < 3 && rc == 0; ++i) {
        if (sources[i] >= 0) rc = posix_spawn_file_actions_adddup2(&spawn.actions, sources[i], targets[i]);
    }
    if (rc == 0 && !request.currentDirectory.empty())
        rc = posix_spawn_file_actions_addchdir_np(&spawn.actions, request.currentDirectory.c_str());
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (request.newSession) flags |= POSIX_SPAWN_SETSID;
    if (rc == 0) rc = posix_spawnattr_setflags(&spawn.attributes, flags);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // The child starts with default signal handling (SIGPIPE included) and nothing blocked.
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&spawn.attributes, &none);
    if (rc != 0) throw OsError(rc, "posix_spawn set-up");

    auto args = CStrings(argv);
    std::vector<std::string> environment = request.environment.value_or(std::vector<std::string>{});
    auto env = CStrings(environment);
    char** envp = request.environment ? env.data() : environ;

    pid_t pid = -1;
    const bool search = request.searchPath && program.find('/') == std::string::npos;
    rc = search ? posix_spawnp(&pid, program.c_str(), &spawn.actions, &spawn.attributes, args.data(), envp)
                : posix_spawn(&pid, program.c_str(), &spawn.actions, &spawn.attributes, args.data(), envp);
    if (rc != 0) throw OsError(rc, "Cannot start " + program);

    Child child;
    child.pid = pid;
    const int pidfd = pidfdsUsed.load() ? PidfdOpen(pid) : (errno = ENOSYS, -1);
    if (pidfd >= 0) {
        child.pidfd.reset(pidfd);
        ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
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
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return status;
}

void IgnoreSigpipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qm
