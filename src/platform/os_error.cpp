/*
 * Builds OsError's text at construction: code 2 gives "System Error.  Code: 2." with the system's
 * message on the next line.
 */
#include "platform/os_error.h"

namespace qm {

namespace {
std::string Format(int code) {
    return "System Error.  Code: " + std::to_string(code) + ".\n" + SystemMessage(code);
}
}  // namespace

OsError::OsError(int code) : std::runtime_error(Format(code)), code_(code) {}

OsError::OsError(int code, const std::string& what)
    : std::runtime_error(what + ": " + Format(code)), code_(code) {}

}  // namespace qm
