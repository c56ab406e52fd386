/*
 * Checks the file helpers on the real file system: existence, listing, identity and creation of
 * folders, and then the program's own path and environment lookups. The Files tests start from the
 * same small tree of a file, a folder and three links, built anew for each test and removed after
 * it, so a test may change it freely.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace qm {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qm-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Ends in a slash so that the tests can simply append names.
        root_ = pattern + "/";
        std::ofstream(root_ + "file") << "x";
        fs::create_directory(root_ + "folder");
        fs::create_symlink(root_ + "folder", root_ + "link-to-folder");
        fs::create_symlink(root_ + "file", root_ + "link-to-file");
        // Creating a link does not look at its target, so this succeeds although nothing is there.
        fs::create_symlink(root_ + "missing", root_ + "dangling");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

TEST_F(Files, ExistenceFollowsLinks) {
    struct Case {
        const char* name;
        bool entry;
        bool folder;
    };
    // The trailing slash demands a folder: "folder/" is found, but "file/" is not, although the
    // file exists.
    for (const Case& c :
         {Case{"file", true, false}, Case{"folder", true, true}, Case{"folder/", true, true},
          Case{"link-to-folder", true, true}, Case{"link-to-file", true, false},
          Case{"dangling", false, false}, Case{"missing", false, false}, Case{"file/", false, false}}) {
        EXPECT_EQ(EntryExists(root_ + c.name), c.entry) << c.name;
        EXPECT_EQ(FolderExists(root_ + c.name), c.folder) << c.name;
    }
    EXPECT_FALSE(EntryExists(""));
    EXPECT_FALSE(FolderExists(""));
}

TEST_F(Files, ListingMarksFoldersAndLeavesOutDots) {
    std::vector<FolderEntry> entries = ListFolder(root_);
    std::vector<std::string> folders, others;
    for (const FolderEntry& e : entries) (e.isFolder ? folders : others).push_back(e.name);
    std::sort(folders.begin(), folders.end());
    std::sort(others.begin(), others.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"folder", "link-to-folder"}));
    // The dangling link is listed although EntryExists denies it, because a listing shows names,
    // not targets. A link to a folder counts as a folder.
    EXPECT_EQ(others, (std::vector<std::string>{"dangling", "file", "link-to-file"}));
    std::vector<std::string> listed, order;
    for (const FolderEntry& e : entries) listed.push_back(e.name);
    for (const auto& e : fs::directory_iterator(root_)) order.push_back(e.path().filename().string());
    EXPECT_EQ(listed, order);  // the system's order, unsorted
    // A missing folder and a plain file both give an empty list, so the result alone cannot tell
    // them from an empty folder.
    EXPECT_TRUE(ListFolder(root_ + "missing").empty());
    EXPECT_TRUE(ListFolder(root_ + "file").empty());
}

TEST_F(Files, FolderIdentitySeesThroughLinks) {
    auto folder = IdentifyFolder(root_ + "folder");
    // Has to hold first: two empty results would compare equal and prove nothing below.
    ASSERT_TRUE(folder);
    EXPECT_EQ(IdentifyFolder(root_ + "link-to-folder"), folder);
    EXPECT_EQ(IdentifyFolder(root_ + "folder/../folder/"), folder);
    EXPECT_NE(IdentifyFolder(root_), folder);
    EXPECT_FALSE(IdentifyFolder(root_ + "file"));
    EXPECT_FALSE(IdentifyFolder(root_ + "missing"));
}

TEST_F(Files, CreatesOneFolderOnly) {
    EXPECT_TRUE(CreateFolder(root_ + "new"));
    EXPECT_TRUE(fs::is_directory(root_ + "new"));
    // The parent is missing and is not created along the way. errno is read right after the call,
    // before another call can change it.
    EXPECT_FALSE(CreateFolder(root_ + "gone/new"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(CreateFolder(root_ + "file"));  // a plain file is in the way
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(CreateFolder(root_ + "file/new"));
    EXPECT_FALSE(CreateFolder(""));
}

TEST(OwnExecutable, IsThisTestProgramResolved) {
    std::string path = OwnExecutablePath();
    EXPECT_EQ(path, fs::canonical("/proc/self/exe").string());
    // Ties the test to the program's file name, so renaming test_platform breaks it.
    EXPECT_TRUE(path.ends_with("/test_platform"));
}

TEST(Environment, SetEmptyAndUnsetAreTold) {
    ::setenv("QM_FILES_TEST", "a b", 1);
    EXPECT_EQ(EnvironmentVariable("QM_FILES_TEST"), "a b");
    ::setenv("QM_FILES_TEST", "", 1);
    // A variable set to nothing gives an empty string, an unset one no value at all.
    EXPECT_EQ(EnvironmentVariable("QM_FILES_TEST"), "");
    ::unsetenv("QM_FILES_TEST");
    EXPECT_EQ(EnvironmentVariable("QM_FILES_TEST"), std::nullopt);
}

}  // namespace
}  // namespace qm
