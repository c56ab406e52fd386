#include <windows.h>

#include "platform/os_error.h"
#include "platform/win_process.h"
#include "redirect/console_runner.h"

namespace qm {

struct RunHandles {
    Handle stop;        // manual-reset event, set once the runner has released the run: the threads end
    Handle inputEvent;  // auto-reset event: the input lines hold new lines
    Handle outputRead;  // the runner's end of the output pipe, overlapped; read only by the output thread
    Handle inputWrite;  // the runner's end of the input pipe
    Handle process;     // the child's; the input thread may wait on it after the end
};

namespace {

Handle MakeEvent(bool manualReset) {
    Handle event(::CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr));
    if (!event) ThrowLastOsError("CreateEvent");
    return event;
}

}  // namespace

std::shared_ptr<RunHandles> StartRedirectedChild(const std::string& applicationName,
                                                 const std::string& commandLine,
                                                 const std::string& currentDirectory,
                                                 const std::vector<std::string>& environment) {
    auto run = std::make_shared<RunHandles>();
    run->stop = MakeEvent(true);
    run->inputEvent = MakeEvent(false);
    ChildPipe input = MakeChildPipe(false);
    ChildPipe output = MakeChildPipe(true);

    StartRequest request;
    request.commandLine = commandLine;
    request.applicationName = applicationName;
    request.environment = environment;  // given even when empty: the child's whole environment
    request.currentDirectory = currentDirectory;
    request.stdIn = input.childs.get();
    request.stdOut = output.childs.get();
    request.stdErr = output.childs.get();
    request.noWindow = true;
    StartedProcess child = StartProcess(request);
    // The child's ends close on return: only the child holds them now, so the output pipe ends once the
    // child and all that inherited its output have.
    run->inputWrite = std::move(input.ours);
    run->outputRead = std::move(output.ours);
    run->process = std::move(child.process);
    return run;
}

void SignalReleased(RunHandles& run) {
    ::SetEvent(run.stop.get());
}

void SignalInput(RunHandles& run) {
    ::SetEvent(run.inputEvent.get());
}

bool WaitForInput(RunHandles& run) {
    // The first signalled handle wins, so the child's end and the release come before new input.
    const HANDLE waits[] = {run.process.get(), run.stop.get(), run.inputEvent.get()};
    return ::WaitForMultipleObjects(3, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 2;
}

std::uint32_t AwaitExitCode(RunHandles& run) {
    if (::WaitForSingleObject(run.process.get(), INFINITE) != WAIT_OBJECT_0)
        ThrowLastOsError("WaitForSingleObject");
    return ExitCodeOf(run.process.get());
}

long ReadChildOutput(RunHandles& run, char* buffer, std::size_t size) {
    return ReadBlock(run.outputRead.get(), run.stop.get(), buffer, static_cast<DWORD>(size));
}

PipeEnd ChildInput(RunHandles& run) {
    return run.inputWrite.get();
}

void CloseChildInput(RunHandles& run) {
    run.inputWrite.reset();
}

void WriteToChild(PipeEnd pipe, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            if (::GetLastError() == ERROR_NO_DATA) return;  // the reader has gone: ignored
            ThrowLastOsError("WriteFile");
        }
        text.remove_prefix(written);
    }
}

}  // namespace qm
