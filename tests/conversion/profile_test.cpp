/*
 * Checks the path rules of the Windows and POSIX profiles and the two rules that recognise PDF
 * names. Two tables drive the larger part: a row holds a path, the profile to use and the expected
 * results, and one test body calls the functions on it. The other tests cover splitting a typed
 * entry, joining, the tool folder and the folders a run can start in. The profile is passed in as
 * an argument, so both sets of rules are checked in the same run.
 */
#include "conversion/profile.h"

#include <gtest/gtest.h>

#include <array>

namespace qm {
namespace {

struct PathCase {
    const char* name;
    bool windows;
    const char* path;
    const char* folderPart;
    const char* withSeparator;  // of the path itself
    // What follows the last separator, or the drive colon on Windows; empty when the path ends in
    // a separator.
    const char* fileName;
    // The file name up to its last dot, so annual.report.pdf gives annual.report. A name without a
    // dot is kept whole, and a dot in a folder name does not count.
    const char* baseName;
};

// On Windows the slash is an ordinary character, so a/b.pdf is one name. On POSIX the same holds
// for the colon and the backslash, so c:x.pdf and b\c.pdf are names.
constexpr std::array kPathCases{
    PathCase{"win_file_in_drive_root", true, "C:\\x.exe", "C:\\", "C:\\x.exe\\", "x.exe", "x"},
    PathCase{"win_file_in_folder", true, "C:\\a\\x.exe", "C:\\a", "C:\\a\\x.exe\\", "x.exe", "x"},
    PathCase{"win_folder_with_separator", true, "C:\\out\\", "C:\\out", "C:\\out\\", "", ""},
    PathCase{"win_drive_relative", true, "C:x.exe", "C:", "C:x.exe\\", "x.exe", "x"},
    PathCase{"win_root_file", true, "\\x.exe", "\\", "\\x.exe\\", "x.exe", "x"},
    PathCase{"win_double_separator_kept", true, "C:\\a\\\\x.exe", "C:\\a\\\\", "C:\\a\\\\x.exe\\", "x.exe",
             "x"},
    PathCase{"win_no_folder", true, "x.exe", "", "x.exe\\", "x.exe", "x"},
    PathCase{"win_empty", true, "", "", "\\", "", ""},
    PathCase{"win_slash_is_no_separator", true, "C:\\a/b.pdf", "C:\\", "C:\\a/b.pdf\\", "a/b.pdf", "a/b"},
    PathCase{"posix_file_in_folder", false, "/opt/q/quillmere", "/opt/q", "/opt/q/quillmere/", "quillmere",
             "quillmere"},
    PathCase{"posix_file_in_root", false, "/x.pdf", "/", "/x.pdf/", "x.pdf", "x"},
    PathCase{"posix_double_separator_kept", false, "/a//x.pdf", "/a//", "/a//x.pdf/", "x.pdf", "x"},
    PathCase{"posix_colon_is_a_letter", false, "/a/c:x.pdf", "/a", "/a/c:x.pdf/", "c:x.pdf", "c:x"},
    PathCase{"posix_backslash_is_a_letter", false, "/a/b\\c.pdf", "/a", "/a/b\\c.pdf/", "b\\c.pdf", "b\\c"},
    PathCase{"posix_folder_with_separator", false, "/out/", "/out", "/out/", "", ""},
    PathCase{"posix_relative", false, "a/b.pdf", "a", "a/b.pdf/", "b.pdf", "b"},
    PathCase{"posix_empty", false, "", "", "/", "", ""},
    PathCase{"several_dots", false, "/r/annual.report.pdf", "/r", "/r/annual.report.pdf/",
             "annual.report.pdf", "annual.report"},
    PathCase{"no_dot_is_own_base_name", false, "/r/readme", "/r", "/r/readme/", "readme", "readme"},
    PathCase{"dot_in_folder_only", false, "/r.d/readme", "/r.d", "/r.d/readme/", "readme", "readme"},
    PathCase{"win_dot_in_folder_only", true, "C:\\r.d\\readme", "C:\\r.d", "C:\\r.d\\readme\\", "readme",
             "readme"},
};

class PathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathRules, SplitAsTheRulesSay) {
    const PathCase& c = GetParam();
    const Profile& p = c.windows ? WindowsProfile() : PosixProfile();
    EXPECT_EQ(FolderPart(p, c.path), c.folderPart);
    EXPECT_EQ(WithTrailingSeparator(p, c.path), c.withSeparator);
    EXPECT_EQ(FileNamePart(p, c.path), c.fileName);
    EXPECT_EQ(BaseName(p, c.path), c.baseName);
    // An empty base name is not special: a path ending in a separator gives just .HTML.
    EXPECT_EQ(HtmlName(p, c.path), std::string(c.baseName) + ".HTML");
    EXPECT_EQ(OutputName(p, c.path, false), std::string(c.baseName) + ".HTML");
    EXPECT_EQ(OutputName(p, c.path, true), std::string(c.baseName) + ".XML");
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, PathRules, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathRules, EntrySplitsAfterItsLastSeparatorOrDriveColon) {
    EXPECT_EQ(EntryFolderPart(WindowsProfile(), "C:\\Berichte\\*.pdf"), "C:\\Berichte\\");
    EXPECT_EQ(EntryFolderPart(WindowsProfile(), "C:*.pdf"), "C:");
    EXPECT_EQ(EntryFolderPart(WindowsProfile(), "a.pdf"), "");
    EXPECT_EQ(EntryFolderPart(PosixProfile(), "/home/anna/*pdf"), "/home/anna/");
    EXPECT_EQ(EntryFolderPart(PosixProfile(), "c:*.pdf"), "");
}

// Several trailing separators shrink to one, so /out/// and a give /out/a. A root already ends in
// its separator and gets no second one.
TEST(PathRules, JoinedPathsHaveExactlyOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(JoinPath(PosixProfile(), "/out", "a.HTML"), "/out/a.HTML");
    EXPECT_EQ(JoinPath(PosixProfile(), "/out/", "a.HTML"), "/out/a.HTML");
    EXPECT_EQ(JoinPath(PosixProfile(), "/out///", "a"), "/out/a");
    EXPECT_EQ(JoinPath(PosixProfile(), "/", "a"), "/a");
    EXPECT_EQ(JoinPath(PosixProfile(), "out", "a"), "out/a");
    EXPECT_EQ(JoinPath(WindowsProfile(), "C:\\out", "a.HTML"), "C:\\out\\a.HTML");
    EXPECT_EQ(JoinPath(WindowsProfile(), "C:\\", "a.HTML"), "C:\\a.HTML");
}

TEST(PathRules, ToolFolderIsTheExecutablesFolderWithSeparator) {
    EXPECT_EQ(ToolFolder(WindowsProfile(), "C:\\Tools\\Quillmere.exe"), "C:\\Tools\\");
    EXPECT_EQ(ToolFolder(WindowsProfile(), "C:\\Quillmere.exe"), "C:\\");
    EXPECT_EQ(ToolFolder(PosixProfile(), "/opt/quillmere/bin/quillmere"), "/opt/quillmere/bin/");
    EXPECT_EQ(ToolFolder(PosixProfile(), "/quillmere"), "/");
}

// 259 UTF-16 units with the trailing backslash are the most a Windows process can start in.
TEST(PathRules, CurrentFolderFitsUpToTheSystemsLimit) {
    const std::string folder = "C:\\" + std::string(255, 'a');  // 258 units
    EXPECT_TRUE(FitsAsCurrentFolder(WindowsProfile(), folder));
    // The backslash is already there and is not counted twice, so this is 259 again.
    EXPECT_TRUE(FitsAsCurrentFolder(WindowsProfile(), folder + "\\"));
    // 259 units as written, 260 with the trailing backslash.
    EXPECT_FALSE(FitsAsCurrentFolder(WindowsProfile(), folder + "a"));
    // 3 + 254 + 1 = 258 units but 259 bytes; a limit counted in bytes would refuse this folder.
    EXPECT_TRUE(FitsAsCurrentFolder(WindowsProfile(), "C:\\" + std::string(254, 'a') + "ü"))
        << "one unit for a letter of two bytes";
    // 3 + 254 + 2 = 259 units, and the trailing backslash makes 260.
    EXPECT_FALSE(FitsAsCurrentFolder(WindowsProfile(), "C:\\" + std::string(254, 'a') + "😀"))
        << "two units beyond the basic plane";
    EXPECT_TRUE(FitsAsCurrentFolder(PosixProfile(), "/" + std::string(5000, 'a')));
}

// cmd refuses a network path as its current folder and starts in the system's folder instead.
TEST(PathRules, RunFolderIsNoNetworkPathOnWindows) {
    struct Case {
        const Profile& profile;
        std::string folder;
        bool canBe;
    };
    for (const Case& c :
         {Case{WindowsProfile(), "C:\\Berichte\\", true}, Case{WindowsProfile(), "\\\\nas\\pdf", false},
          Case{WindowsProfile(), "\\\\?\\C:\\x", false},
          Case{WindowsProfile(), "C:\\" + std::string(256, 'a'), false}, Case{WindowsProfile(), "", false},
          Case{PosixProfile(), "//nas/pdf", true}, Case{PosixProfile(), "/" + std::string(5000, 'a'), true}})
        EXPECT_EQ(CanBeRunFolder(c.profile, c.folder), c.canBe) << c.folder;
}

// A path as a dropped file or a typed entry, and whether each PDF rule takes it.
struct PdfCase {
    const char* name;
    bool windows;
    const char* path;
    // Decided by the ending alone, in capitals or small letters, so .pdf by itself passes and no
    // profile is needed.
    bool hasPdfExtension;  // a dropped file
    // Also wants something between the folder part and the extension. The drive colon ends the
    // folder part on Windows, so C:.pdf fails there, while c:.pdf on POSIX has the name c: and
    // passes. A mask such as *.pdf counts as a name.
    bool isPdfFileName;    // a typed entry
};

constexpr std::array kPdfCases{
    PdfCase{"file", false, "/home/anna/bericht.pdf", true, true},
    PdfCase{"capitals", false, "/home/anna/BERICHT.PDF", true, true},
    PdfCase{"mixed_case", false, "bericht.pDf", true, true},
    PdfCase{"mask", false, "/home/anna/*.pdf", true, true},
    PdfCase{"only_the_extension", false, ".pdf", true, false},
    PdfCase{"only_the_extension_in_a_folder", false, "/home/anna/.PDF", true, false},
    PdfCase{"posix_colon_is_part_of_the_name", false, "c:.pdf", true, true},
    PdfCase{"win_nothing_after_the_drive_colon", true, "C:.pdf", true, false},
    PdfCase{"win_nothing_after_the_separator", true, "C:\\Berichte\\.pdf", true, false},
    PdfCase{"win_file", true, "C:\\Berichte\\a.PDF", true, true},
    PdfCase{"folder_mask_without_dot", false, "/home/anna/*pdf", false, false},
    PdfCase{"dot_in_the_folder_only", false, "/home/a.pdf/bericht", false, false},
    PdfCase{"pdf_followed_by_more", false, "/home/anna/bericht.pdf.bak", false, false},
    PdfCase{"blank_after_pdf", false, "bericht.pdf ", false, false},
    PdfCase{"separator_after_pdf", false, "/home/anna/bericht.pdf/", false, false},
    PdfCase{"extension_alone_without_dot", false, "pdf", false, false},
    PdfCase{"empty", false, "", false, false},
};

class PdfRules : public ::testing::TestWithParam<PdfCase> {};

TEST_P(PdfRules, TakeWhatTheySay) {
    const PdfCase& c = GetParam();
    EXPECT_EQ(HasPdfExtension(c.path), c.hasPdfExtension);
    EXPECT_EQ(IsPdfFileName(c.windows ? WindowsProfile() : PosixProfile(), c.path), c.isPdfFileName);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfRules, ::testing::ValuesIn(kPdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
