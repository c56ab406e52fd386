#include <windows.h>

#include <random>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/runtime_folder.h"
#include "platform/windows_text.h"

namespace qm {

namespace {

[[noreturn]] void ThrowInOut(const std::string& what) {
    const int error = static_cast<int>(::GetLastError());
    throw InOutError(error, what + ": " + SystemMessage(error));
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

}  // namespace

std::string PrivateRuntimeFolder() {
    // The user's own temporary folder: below the user's profile, which other users cannot enter.
    // Asked for its size first: a folder of any length will do.
    std::wstring folder;
    for (DWORD size = ::GetTempPathW(0, nullptr); size != 0;) {
        folder.assign(size, L'\0');
        const DWORD length = ::GetTempPathW(size, folder.data());
        if (length < size) {
            folder.resize(length);
            break;
        }
        size = length;  // grown meanwhile
    }
    if (folder.empty()) ThrowInOut("No temporary folder for the conversion script");
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return Narrow(folder);
}

OwnRuntimeFolder::OwnRuntimeFolder(std::function<std::string()> parent) : parent_(std::move(parent)) {}

OwnRuntimeFolder::~OwnRuntimeFolder() {
    if (path_.empty()) return;
    // Only the program's own scripts lie here; whatever cannot be removed is left as it is.
    for (const FolderEntry& entry : ListFolder(path_)) RemoveFile(path_ + "\\" + entry.name);
    ::RemoveDirectoryW(Wide(path_).c_str());
}

std::string OwnRuntimeFolder::path() {
    if (!path_.empty() && FolderExists(path_)) return path_;
    std::string parent = parent_();
    if (!parent.empty() && parent.back() == '\\') parent.pop_back();
    for (int attempt = 0;; ++attempt) {
        const std::string folder = parent + "\\quillmere." + RandomSuffix();
        if (::CreateDirectoryW(Wide(folder).c_str(), nullptr)) {
            path_ = folder;
            return path_;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) ThrowInOut("Cannot create " + folder);
    }
}

void WritePrivateFile(const std::string& path, std::string_view text) {
    const std::wstring wide = Wide(path);
    // A stale file goes first; whatever cannot be removed makes the exclusive create fail.
    ::DeleteFileW(wide.c_str());
    HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowInOut("Cannot create " + path);
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
        if (!::WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(file);
            ::SetLastError(error);
            ThrowInOut("Cannot write " + path);
        }
        done += written;
    }
    if (!::CloseHandle(file)) ThrowInOut("Cannot write " + path);
}

}  // namespace qm
