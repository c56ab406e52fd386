/*
 * Overwrites a file that already exists, turning OsError into false.
 */
#include "platform/files.h"

#include "platform/os_error.h"

namespace qm {

bool ReplaceFileBytes(const std::string& path, std::string_view content) {
    // Without this test, WriteFileBytes would create a missing file.
    if (!EntryExists(path)) return false;
    try {
        WriteFileBytes(path, content);
        return true;
    } catch (const OsError&) {
        return false;
    }
}

}  // namespace qm
