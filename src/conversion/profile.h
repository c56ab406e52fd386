#pragma once
// The two platform profiles as plain data, and the path rules that depend on them. The Windows profile
// keeps the Windows texts so that they can be checked as strings anywhere; the POSIX profile is what the
// program uses on Linux.

#include <string>
#include <string_view>

namespace qm {

enum class ProfileKind { Windows, Posix };

struct Profile {
    ProfileKind kind;
    char separator;            // '\\' or '/'
    bool driveColon;           // a ':' ends a folder part as a separator does
    char listSeparator;        // between the folders of PATH and GS_LIB: ';' or ':'
    std::string_view lineEnd;  // of the script's lines
    std::string_view scriptFileName;
    std::string_view scriptFirstLine;
    std::string_view converterDefault;     // below the tool folder
    std::string_view ghostscriptRoot;      // below the tool folder: the folder that holds "gs7.07"
    std::string_view ghostscriptProgram;   // appended to a Ghostscript root folder
    std::string_view ghostscriptBin;       // below the tool folder, for PATH
    std::string_view ghostscriptLib;       // below the tool folder, for GS_LIB
    std::string_view ghostscriptFonts;     // below the tool folder, for GS_LIB
    std::string_view defaultInterpreter;   // when COMSPEC is unset or empty ("" keeps the empty path)
    std::string_view interpreterSwitch;    // between interpreter and script path ("" on POSIX: argv)
    std::string_view interpreterSwitch9x;  // the same on Windows 95, 98 and ME
    std::string_view helpFile;             // the manual, in the tool folder
    // The longest current folder a process can start in, in UTF-16 units with its trailing separator and
    // without the NUL; 0: no limit.
    std::size_t currentFolderLimit;
};

const Profile& WindowsProfile();
const Profile& PosixProfile();
const Profile& HostProfile();  // POSIX on Linux

bool IsSeparator(const Profile& profile, char c);

// The path up to its last separator or drive colon; a colon is kept, the separator only when it is the
// first character or follows a drive colon or another separator. Empty when there is neither.
std::string FolderPart(const Profile& profile, std::string_view path);

// The path up to and including its last separator or drive colon (how an entry splits into folder and
// mask). Empty when there is neither.
std::string EntryFolderPart(const Profile& profile, std::string_view path);

// The text followed by one separator unless it already ends in one; the empty text becomes a separator.
std::string WithTrailingSeparator(const Profile& profile, std::string_view path);

// Everything after the last separator or drive colon.
std::string FileNamePart(const Profile& profile, std::string_view path);

// Whether the path ends in the extension ".pdf", its letters A to Z in either case. A dropped file is
// taken by this alone, also one named just ".pdf". No separator can follow the dot of such an extension,
// so the rule needs no profile.
bool HasPdfExtension(std::string_view path);

// Whether a typed entry names PDF files: its file name has the extension ".pdf" (as above) and a name
// before that dot, so that ".pdf" alone or a folder followed by it is refused while "*.pdf" is taken.
bool IsPdfFileName(const Profile& profile, std::string_view path);

// The file-name part without its extension (from the last dot of the file name on).
std::string BaseName(const Profile& profile, std::string_view path);

// The base name followed by ".HTML".
std::string HtmlName(const Profile& profile, std::string_view path);

// The output file's name in an output folder: the base name followed by ".HTML", or by ".XML" for XML
// output.
std::string OutputName(const Profile& profile, std::string_view path, bool xml);

// The folder text, exactly one separator, then the name; the folder text as typed may end in none or in
// several.
std::string JoinPath(const Profile& profile, std::string_view folder, std::string_view name);

// Whether a process can start with this folder as its current folder.
bool FitsAsCurrentFolder(const Profile& profile, std::string_view folder);

// Whether a converter's run can start in this folder and write there by plain names: it fits as a current
// folder, and on Windows it is no network path (\\server\share), which cmd refuses as its current folder
// and replaces by the system's folder.
bool CanBeRunFolder(const Profile& profile, std::string_view folder);

// The folder part of the program's executable, with trailing separator.
std::string ToolFolder(const Profile& profile, std::string_view executablePath);

}  // namespace qm
