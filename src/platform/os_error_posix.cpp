#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace qm {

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
