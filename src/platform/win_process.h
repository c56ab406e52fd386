#pragma once
// Windows only: handles, pipes and process starts, shared by the two console runners.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace qm {

// A kernel handle that closes itself.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE release();
    void reset(HANDLE handle = nullptr);

  private:
    HANDLE handle_ = nullptr;
};

// A pipe between the program and a child. The child's end is inheritable, the program's is not. With
// `childWrites` the program reads, through overlapped I/O so that a read can be given up (ReadBlock);
// otherwise the program writes, blocking.
struct ChildPipe {
    Handle ours;
    Handle childs;
};
ChildPipe MakeChildPipe(bool childWrites);  // throws OsError

struct StartRequest {
    std::string commandLine;      // handed to CreateProcessW as it stands
    std::string applicationName;  // empty: the first item of the command line names the program
    // The child's whole environment, NAME=value; nullopt: it inherits the program's.
    std::optional<std::vector<std::string>> environment;
    std::string currentDirectory;  // empty: the program's own
    // The child's standard streams; when any is set, these handles alone are inherited.
    HANDLE stdIn = nullptr;
    HANDLE stdOut = nullptr;
    HANDLE stdErr = nullptr;
    bool hideWindow = false;  // SW_HIDE instead of the system's default window state
    bool noWindow = false;    // a console program gets no console window
};

struct StartedProcess {
    Handle process;
    DWORD id = 0;
};

// Throws OsError (GetLastError) when the process cannot be created.
StartedProcess StartProcess(const StartRequest& request);

// Calls `create` (true: started; false: GetLastError tells why) until it starts the process, and again
// after ERROR_INTERNAL_ERROR, at most kStartAttempts times in all. That error says the new process died
// in the system's own start-up, before any code of its program ran (under Wine, now and then, when a
// fixed address it needs is taken), so a second start is safe. ERROR_SUCCESS, or the last error.
inline constexpr int kStartAttempts = 3;
template <class Create>
DWORD CreateRetryingTransientFailure(Create create) {
    for (int attempt = 1;; ++attempt) {
        if (create()) return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) return error;
    }
}

// Reads from the program's end of a ChildPipe: waits until bytes come, the pipe ends or `stop` (may be
// null) is signalled. The bytes read; 0 at the pipe's end (or on a read error); -1 when stopped.
long ReadBlock(HANDLE pipe, HANDLE stop, char* buffer, DWORD size);

// The exit code of a process that has ended.
DWORD ExitCodeOf(HANDLE process);

// Posts a quit message to the thread of every top-level window that belongs to the process. No wait.
void PostQuitToWindowsOf(DWORD processId);

}  // namespace qm
