#pragma once
// The pipe poll reader and the process test of a redirected process record.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

inline constexpr const char* kReadErrText = "Read Err";

#ifdef _WIN32
using PipeEnd = void*;                // HANDLE
using ProcessNumber = unsigned long;  // DWORD
inline PipeEnd const kNoPipeEnd = nullptr;
#else
using PipeEnd = int;
using ProcessNumber = pid_t;
inline constexpr PipeEnd kNoPipeEnd = -1;
#endif

// A redirected process, of which only these two fields are used. Owns nothing.
struct TRedirProcess {
    PipeEnd OutputRead = kNoPipeEnd;  // the reading end of the pipe that carries the child's output
    ProcessNumber ProcessId = 0;      // 0: none
};

// What ReadPipeText does to the pipe and the clock; a fake counts its questions.
class PipePoll {
  public:
    virtual ~PipePoll() = default;
    virtual int Waiting() = 0;  // bytes waiting, without reading them; -1 when the question fails
    virtual long Read(char* buffer, std::size_t size) = 0;  // bytes read; 0 at the end, -1 on failure
    virtual void Sleep(int milliseconds) = 0;
};

// The pause between two questions: a tenth of `wait`, rounded to the nearest whole millisecond with halves
// to the even one; no pause for a negative `wait`.
int PollSleepMilliseconds(std::int32_t wait);

// Appends to `text` what the pipe delivers: up to 10 questions how many bytes are waiting, a pause after
// each answer of none, and a read of all that wait, up to its first NUL; then the questions start again.
// Stops after 10 questions without bytes or when a read fails. Any exception replaces `text` by "Read Err".
void ReadPipeText(PipePoll& pipe, std::int32_t wait, std::string& text);
void ReadPipeText(const TRedirProcess& process, std::int32_t wait, std::string& text);

// Whether a process with the record's process id exists (can be opened).
bool IsProcessRunning(const TRedirProcess& process);

}  // namespace qm
