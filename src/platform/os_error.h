#pragma once
// The last-OS-error exception: an error number with the system's own message.

#include <stdexcept>
#include <string>

namespace qm {

class OsError : public std::runtime_error {
  public:
    // `code` is the system's error number (errno on POSIX, GetLastError on Windows); the text is the
    // system's message for it.
    explicit OsError(int code);
    // The same, with what was being done put in front (the reader learns which call failed).
    OsError(int code, const std::string& what);
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// The input/output error: a file that cannot be created, written or closed. `message` names the file and
// the reason; `code` is the errno value behind it.
class InOutError : public std::runtime_error {
  public:
    InOutError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// Throws OsError for the current errno (POSIX) or GetLastError (Windows).
[[noreturn]] void ThrowLastOsError();
[[noreturn]] void ThrowLastOsError(const std::string& what);

// The system's text for an error number (strerror on POSIX, FormatMessage on Windows), thread-safe.
std::string SystemMessage(int code);

}  // namespace qm
