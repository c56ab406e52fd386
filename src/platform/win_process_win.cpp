#include "platform/win_process.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/os_error.h"
#include "platform/windows_text.h"

namespace qm {

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

HANDLE Handle::release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
}

void Handle::reset(HANDLE handle) {
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

ChildPipe MakeChildPipe(bool childWrites) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ChildPipe pipe;
    if (!childWrites) {
        HANDLE read = nullptr, write = nullptr;
        if (!::CreatePipe(&read, &write, &inheritable, 0)) ThrowLastOsError("CreatePipe");
        pipe.childs.reset(read);
        pipe.ours.reset(write);
        if (!::SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0)) ThrowLastOsError("SetHandleInformation");
        return pipe;
    }
    // Anonymous pipes know no overlapped I/O: a named pipe of a name no other pipe has stands in.
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\quillmere-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++serial);
    pipe.ours.reset(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 64 * 1024, 64 * 1024,
        0, nullptr));
    if (!pipe.ours) ThrowLastOsError("CreateNamedPipe");
    pipe.childs.reset(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!pipe.childs) ThrowLastOsError("CreateFile " + Narrow(name));
    return pipe;
}

namespace {

// NAME=value entries, each ended by a NUL, the block by one more.
std::vector<wchar_t> EnvironmentBlock(const std::vector<std::string>& entries) {
    std::vector<wchar_t> block;
    for (const std::string& entry : entries) {
        const std::wstring wide = Wide(entry);
        block.insert(block.end(), wide.begin(), wide.end());
        block.push_back(L'\0');
    }
    if (block.empty()) block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
        ::DeleteProcThreadAttributeList(list);
        ::HeapFree(::GetProcessHeap(), 0, list);
    }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

AttributeList HandleListAttribute(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* list = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(::HeapAlloc(::GetProcessHeap(), 0, size));
    if (list == nullptr) throw OsError(ERROR_NOT_ENOUGH_MEMORY, "HeapAlloc");
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        const DWORD error = ::GetLastError();
        ::HeapFree(::GetProcessHeap(), 0, list);
        throw OsError(static_cast<int>(error), "InitializeProcThreadAttributeList");
    }
    AttributeList owned(list);
    if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                     handles.size() * sizeof(HANDLE), nullptr, nullptr))
        ThrowLastOsError("UpdateProcThreadAttribute");
    return owned;
}

// A console program started without a console gets a new one without a window: a console host process
// for every start, which under some systems costs more than the start itself. A program without a
// console of its own therefore takes one such console once, from a short-lived keeper, and its later
// children share it.
class SharedConsole {
  public:
    // Whether the next start may share the console (and so must not ask for a new one).
    bool Shared() {
        std::lock_guard lock(mutex_);
        if (state_ == State::unknown) {
            try {
                state_ = Take() ? State::shared : State::none;
            } catch (const OsError&) {
                state_ = State::none;  // each child gets a console of its own, as without this
            }
        }
        return state_ == State::shared;
    }

  private:
    static bool Take() {
        DWORD any = 0;
        if (::GetConsoleProcessList(&any, 1) != 0) return false;  // a console of its own: children get theirs
        wchar_t system[MAX_PATH];
        const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return false;
        std::wstring commandLine = L"\"" + std::wstring(system, length) + L"\\cmd.exe\" /d /q /k";
        // The keeper reads commands from a pipe of ours, so it lives until the program has attached.
        ChildPipe input = MakeChildPipe(false);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input.childs.get();
        // Its input alone: a run's pipe inherited by the keeper would keep that run's output open.
        std::vector<HANDLE> inherited{input.childs.get()};
        const AttributeList attributes = HandleListAttribute(inherited);
        startup.lpAttributeList = attributes.get();
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, system,
                              &startup.StartupInfo, &info))
            return false;
        Handle process(info.hProcess), thread(info.hThread);
        input.childs.reset();
        // The keeper's console is ready some moments after its start; until then attaching fails.
        bool attached = false, freed = false;
        for (int tries = 0; tries < 400 && !attached; ++tries) {
            attached = ::AttachConsole(info.dwProcessId) != FALSE;
            // A window program started from a console may hold a leftover of its parent's console that
            // it cannot use; it lets go of that once.
            if (!attached && ::GetLastError() == ERROR_ACCESS_DENIED && !freed) {
                freed = true;
                ::FreeConsole();
                continue;
            }
            if (!attached && ::WaitForSingleObject(process.get(), 5) != WAIT_TIMEOUT) break;
        }
        input.ours.reset();  // the keeper reads the end of its input and leaves
        if (attached) ::SetConsoleCtrlHandler(IgnoreBreak, TRUE);
        return attached;
    }
    // Nobody types into a console without a window; should a break reach it, the program stays.
    static BOOL WINAPI IgnoreBreak(DWORD event) { return event == CTRL_CLOSE_EVENT ? FALSE : TRUE; }
    enum class State { unknown, shared, none };
    std::mutex mutex_;
    State state_ = State::unknown;
};

