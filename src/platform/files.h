#pragma once
// The file-system and environment calls of the conversion: existence tests, listing a folder, creating
// and removing one folder, reading and replacing a file, the program's own path and the program's environment
// variables.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Something of that name exists (a file or a folder; symbolic links are followed).
bool EntryExists(const std::string& path);

// Two path texts name the same as the system compares names: exactly on POSIX, regardless of the letters'
// case on Windows.
bool SamePathText(const std::string& a, const std::string& b);

// The path names an existing folder (symbolic links are followed).
bool FolderExists(const std::string& path);

// Identifies a real folder, however it is reached (symbolic links are followed).
struct FolderId {
    std::uint64_t device = 0;  // the file system (volume)
    std::uint64_t inode = 0;   // the folder within it
    auto operator<=>(const FolderId&) const = default;
};

// The folder's identity; nullopt when the path names no folder.
std::optional<FolderId> IdentifyFolder(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;  // also when a symbolic link leads to a folder
    // Kept out of a subfolder search: marked hidden or system on Windows, named with a leading dot on POSIX.
    bool hidden = false;
};

// The entries of a folder in the system's listing order, without "." and "..". The empty path is the
// current folder. A folder that is missing or cannot be read yields nothing.
std::vector<FolderEntry> ListFolder(const std::string& path);

// The path with its symbolic links, "." and ".." resolved as far as it exists; the rest kept as written.
// The path itself when it cannot be resolved.
std::string ResolvedPath(const std::string& path);

// The path made absolute against the program's current folder, nothing else resolved (on Windows "." and
// ".." go, as the system reads them). An absolute path, the empty one, or one whose current folder is
// unknown stays as written.
std::string AbsolutePath(const std::string& path);

// Creates one folder (its parent must exist). False when it cannot be created.
bool CreateFolder(const std::string& path);

// Removes a file; false when it cannot be removed (or is missing).
bool RemoveFile(const std::string& path);

// Removes a folder only if it is empty; false when it holds anything, is missing or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces the file's bytes by `content`: a new file beside it, renamed over it, so that no reader sees
// half of it. False when that fails; the file then stays as it was.
bool ReplaceFileBytes(const std::string& path, std::string_view content);

// Creates the file, or replaces the one there, with `content` in the same way. Throws OsError naming the
// file; an old file then stays as it was.
void WriteFileBytes(const std::string& path, std::string_view content);

// The program's own executable, symbolic links resolved. Throws OsError when it cannot be read.
std::string OwnExecutablePath();

// The program's whole environment, NAME=value per entry.
std::vector<std::string> ProgramEnvironment();

// The program's environment variable; nullopt when it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace qm
