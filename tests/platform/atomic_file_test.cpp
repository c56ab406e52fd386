/*
 * Checks that WriteFileAtomically either replaces a file's whole content or throws OsError and
 * leaves everything as it was. The tests work in a fresh temporary folder with a dotfiles folder
 * inside, and the number of entries there afterwards shows whether a temporary file stayed behind.
 * The permission test runs once per row of kModeCases, on the file itself or through a link one
 * folder up; the others cover links that loop and chains at the length limit.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os_error.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "qm-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "dotfiles");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const std::string& relative) const { return (root_ / relative).string(); }
    static std::string content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Follows links, so the path of a link gives its target's mode. The mask 07777 drops the file
    // type and keeps the permission bits.
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
    fs::path root_;
};

// A file whose mode the user set; the write goes to `written`, the file itself or a link to it.
struct ModeCase {
    const char* name;
    mode_t mode;
    bool behindLink;
    bool replaced;
};

class FileMode : public AtomicFile, public ::testing::WithParamInterface<ModeCase> {};

// Root writes any file, so the mode bits are what the save goes by, not a failing write.
TEST_P(FileMode, WithoutAnyWriteBitTheFileStaysAsItWas) {
    const ModeCase& c = GetParam();
    const std::string file = at("dotfiles/Quillmere.reg");
    std::ofstream(file) << "alt";
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    const std::string written = c.behindLink ? at("Quillmere.reg") : file;
    // A relative link target is resolved from the link's own folder, here root_, so this reaches
    // the same file as `file`.
    if (c.behindLink) fs::create_symlink("dotfiles/Quillmere.reg", written);

    if (c.replaced) {
        WriteFileAtomically(written, "neu", 0600);
        EXPECT_EQ(content(file), "neu");
        // The new file takes the mode from the argument: 0464 and 0644 both end as 0600.
        EXPECT_EQ(modeOf(file), 0600u);
    } else {
        try {
            WriteFileAtomically(written, "neu", 0600);
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const OsError& e) {
            EXPECT_EQ(e.code(), EACCES);
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // message names the path the caller gave, which for a link is the link and not its
            // target.
            EXPECT_EQ(
                std::string(e.what()).rfind("Die Datei „" + written + "“ kann nicht geschrieben werden", 0),
                0u)
                << e.what();
        }
        EXPECT_EQ(content(file), "alt");
        EXPECT_EQ(modeOf(file), c.mode);
    }
    // A write through a link has to replace the target and keep the link; for the direct cases
    // both sides are false.
    EXPECT_EQ(c.behindLink, fs::is_symlink(written));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dotfiles"), {}), 1) << "no temporary file left";
}

// One write bit anywhere is enough: 0464 gives the owner read only, but the group's 6 contains a
// write bit, so the file is replaced.
const std::array kModeCases = {
    ModeCase{"read_only_for_all", 0444, false, false},
    ModeCase{"read_only_for_the_user_alone", 0400, false, false},
    ModeCase{"read_only_target_behind_a_link", 0444, true, false},
    ModeCase{"writable_by_the_group_only", 0464, false, true},
    ModeCase{"writable_target_behind_a_link", 0644, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, FileMode, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFile, LoopOfLinksIsReportedAndLeftAsItIs) {
    const std::string first = at("dotfiles/a.reg");
    fs::create_symlink("b.reg", first);
    fs::create_symlink("a.reg", at("dotfiles/b.reg"));
    try {
        WriteFileAtomically(first, "neu", 0600);
        ADD_FAILURE() << "a loop of links was written through";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), ELOOP);
        EXPECT_EQ(std::string(e.what()).rfind("Die Datei „" + first + "“ kann nicht geschrieben werden", 0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(fs::read_symlink(first), "b.reg");
    EXPECT_EQ(fs::read_symlink(at("dotfiles/b.reg")), "a.reg");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dotfiles"), {}), 2) << "no temporary file left";
}

// A chain as long as the system follows is still written through; one link more is a loop to it.
TEST_F(AtomicFile, ChainOfFortyLinksIsFollowed) {
    const std::string file = at("dotfiles/end.reg");
    std::ofstream(file) << "alt";
    std::string next = "end.reg";
    // link0 points to end.reg and link39 to link38, so opening link39 passes through exactly 40
    // links.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "link" + std::to_string(i) + ".reg";
        fs::create_symlink(next, at("dotfiles/" + name));
        next = name;
    }
    WriteFileAtomically(at("dotfiles/" + next), "neu", 0600);
    EXPECT_EQ(content(file), "neu");
    // This is the 41st link. The content must still be that of the first write.
    fs::create_symlink(next, at("dotfiles/one-more.reg"));
    EXPECT_THROW(WriteFileAtomically(at("dotfiles/one-more.reg"), "neuer", 0600), OsError);
    EXPECT_EQ(content(file), "neu");
}

}  // namespace
}  // namespace qm
