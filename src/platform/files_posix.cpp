/*
 * Answers questions about files and folders through POSIX calls and reads, writes and removes
 * them. The existence checks, the folder identity and the permissions WriteFileBytes keeps all
 * rest on StatOf, which follows symbolic links. Most failures come back as false, nullopt, an
 * empty list or the path as given, while OwnExecutablePath throws OsError.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/os_error.h"

extern char** environ;

namespace qm {

namespace {

// stat() of the empty path fails; the empty path means no entry at all.
bool StatOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool EntryExists(const std::string& path) {
    struct stat st;
    return StatOf(path, st);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

std::optional<FolderId> IdentifyFolder(const std::string& path) {
    struct stat st;
    // The empty path stands for the current folder here, though StatOf alone would refuse it.
    if (!StatOf(path.empty() ? std::string(".") : path, st) || !S_ISDIR(st.st_mode)) return std::nullopt;
    // An inode number can repeat on another file system, so the device belongs to the identity.
    return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    const std::string folder = path.empty() ? std::string(".") : path;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return entries;
    // "docs" becomes "docs/", while "/" stays as it is.
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    // A read error ends the listing with what was read so far, as a failed search would.
    while (const dirent* d = ::readdir(dir.get())) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry{name, d->d_type == DT_DIR, name.front() == '.'};
        // The type of a link is not that of its target, and some file systems report none; just
        // these entries cost an extra stat.
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) entry.isFolder = FolderExists(prefix + name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool SamePathText(const std::string& a, const std::string& b) {
    return a == b;
}

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error || resolved.empty() ? path : resolved.string();
}

std::string AbsolutePath(const std::string& path) {
    // The empty path stays empty instead of turning into the current folder.
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty()) return path;
    std::string folder = current.string();
    if (folder.back() != '/') folder += '/';
    // Nothing is resolved: "../a.pdf" in "/home/u" gives "/home/u/../a.pdf".
    return folder + path;
}

bool CreateFolder(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // The process's umask narrows the mode; a folder that is already there gives false.
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const OsError&) {
        return std::nullopt;
    }
}

void WriteFileBytes(const std::string& path, std::string_view content) {
    // The mask drops the file type from the mode: 0100600 becomes 0600.
    struct stat st;
    // A file that is there keeps its permissions; a new one is the user's to read and write.
    WriteFileAtomically(path, content, StatOf(path, st) ? st.st_mode & 07777 : 0644);
}

std::string OwnExecutablePath() {
    // Given no buffer, realpath allocates the result with malloc, so free has to release it.
    char* resolved = ::realpath("/proc/self/exe", nullptr);
    if (!resolved) ThrowLastOsError("/proc/self/exe");
    std::string path = resolved;
    std::free(resolved);
    return path;
}

std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
    // A variable set to the empty text gives an empty string, not nullopt.
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace qm
