#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/os_error.h"
#include "platform/process.h"

namespace qm {

namespace {

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

// The file a path finally names, its symbolic links followed (also to a target that does not exist yet);
// the path itself when it is no link. Relative link targets count from the link's own folder. Throws
// OsError(ELOOP) for a loop of links or a longer chain.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (followed == kMostLinks) throw OsError(ELOOP);
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return current;
        std::string next(target.data(), static_cast<std::size_t>(n));
        if (!next.starts_with('/')) next = ParentFolder(current) + "/" + next;
        current = std::move(next);
    }
}

// A file without any write permission bit was made read-only on purpose; the rename would replace it
// anyway (the folder is what permits it), and root would write it anyway, so the bits decide.
void RefuseReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw OsError(EACCES);
}

}  // namespace

void WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw OsError(errno);
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
}

std::string QuotedPath(const std::string& path) {
    return "„" + path + "“";
}

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        ThrowLastOsError("Die Datei " + QuotedPath(path) + " kann nicht gelesen werden");
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        ThrowLastOsError("Die Datei " + QuotedPath(path) + " kann nicht gelesen werden");
    if (S_ISDIR(info.st_mode))
        throw OsError(EISDIR, "Die Datei " + QuotedPath(path) + " kann nicht gelesen werden");
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastOsError("Die Datei " + QuotedPath(path) + " kann nicht gelesen werden");
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

bool CreateFolderTree(const std::string& path, mode_t mode) {
    bool made = false;
    std::string::size_type pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string folder = path.substr(0, pos);
        if (folder.empty() || folder.back() == '/') continue;
        made = ::mkdir(folder.c_str(), mode) == 0;
        if (made) continue;
        const int error = errno;
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            throw OsError(ENOTDIR, "Der Ordner " + QuotedPath(folder) + " kann nicht angelegt werden");
        }
        throw OsError(error, "Der Ordner " + QuotedPath(folder) + " kann nicht angelegt werden");
    }
    return made;
}

void WriteFileAtomically(const std::string& linkOrPath, std::string_view content, mode_t mode) {
    const std::string what = "Die Datei " + QuotedPath(linkOrPath) + " kann nicht geschrieben werden";
    // A link (a settings file kept in a repository of dotfiles) stays a link: its target is replaced.
    std::string path;
    try {
        path = FollowLinks(linkOrPath);
        RefuseReadOnly(path);
    } catch (const OsError& e) {
        throw OsError(e.code(), what);
    }
    const std::string folder = ParentFolder(path);
    std::string pattern = folder + "/." + NameOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd file(::mkostemp(name.data(), O_CLOEXEC));
    if (!file) ThrowLastOsError(what);
    const std::string temporary(name.data());
    try {
        if (::fchmod(file.get(), mode) != 0) throw OsError(errno);
        WriteAll(file.get(), content);
        if (::fsync(file.get()) != 0) throw OsError(errno);
        if (::close(file.release()) != 0) throw OsError(errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw OsError(errno);
    } catch (const OsError& e) {
        ::unlink(temporary.c_str());
        throw OsError(e.code(), what);
    }
    // The rename itself lasts only once the folder is on disk; a failure here loses nothing already read.
    Fd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory) ::fsync(directory.get());
}

std::string RenameAside(const std::string& from, const std::string& to) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = attempt == 0 ? to : to + "." + std::to_string(attempt);
        if (RenameNoReplace(from, target)) return target;
        if (errno != EEXIST) {
            throw OsError(errno, "Die Datei " + QuotedPath(from) + " kann nicht umbenannt werden");
        }
    }
    throw OsError(EEXIST, "Die Datei " + QuotedPath(from) + " kann nicht umbenannt werden");
}

}  // namespace qm
