#include "platform/os_error.h"

#include <cerrno>
#include <cstring>

namespace qm {

namespace {
std::string Format(int code) {
    return "System Error.  Code: " + std::to_string(code) + ".\n" + SystemMessage(code);
}
}  // namespace

OsError::OsError(int code) : std::runtime_error(Format(code)), code_(code) {}

OsError::OsError(int code, const std::string& what)
    : std::runtime_error(what + ": " + Format(code)), code_(code) {}

void ThrowLastOsError() {
    throw OsError(errno);
}
void ThrowLastOsError(const std::string& what) {
    throw OsError(errno, what);
}

std::string SystemMessage(int code) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text;
}

}  // namespace qm
