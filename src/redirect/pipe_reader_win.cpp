#include <windows.h>

#include <climits>

#include "platform/win_process.h"
#include "redirect/pipe_reader.h"

namespace qm {

namespace {

class RecordPipe : public PipePoll {
  public:
    explicit RecordPipe(HANDLE pipe) : pipe_(pipe) {}
    int Waiting() override {
        DWORD waiting = 0;
        if (!::PeekNamedPipe(pipe_, nullptr, 0, nullptr, &waiting, nullptr)) return -1;
        return waiting > INT_MAX ? INT_MAX : static_cast<int>(waiting);
    }
    long Read(char* buffer, std::size_t size) override {
        // ReadBlock reads the program's overlapped pipe ends as well as plain ones; bytes are waiting, so it
        // returns at once.
        return ReadBlock(pipe_, nullptr, buffer, static_cast<DWORD>(size));
    }
    void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

  private:
    HANDLE pipe_;
};

}  // namespace

void ReadPipeText(const TRedirProcess& process, std::int32_t wait, std::string& text) {
    RecordPipe pipe(process.OutputRead);
    ReadPipeText(pipe, wait, text);
}

bool IsProcessRunning(const TRedirProcess& process) {
    return static_cast<bool>(Handle(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process.ProcessId)));
}

}  // namespace qm
