#pragma once
// The user's private runtime folder and files made safely in it. The conversion script holds passwords
// and is executed, so it never sits at a predictable name in a folder that other users can write.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/types.h>

#include "platform/process.h"
#endif

namespace qm {

#ifndef _WIN32

// What the choice of folder depends on; tests give their own.
struct RuntimeFolderEnvironment {
    std::optional<std::string> xdgRuntimeDir;  // $XDG_RUNTIME_DIR
    std::optional<std::string> tmpDir;         // $TMPDIR
    uid_t uid = 0;
};

RuntimeFolderEnvironment CurrentRuntimeFolderEnvironment();

// $XDG_RUNTIME_DIR when it is set and is a folder of the user with mode 0700; otherwise the folder
// "quillmere-<uid>" in $TMPDIR (default /tmp), created with mode 0700 when missing and accepted only as a
// real folder (not a symbolic link) of the user with mode 0700. No trailing '/'. Throws InOutError naming
// the folders and the reasons when neither passes.
std::string PrivateRuntimeFolder(const RuntimeFolderEnvironment& environment);
#endif

// POSIX: as above. Windows: the user's temporary folder (GetTempPathW), which is the user's own.
std::string PrivateRuntimeFolder();

// The running program's own folder inside the private runtime folder: made at the first call of path()
// ("quillmere.XXXXXX" with a random name; mode 0700 on POSIX) and removed, with the files it still holds,
// when the object goes. Two programs running at once so never run or delete each other's script.
class OwnRuntimeFolder {
  public:
    // `parent` gives the private runtime folder; throws InOutError when there is none.
    explicit OwnRuntimeFolder(std::function<std::string()> parent = [] { return PrivateRuntimeFolder(); });
    ~OwnRuntimeFolder();
    OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
    OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

    // The folder, without a trailing '/'; made anew when it has gone meanwhile. Throws InOutError naming
    // the folder and the reason.
    std::string path();

  private:
    std::function<std::string()> parent_;
    std::string path_;
};

// Makes the file anew, readable and writable by the user only, and writes all of `text` into it. Throws
// InOutError naming `path`.
void WritePrivateFile(const std::string& path, std::string_view text);

#ifndef _WIN32
// Makes the file anew for writing, readable and writable by the user only: a stale file of that name is
// removed, then the file is created with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600. Throws InOutError.
Fd CreatePrivateFile(const std::string& path);

// Writes all of `text` to `file` and closes it; every write and the close are checked. Throws InOutError
// naming `path`.
void WriteAllAndClose(Fd file, std::string_view text, const std::string& path);

#endif

}  // namespace qm
