// The path fields' rules: which drops they take, what text a dropped path gives, where the pickers start.

#include "window_logic/path_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

// Pins what a path field makes of a drop and where its file or folder picker opens, without
// touching the file system. Four tables each feed a parameterised suite, and a plain test covers
// which drops a field takes. Whether a path is a folder is handed in, as a flag or, for the file
// picker, as a callback, so the paths in the rows need not exist on the machine running the tests.
struct OfferCase {
    const char* name;
    std::vector<DroppedItem> items;
    std::optional<std::string> offered;
};

// The first item decides alone: a remote one, or a local one with an empty path, gives nullopt
// even if a usable file follows. An empty list gives nullopt too, so the list must be checked
// before its first item is read.
const std::array kOfferCases = {
    OfferCase{"one_local_file", {{true, "/home/anna/a.pdf"}}, "/home/anna/a.pdf"},
    OfferCase{"first_of_several", {{true, "/home/anna/sub"}, {true, "/home/anna/notes"}}, "/home/anna/sub"},
    OfferCase{"remote_first_item_refused",
              {{false, "https://example.org/a.pdf"}, {true, "/home/anna"}},
              std::nullopt},
    OfferCase{"local_after_a_remote_one_refused", {{false, ""}, {true, "/home/anna/a.pdf"}}, std::nullopt},
    OfferCase{"local_without_a_path", {{true, ""}}, std::nullopt},
    OfferCase{"nothing", {}, std::nullopt},
};

class Offered : public ::testing::TestWithParam<OfferCase> {};

TEST_P(Offered, OnlyTheFirstItemAndOnlyALocalPath) {
    EXPECT_EQ(OfferedPath(GetParam().items), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Drops, Offered, ::testing::ValuesIn(kOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathFieldDrops, GreyedFieldTakesNoneAndFileFieldNoFolder) {
    EXPECT_TRUE(PathFieldTakesDrops(true));
    EXPECT_FALSE(PathFieldTakesDrops(false));
    // The argument tells whether the dropped path is a folder, so false is the case that is taken.
    EXPECT_TRUE(FileFieldTakes(false));
    EXPECT_FALSE(FileFieldTakes(true));
}

struct FolderTextCase {
    const char* name;
    const char* path;
    bool isFolder;
    const char* text;
};

// A file's text is cut just after its last slash: /home/anna/notes gives /home/anna/. Keeping the
// slash is what makes /notes give / and not an empty text. A folder comes back unchanged, with no
// slash added.
const std::array kFolderTextCases = {
    FolderTextCase{"folder_as_it_is", "/home/anna/sub", true, "/home/anna/sub"},
    FolderTextCase{"file_gives_its_folder_and_separator", "/home/anna/notes", false, "/home/anna/"},
    FolderTextCase{"file_at_the_root", "/notes", false, "/"},
    FolderTextCase{"file_with_blanks", "/home/anna/mein bericht.pdf", false, "/home/anna/"},
};

class FolderText : public ::testing::TestWithParam<FolderTextCase> {};

TEST_P(FolderText, FolderKeptFileGivesItsFolder) {
    const FolderTextCase& c = GetParam();
    EXPECT_EQ(FolderFieldText(c.path, c.isFolder), c.text);
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderText, ::testing::ValuesIn(kFolderTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FolderStartCase {
    const char* name;
    const char* current;
    bool isFolder;
    const char* start;
};

// A missing folder falls back straight to the root; its parent is not tried, so /home/anna/gone
// does not start at /home/anna.
const std::array kFolderStartCases = {
    FolderStartCase{"existing_folder", "/home/anna", true, "/home/anna"},
    FolderStartCase{"missing_folder_starts_at_the_root", "/home/anna/gone", false, "/"},
    FolderStartCase{"empty_field_starts_at_the_root", "", false, "/"},
};

class FolderStart : public ::testing::TestWithParam<FolderStartCase> {};

TEST_P(FolderStart, TheFieldsFolderElseTheRoot) {
    const FolderStartCase& c = GetParam();
    EXPECT_EQ(FolderPickerStart(c.current, c.isFolder), c.start);
}

INSTANTIATE_TEST_SUITE_P(Fields, FolderStart, ::testing::ValuesIn(kFolderStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty start means that no folder is proposed; fileName still carries the last part of the
// current path.
struct FileStartCase {
    const char* name;
    const char* current;
    const char* start;
    const char* fileName;
};

// Existing folders: "/" and "/home/anna".
const std::array kFileStartCases = {
    FileStartCase{"folder_of_the_current_path", "/home/anna/tool", "/home/anna", "tool"},
    FileStartCase{"missing_folder_name_only", "/home/anna/gone/gs", "", "gs"},
    FileStartCase{"file_at_the_root", "/gswin", "/", "gswin"},
    FileStartCase{"name_without_folder", "gs", "", "gs"},
    FileStartCase{"empty_field", "", "", ""},
};

class FileStart : public ::testing::TestWithParam<FileStartCase> {};

TEST_P(FileStart, FolderOfTheCurrentPathWhenItExistsAndItsName) {
    const FileStartCase& c = GetParam();
    // The callback answers from this set instead of the disk: /home/anna/tool gets its folder,
    // while /home/anna/gone/gs keeps only gs because /home/anna/gone is not listed.
    const std::set<std::string> folders = {"/", "/home/anna"};
    // Collects each folder asked about. The bound below allows none or one, so a bare name may
    // skip the question, but climbing through the parents would fail.
    std::vector<std::string> asked;
    const FileQuestion question = FilePickerStart(c.current, [&](const std::string& folder) {
        asked.push_back(folder);
        return folders.count(folder) > 0;
    });
    EXPECT_EQ(question.startFolder, c.start);
    EXPECT_EQ(question.fileName, c.fileName);
    EXPECT_TRUE(question.mustExist);
    EXPECT_LE(asked.size(), 1u) << "one look at the file system at the most";
}

INSTANTIATE_TEST_SUITE_P(Fields, FileStart, ::testing::ValuesIn(kFileStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
