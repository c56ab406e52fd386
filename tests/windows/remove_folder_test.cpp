// Taking away the empty folder of a file the converter failed on: only an empty folder goes, by any name.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "windows_support.h"

namespace qm {
namespace {

using testing::PathOf;
using testing::TempTree;

TEST(WindowsFiles, RemoveEmptyFolderTakesOnlyAnEmptyFolder) {
    TempTree tree;
    tree.folder("Leer €");
    tree.file("Voll ß\\a.html");
    tree.file("Datei.pdf");

    EXPECT_TRUE(RemoveEmptyFolder(tree.path("Leer €")));
    EXPECT_FALSE(FolderExists(tree.path("Leer €")));
    EXPECT_FALSE(RemoveEmptyFolder(tree.path("Voll ß")));
    EXPECT_TRUE(std::filesystem::exists(PathOf(tree.path("Voll ß\\a.html"))));
    EXPECT_FALSE(RemoveEmptyFolder(tree.path("Datei.pdf")));
    EXPECT_TRUE(EntryExists(tree.path("Datei.pdf")));
    EXPECT_FALSE(RemoveEmptyFolder(tree.path("fehlt")));
    EXPECT_FALSE(RemoveEmptyFolder(""));
}

}  // namespace
}  // namespace qm
