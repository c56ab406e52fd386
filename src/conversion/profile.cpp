#include "conversion/profile.h"

#include "platform/text.h"

namespace qm {

namespace {

constexpr Profile kWindows{
    .kind = ProfileKind::Windows,
    .separator = '\\',
    .driveColon = true,
    .listSeparator = ';',
    .lineEnd = "\r\n",
    .scriptFileName = "kvxConvert.bat",
    .scriptFirstLine = "@echo off",
    .converterDefault = "pdftohtml\\pdftohtml.exe",
    .ghostscriptRoot = "gs",
    .ghostscriptProgram = "\\gs7.07\\bin\\GSWIN32C.EXE",
    .ghostscriptBin = "gs\\gs7.07\\bin",
    .ghostscriptLib = "gs\\gs7.07\\lib",
    .ghostscriptFonts = "gs\\fonts",
    .defaultInterpreter = "",
    // No AutoRun commands (a "chcp" there would misread the script), no delayed expansion (it would eat
    // each "!" of a path), and /s: cmd then strips just the outer pair of quotes around the script's path,
    // whatever that path holds.
    .interpreterSwitch = " /d /v:off /s /c ",
    .interpreterSwitch9x = " /E:4096 /c ",
    .helpFile = "Quillmere.chm",
    // MAX_PATH less the NUL: the system keeps a process's current folder in a buffer of that size.
    .currentFolderLimit = 259,
};

constexpr Profile kPosix{
    .kind = ProfileKind::Posix,
    .separator = '/',
    .driveColon = false,
    .listSeparator = ':',
    .lineEnd = "\n",
    .scriptFileName = "kvxConvert.sh",
    .scriptFirstLine = "#!/bin/sh",
    .converterDefault = "pdftohtml/pdftohtml",
    .ghostscriptRoot = "gs",
    .ghostscriptProgram = "/gs7.07/bin/gs",
    .ghostscriptBin = "gs/gs7.07/bin",
    .ghostscriptLib = "gs/gs7.07/lib",
    .ghostscriptFonts = "gs/fonts",
    .defaultInterpreter = "/bin/sh",
    // Started as argv {interpreter, script}: no switch between them.
    .interpreterSwitch = "",
    .interpreterSwitch9x = "",
    .helpFile = "Quillmere.html",
    .currentFolderLimit = 0,
};

constexpr std::string_view kPdfExtension = ".pdf";

// Position of the last separator or drive colon, npos when there is none.
std::size_t LastDelimiter(const Profile& profile, std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(profile, path[i - 1]) || (profile.driveColon && path[i - 1] == ':')) return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

const Profile& WindowsProfile() {
    return kWindows;
}

const Profile& PosixProfile() {
    return kPosix;
}

const Profile& HostProfile() {
#ifdef _WIN32
    return kWindows;
#else
    return kPosix;
#endif
}

bool IsSeparator(const Profile& profile, char c) {
    return c == profile.separator;
}

std::string FolderPart(const Profile& profile, std::string_view path) {
    std::size_t i = LastDelimiter(profile, path);
    if (i == std::string_view::npos) return {};
    // A separator is dropped unless it is the root itself (first, after a drive colon or after another one).
    bool keep = !IsSeparator(profile, path[i]) || i == 0 || IsSeparator(profile, path[i - 1]) ||
                (profile.driveColon && path[i - 1] == ':');
    return std::string(path.substr(0, keep ? i + 1 : i));
}

std::string EntryFolderPart(const Profile& profile, std::string_view path) {
    std::size_t i = LastDelimiter(profile, path);
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string WithTrailingSeparator(const Profile& profile, std::string_view path) {
    std::string result(path);
    if (result.empty() || !IsSeparator(profile, result.back())) result += profile.separator;
    return result;
}

std::string FileNamePart(const Profile& profile, std::string_view path) {
    std::size_t i = LastDelimiter(profile, path);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

bool HasPdfExtension(std::string_view path) {
    return path.size() >= kPdfExtension.size() &&
           LowerAsciiLetters(std::string(path.substr(path.size() - kPdfExtension.size()))) == kPdfExtension;
}

bool IsPdfFileName(const Profile& profile, std::string_view path) {
    return HasPdfExtension(path) && FileNamePart(profile, path).size() > kPdfExtension.size();
}

std::string BaseName(const Profile& profile, std::string_view path) {
    std::string name = FileNamePart(profile, path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string HtmlName(const Profile& profile, std::string_view path) {
    return OutputName(profile, path, false);
}

std::string OutputName(const Profile& profile, std::string_view path, bool xml) {
    // The converter strips ".XML" for its XML output; given ".HTML" it would write "name.HTML.xml", whose
    // links name files that never exist.
    return BaseName(profile, path) + (xml ? ".XML" : ".HTML");
}

std::string JoinPath(const Profile& profile, std::string_view folder, std::string_view name) {
    std::string path(folder);
    while (path.size() > 1 && IsSeparator(profile, path.back()) &&
           IsSeparator(profile, path[path.size() - 2]))
        path.pop_back();
    return WithTrailingSeparator(profile, path) + std::string(name);
}

bool FitsAsCurrentFolder(const Profile& profile, std::string_view folder) {
    if (profile.currentFolderLimit == 0) return true;
    std::size_t units = folder.empty() || !IsSeparator(profile, folder.back()) ? 1 : 0;
    for (std::size_t i = 0; i < folder.size();) {
        const std::optional<char32_t> code = DecodeUtf8(folder, i);
        if (!code) ++i;  // one unit, as the system's conversion writes U+FFFD
        units += code && *code > 0xFFFF ? 2 : 1;
    }
    return units <= profile.currentFolderLimit;
}

bool CanBeRunFolder(const Profile& profile, std::string_view folder) {
    if (folder.empty() || !FitsAsCurrentFolder(profile, folder)) return false;
    const bool networkPath =
        folder.size() >= 2 && IsSeparator(profile, folder[0]) && IsSeparator(profile, folder[1]);
    return profile.kind != ProfileKind::Windows || !networkPath;
}

std::string ToolFolder(const Profile& profile, std::string_view executablePath) {
    return WithTrailingSeparator(profile, FolderPart(profile, executablePath));
}

}  // namespace qm
