// "Neuer Ordner für jede Datei": the folder a press made for a PDF goes again when the PDF's run failed and
// left it empty; every other folder stays.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "convert_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ConvertFixture;

struct FolderCase {
    const char* name;
    std::optional<int> exitCode;  // nullopt: a close request ended the run
    bool thereBefore;             // the folder existed before the press
    bool runWrites;               // the run writes a file into the folder
    bool stays;
};

constexpr std::array kFolders{
    FolderCase{"failed_run_wrote_nothing", 1, false, false, false},
    FolderCase{"failed_with_any_code", 127, false, false, false},
    FolderCase{"converted", 0, false, false, true},
    FolderCase{"converted_writing", 0, false, true, true},
    FolderCase{"failed_run_wrote_something", 1, false, true, true},
    FolderCase{"failed_in_a_folder_there_before", 1, true, false, true},
    // The converter may outlive its interpreter and still be writing.
    FolderCase{"interrupted", std::nullopt, false, false, true},
};

class FolderOfAFailedFile : public ConvertFixture, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderOfAFailedFile, GoesOnlyWhenThePressMadeItAndItStayedEmpty) {
    const FolderCase& c = GetParam();
    entries.items = {data.file("in/Bericht.pdf")};
    settings.outPath = true;
    settings.newFolder = true;
    settings.outDir = data.folder("out");
    if (c.thereBefore) data.folder("out/Bericht");
    run.during = [&](std::size_t) {
        ASSERT_TRUE(fs::is_directory(data.path("out/Bericht"))) << "the folder is there while the file runs";
        if (c.runWrites) data.file("out/Bericht/Bericht.html", "<html>");
    };
    run.exitCode = c.exitCode;

    action().Press();

    EXPECT_EQ(fs::is_directory(data.path("out/Bericht")), c.stays);
    EXPECT_EQ(fs::exists(data.path("out/Bericht/Bericht.html")), c.runWrites);
    EXPECT_TRUE(fs::is_directory(data.path("out"))) << "the output folder itself stays";
    EXPECT_TRUE(box.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, FolderOfAFailedFile, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

class PressFolders : public ConvertFixture {};

// Each file's folder is judged by its own run.
TEST_F(PressFolders, OnlyTheFailedFilesFolderGoes) {
    entries.items = {data.file("in/a.pdf"), data.file("in/kaputt.pdf"), data.file("in/c.pdf")};
    settings.outPath = true;
    settings.newFolder = true;
    settings.outDir = data.folder("out");
    run.during = [this](std::size_t runs) { run.exitCode = runs == 2 ? 1 : 0; };

    action().Press();

    EXPECT_TRUE(fs::is_directory(data.path("out/a")));
    EXPECT_FALSE(fs::exists(data.path("out/kaputt")));
    EXPECT_TRUE(fs::is_directory(data.path("out/c")));
}

// A run that cannot start wrote nothing either: its folder goes before the error is reported.
TEST_F(PressFolders, FolderOfARunThatCannotStartGoes) {
    entries.items = {data.file("in/a.pdf")};
    settings.outPath = true;
    settings.newFolder = true;
    settings.outDir = data.folder("out");
    run.during = [](std::size_t) { throw std::runtime_error("script cannot be written"); };

    EXPECT_THROW(action().Press(), std::runtime_error);

    EXPECT_FALSE(fs::exists(data.path("out/a")));
    EXPECT_TRUE(fs::is_directory(data.path("out")));
}

}  // namespace
}  // namespace qm