SharedConsole& Consoles() {
    static SharedConsole consoles;
    return consoles;
}

}  // namespace

StartedProcess StartProcess(const StartRequest& request) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    if (request.hideWindow) {
        startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = SW_HIDE;
    }
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (request.noWindow && !Consoles().Shared()) flags |= CREATE_NO_WINDOW;

    // Only the child's own ends are inherited: a second run's child must not hold the first run's pipe,
    // or the first run's output would never end.
    std::vector<HANDLE> inherited;
    for (HANDLE handle : {request.stdIn, request.stdOut, request.stdErr})
        if (handle != nullptr && std::find(inherited.begin(), inherited.end(), handle) == inherited.end())
            inherited.push_back(handle);
    AttributeList attributes;
    if (!inherited.empty()) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = request.stdIn;
        startup.StartupInfo.hStdOutput = request.stdOut;
        startup.StartupInfo.hStdError = request.stdErr;
        attributes = HandleListAttribute(inherited);
        startup.lpAttributeList = attributes.get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    std::wstring commandLine = Wide(request.commandLine);  // CreateProcessW may write into it
    const std::wstring application = Wide(request.applicationName);
    const std::wstring folder = Wide(request.currentDirectory);
    std::vector<wchar_t> environment;
    if (request.environment) environment = EnvironmentBlock(*request.environment);

    PROCESS_INFORMATION info{};
    const DWORD error = CreateRetryingTransientFailure([&] {
        return ::CreateProcessW(application.empty() ? nullptr : application.c_str(), commandLine.data(),
                                nullptr, nullptr, inherited.empty() ? FALSE : TRUE, flags,
                                request.environment ? environment.data() : nullptr,
                                folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                                &info) != FALSE;
    });
    if (error != ERROR_SUCCESS)
        throw OsError(static_cast<int>(error),
                      "Cannot start " +
                          (request.applicationName.empty() ? request.commandLine : request.applicationName));
    ::CloseHandle(info.hThread);
    StartedProcess started;
    started.process.reset(info.hProcess);
    started.id = info.dwProcessId;
    return started;
}

long ReadBlock(HANDLE pipe, HANDLE stop, char* buffer, DWORD size) {
    Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return 0;
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, size, &got, &overlapped)) {
            if (::GetLastError() != ERROR_IO_PENDING) return 0;  // ERROR_BROKEN_PIPE: the writers are gone
            const HANDLE waits[] = {event.get(), stop};
            const DWORD woke = ::WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, INFINITE);
            if (woke != WAIT_OBJECT_0) {
                ::CancelIoEx(pipe, &overlapped);
                ::GetOverlappedResult(pipe, &overlapped, &got, TRUE);
                return -1;
            }
            if (!::GetOverlappedResult(pipe, &overlapped, &got, FALSE)) return 0;
        }
        // A writer's empty write completes a read with nothing; that is not the end.
        if (got > 0) return static_cast<long>(got);
    }
}

DWORD ExitCodeOf(HANDLE process) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) ThrowLastOsError("GetExitCodeProcess");
    return code;
}

namespace {

BOOL CALLBACK PostQuitIfOwned(HWND window, LPARAM processId) {
    DWORD owner = 0;
    const DWORD thread = ::GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId)) ::PostThreadMessageW(thread, WM_QUIT, 0, 0);
    return TRUE;  // every window, also after the first match
}

}  // namespace

void PostQuitToWindowsOf(DWORD processId) {
    ::EnumWindows(PostQuitIfOwned, static_cast<LPARAM>(processId));
}

}  // namespace qm
