/*
 * Answers questions about files and folders through the wide Win32 calls and reads, writes and
 * removes them; paths pass through Wide on the way in, and names and paths through Narrow on the
 * way out. The existence checks share AttributesOf, while ResolvedPath and AbsolutePath both start
 * from FullPathName. WriteFileBytes fills a temporary file with WriteWhole and then renames it
 * over the target. Most failures come back as false, nullopt, an empty list or the path as given,
 * but WriteFileBytes and OwnExecutablePath throw OsError.
 */
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/win_process.h"
#include "platform/windows_text.h"

namespace qm {

namespace {

// The empty path names no entry at all.
DWORD AttributesOf(const std::string& path) {
    // These are the attributes of the entry itself: a symbolic link is not followed, so one whose
    // target is gone still exists here.
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(Wide(path).c_str());
}

// Ends the search however ListFolder is left, also by an exception. It is made only after the
// handle has been checked.
struct FindCloser {
    HANDLE find;
    ~FindCloser() { ::FindClose(find); }
};

}  // namespace

bool EntryExists(const std::string& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool SamePathText(const std::string& a, const std::string& b) {
    const std::wstring wideA = Wide(a), wideB = Wide(b);
    // TRUE ignores case without regard to locale, so "A.PDF" equals "a.pdf". The paths are not
    // normalized: "a/b" and "a\b" differ.
    return ::CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                  static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

bool FolderExists(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so the folder bit alone would make a missing path
    // a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FolderId> IdentifyFolder(const std::string& path) {
    const std::string folder = path.empty() ? std::string(".") : path;
    // The open below would accept a plain file too, so the check for a folder comes first.
    if (!FolderExists(folder)) return std::nullopt;
    // Backup semantics open a folder; links and junctions are followed to the folder they lead to.
    HANDLE handle =
        ::CreateFileW(Wide(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    // The result is kept so that the handle is closed before either return.
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!known) return std::nullopt;
    // The two index halves form one 64-bit number: high 1 and low 2 give 0x100000002.
    return FolderId{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    std::string pattern = path.empty() ? std::string(".") : path;
    // "docs" becomes "docs\*". "C:" becomes "C:*", which lists that drive's current folder; a
    // backslash there would list its root.
    if (pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return entries;
    FindCloser closer{find};
    // A failing step ends the listing with what was found so far, as a failed search would.
    do {
        const std::string name = Narrow(found.cFileName);
        // In a do-while loop, continue goes on to the condition, so FindNextFileW still advances
        // past the skipped entry.
        if (name == "." || name == "..") continue;
        const DWORD attributes = found.dwFileAttributes;
        entries.push_back(FolderEntry{name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                      (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    } while (::FindNextFileW(find, &found));
    return entries;
}

namespace {

// The path made absolute by the system, "." and ".." gone; none for the empty path or on failure.
std::optional<std::wstring> FullPathName(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::wstring wide = Wide(path);
    // Without a buffer the call returns the size with the closing NUL, with one the length without
    // it: "C:\a" gives 5, then 4. A length not below the size means the path did not fit.
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    return full;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
    // The full path with "." and ".." resolved; then, for what exists, links and the letters' true case,
    // so that two spellings of one file compare equal.
    const std::optional<std::wstring> absolute = FullPathName(path);
    if (!absolute) return path;
    const std::wstring& full = *absolute;
    // The part that exists is resolved through the system; the rest is kept as written.
    std::wstring existing = full, rest;
    // Each round moves the last component from existing to rest until something opens. If only
    // "C:\docs" exists, "C:\docs\new\a.pdf" gives up "\a.pdf", then "\new", and "\new\a.pdf" is
    // put back after the resolved folder.
    for (;;) {
        HANDLE handle =
            ::CreateFileW(existing.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            std::wstring resolved(32768, L'\0');
            const DWORD got = ::GetFinalPathNameByHandleW(
                handle, resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
            ::CloseHandle(handle);
            // A result that reaches the buffer's size was not written in full, so the unresolved
            // full path is returned.
            if (got == 0 || got >= resolved.size()) return Narrow(full);
            resolved.resize(got);
            // "\\?\UNC\srv\share" becomes "\\srv\share" and "\\?\C:\docs" becomes "C:\docs". The
            // longer prefix is tested first because the shorter one matches it too.
            if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0)
                resolved = L"\\\\" + resolved.substr(8);
            else if (resolved.rfind(L"\\\\?\\", 0) == 0)
                resolved = resolved.substr(4);
            return Narrow(resolved + rest);
        }
        const std::size_t cut = existing.find_last_of(L'\\');
        // With no backslash left, or one at the very end as in "C:\", nothing more can be cut;
        // this also ends the loop.
        if (cut == std::wstring::npos || cut + 1 >= existing.size()) return Narrow(full);
        rest = existing.substr(cut) + rest;
        existing.resize(cut);
        // "C:" alone would mean the drive's current folder, not its root.
        if (!existing.empty() && existing.back() == L':') existing += L'\\';
    }
}

std::string AbsolutePath(const std::string& path) {
    // Also "C:a.pdf" (that drive's current folder) and "\a.pdf" (the current drive's root).
    const std::optional<std::wstring> full = FullPathName(path);
    return full ? Narrow(*full) : path;
}

bool CreateFolder(const std::string& path) {
    return !path.empty() && ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}

bool RemoveFile(const std::string& path) {
    return ::DeleteFileW(Wide(path).c_str()) != 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return !path.empty() && ::RemoveDirectoryW(Wide(path).c_str()) != 0;
}

namespace {

// Writes in steps of at most 1 MiB, so that a step's size always fits a DWORD, and drops just the
// bytes the system took. 2,500,000 bytes written without short writes go as 1,048,576 twice and
// then 402,848. The flush at the end also runs for empty content.
bool WriteWhole(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 20));
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
        content.remove_prefix(written);
    }
    return ::FlushFileBuffers(file) != 0;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    // Others may read the file meanwhile, but the open fails while someone has it open for
    // writing.
    const Handle file(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        // A failed read discards what came before, so a part is not taken for the whole file.
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
        // A successful read of no bytes is the end of the file; an empty file gives an empty
        // string, not nullopt.
        if (got == 0) return bytes;
        bytes.append(buffer, got);
    }
}

void WriteFileBytes(const std::string& path, std::string_view content) {
    const std::string what = "Die Datei „" + path + "“ kann nicht geschrieben werden";
    const std::wstring target = Wide(path);
    // The temporary file lies beside the target, so the rename stays within one folder.
    const std::wstring temporary = target + L".quillmere-new";
    Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastOsError(what);
    const bool written = WriteWhole(file.get(), content);
    // Taken before the handle is closed and the temporary file deleted, as those calls can replace
    // the last error. It is used only when the write failed.
    const DWORD writeError = ::GetLastError();
    file.reset();  // closed before the rename
    if (!written) {
        ::DeleteFileW(temporary.c_str());
        throw OsError(static_cast<int>(writeError), what);
    }
    // The target is replaced only once the new content is written and flushed.
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        throw OsError(static_cast<int>(moveError), what);
    }
}

std::string OwnExecutablePath() {
    std::wstring buffer(1024, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) ThrowLastOsError("GetModuleFileName");
        // A path that does not fit returns the buffer's full size, so only a smaller length is
        // complete; otherwise the buffer doubles, from 1024 to 2048 and on.
        if (length < buffer.size()) {
            buffer.resize(length);
            return Narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> entries;
    wchar_t* block = ::GetEnvironmentStringsW();
    if (block == nullptr) return entries;
    // The block is a row of NUL-ended texts closed by an empty one: in "A=1\0B=2\0\0" each step is
    // 3 + 1 characters.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        // Entries such as "=C:=C:\" keep the current folders of the drives; they are the system's own.
        if (*entry != L'=') entries.push_back(Narrow(entry));
    }
    ::FreeEnvironmentStringsW(block);
    return entries;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
    // The last error is cleared first so that an old "not found" cannot be mistaken for this
    // call's answer.
    const std::wstring wide = Wide(name);
    ::SetLastError(ERROR_SUCCESS);
    DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) {
        // Set to the empty text, or not set at all.
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(size, L'\0');
    // The size counted the closing NUL and this length does not: "abc" gives 4, then 3.
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    value.resize(length < size ? length : 0);
    return Narrow(value);
}

}  // namespace qm
