#include "platform/runtime_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/os_error.h"

namespace qm {

namespace {

std::string Mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Empty when the folder passes; otherwise why not. `info` is what stat or lstat found.
std::string Refusal(const std::string& folder, const struct stat& info, uid_t uid) {
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != uid) return folder + " belongs to another user";
    if ((info.st_mode & 0777) != 0700) return folder + " has mode " + Mode(info.st_mode) + ", not 0700";
    return {};
}

// Empty when $XDG_RUNTIME_DIR serves; otherwise why not.
std::string CheckXdgFolder(const std::optional<std::string>& folder, uid_t uid) {
    if (!folder || folder->empty()) return "XDG_RUNTIME_DIR is not set";
    struct stat info;
    if (::stat(folder->c_str(), &info) != 0) return *folder + ": " + SystemMessage(errno);
    return Refusal(*folder, info, uid);
}

// Empty when the folder below the temporary folder serves (made when missing); otherwise why not.
std::string CheckTemporaryFolder(const std::string& folder, uid_t uid, int& error) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // A umask may have taken bits away; the folder is new and ours, so setting them is safe.
        if (::chmod(folder.c_str(), 0700) != 0) {
            error = errno;
            return folder + ": " + SystemMessage(errno);
        }
    } else if (errno != EEXIST) {
        error = errno;
        return folder + " cannot be created: " + SystemMessage(errno);
    }
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0) {
        error = errno;
        return folder + ": " + SystemMessage(errno);
    }
    if (S_ISLNK(info.st_mode)) return folder + " is a symbolic link";
    return Refusal(folder, info, uid);
}

}  // namespace

RuntimeFolderEnvironment CurrentRuntimeFolderEnvironment() {
    return RuntimeFolderEnvironment{EnvironmentVariable("XDG_RUNTIME_DIR"), EnvironmentVariable("TMPDIR"),
                                    ::getuid()};
}

std::string PrivateRuntimeFolder(const RuntimeFolderEnvironment& environment) {
    std::string xdgRefusal = CheckXdgFolder(environment.xdgRuntimeDir, environment.uid);
    if (xdgRefusal.empty()) {
        std::string folder = *environment.xdgRuntimeDir;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    std::string temporary = environment.tmpDir && !environment.tmpDir->empty() ? *environment.tmpDir : "/tmp";
    while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
    if (temporary != "/") temporary += '/';
    std::string folder = temporary + "quillmere-" + std::to_string(environment.uid);
    int error = EACCES;
    std::string tmpRefusal = CheckTemporaryFolder(folder, environment.uid, error);
    if (tmpRefusal.empty()) return folder;
    throw InOutError(error, "No private folder for the conversion script: " + xdgRefusal + "; " + tmpRefusal);
}

std::string PrivateRuntimeFolder() {
    return PrivateRuntimeFolder(CurrentRuntimeFolderEnvironment());
}

OwnRuntimeFolder::OwnRuntimeFolder(std::function<std::string()> parent) : parent_(std::move(parent)) {}

OwnRuntimeFolder::~OwnRuntimeFolder() {
    if (path_.empty()) return;
    // Only the program's own scripts lie here; whatever cannot be removed is left as it is.
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((path_ + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path_.c_str());
}

std::string OwnRuntimeFolder::path() {
    if (!path_.empty() && FolderExists(path_)) return path_;
    std::string pattern = parent_() + "/quillmere.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int error = errno;
        throw InOutError(error, "Cannot create " + pattern + ": " + SystemMessage(error));
    }
    path_ = pattern;
    return path_;
}

Fd CreatePrivateFile(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    Fd file(::open(path.c_str(), flags, 0600));
    if (!file && errno == EEXIST) {
        // A stale file goes first; whatever cannot be removed makes the exclusive create fail again.
        ::unlink(path.c_str());
        file.reset(::open(path.c_str(), flags, 0600));
    }
    if (!file) {
        int error = errno;
        throw InOutError(error, "Cannot create " + path + ": " + SystemMessage(error));
    }
    return file;
}

void WriteAllAndClose(Fd file, std::string_view text, const std::string& path) {
    try {
        WriteAll(file.get(), text);
    } catch (const OsError& error) {
        throw InOutError(error.code(), "Cannot write " + path + ": " + SystemMessage(error.code()));
    }
    // A delayed write error (a full disk, a network folder) shows only at the close.
    if (::close(file.release()) != 0) {
        int error = errno;
        throw InOutError(error, "Cannot write " + path + ": " + SystemMessage(error));
    }
}

void WritePrivateFile(const std::string& path, std::string_view text) {
    WriteAllAndClose(CreatePrivateFile(path), text, path);
}

}  // namespace qm
