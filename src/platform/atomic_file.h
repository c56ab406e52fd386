#pragma once
// Whole-file reads and atomic whole-file replacement: a reader sees the old file or the new one, never a
// half-written one, whatever happens during the write.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// A path as the German messages quote it: „path“.
std::string QuotedPath(const std::string& path);

// The folder that holds `path`: "." for a bare name, "/" for a name in the root.
std::string ParentFolder(const std::string& path);

// Writes all of `content`, going on after short writes and interruptions. Throws OsError.
void WriteAll(int fd, std::string_view content);

// The file's bytes; nullopt when it does not exist (a missing path component counts as missing). Throws
// OsError naming the file for any other failure.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Creates the folder and every missing folder above it with `mode`; folders that exist are left as they
// are. Returns whether it made `path` itself. Throws OsError naming the folder that cannot be created or
// is not a folder.
bool CreateFolderTree(const std::string& path, mode_t mode);

// Replaces `path` by a file holding `content`, with `mode`: writes a temporary file in the same folder,
// flushes it to disk and renames it over the old one. A symbolic link stays: the file it leads to is
// replaced that way. A file without any write permission bit (chmod a-w) is not replaced, whoever runs
// the program, nor is anything at the end of a loop of links. Throws OsError naming the file; the old
// file then stays as it was and no temporary file is left behind.
void WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode);

// Renames `from` to `to`, or to `to` followed by ".1", ".2", ... when that name is taken, never replacing
// anything. Returns the name used. Throws OsError when it cannot be renamed.
std::string RenameAside(const std::string& from, const std::string& to);

}  // namespace qm
