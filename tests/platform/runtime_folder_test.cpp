/*
 * Builds folder situations below a fresh temporary root and checks which folder
 * PrivateRuntimeFolder chooses, or what its error says; further tests cover the private files
 * written there and the folder each OwnRuntimeFolder makes for itself. In the table-driven part a
 * case's setUp creates the files and returns the environment, then the test narrows the umask,
 * makes the call, restores the umask and compares. The umask belongs to the whole process, so a
 * test that changes it must put it back before it can return.
 */
#include "platform/runtime_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/os_error.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Owns a new folder below the system's temporary one and removes the whole tree when it goes out
// of scope.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qm-runtime-XXXXXX").string();
        // mkdtemp overwrites the six X in place, so the string must be writable and holds the real
        // name afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code does not throw for a failed removal, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string path(const std::string& relative = "") const {
        // The empty case is kept apart because root_ / "" would add a trailing slash and spoil
        // comparisons of whole path strings.
        return relative.empty() ? root_.string() : (root_ / relative).string();
    }

  private:
    fs::path root_;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the path itself and does not follow a symbolic link, so a link to a 0700 folder cannot
// pass as one.
mode_t ModeOf(const std::string& path) {
    // Zeroed so that a failing lstat gives mode 0, which matches none of the expected modes.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // Drops the file type and keeps the permission bits with set-id and sticky, so an unexpected
    // one of these fails the comparison too.
    return info.st_mode & 07777;
}

// Another user's id for ownership cases; only root can give a folder away.
constexpr uid_t kOtherUid = 4242;

struct FolderCase {
    // Becomes part of the test's name, for which GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    // Builds the situation below `root`; returns the environment to choose with.
    std::function<RuntimeFolderEnvironment(const std::string& root)> setUp;
    const char* expectedBelowRoot;  // the chosen folder relative to root; nullptr: no folder
    // Looked for only when no folder is expected; each part must occur somewhere in the message,
    // in no set order.
    std::vector<const char*> messageParts;
    bool needsRoot = false;
    // In force only during the call under test, not while setUp builds its folders.
    mode_t umask = 022;
};

std::string UidText() {
    return std::to_string(::getuid());
}

// Creates missing parents as well, but only the last folder gets the mode. The separate chmod is
// needed because the umask cuts the mode given at creation: 0777 under 022 would end as 0755.
void MakeFolder(const std::string& path, mode_t mode) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
}

// Passes the real user id, the same one UidText puts into the folder names, so both sides agree on
// the name.
RuntimeFolderEnvironment Env(std::optional<std::string> xdg, std::optional<std::string> tmp) {
    return RuntimeFolderEnvironment{std::move(xdg), std::move(tmp), ::getuid()};
}

const std::array kFolderCases = {
    FolderCase{"xdg_folder_of_the_user_with_0700",
               [](const std::string& root) {
                   MakeFolder(root + "/xdg", 0700);
                   // The trailing slash must not survive: the expected result is the path without
                   // it.
                   return Env(root + "/xdg/", root + "/tmp");
               },
               "xdg",
               {}},
    FolderCase{"xdg_unset_gives_a_new_0700_folder_in_tmpdir",
               [](const std::string& root) {
                   // The parent may be open to everybody; what counts is the mode of the folder
                   // made inside it.
                   MakeFolder(root + "/tmp", 0777);
                   return Env(std::nullopt, root + "/tmp/");
               },
               "tmp/quillmere-",
               {}},
    FolderCase{"xdg_open_to_others_is_passed_over",
               [](const std::string& root) {
                   // 0755 lets group and others in, so the choice must fall through to the
                   // temporary folder instead of failing.
                   MakeFolder(root + "/xdg", 0755);
                   MakeFolder(root + "/tmp", 0777);
                   return Env(root + "/xdg", root + "/tmp");
               },
               "tmp/quillmere-",
               {}},
    FolderCase{"xdg_naming_a_file_is_passed_over",
               [](const std::string& root) {
                   // The unnamed stream closes at the end of the statement, so the file is
                   // complete before the choice is made.
                   std::ofstream(root + "/xdg") << "x";
                   MakeFolder(root + "/tmp", 0777);
                   return Env(root + "/xdg", root + "/tmp");
               },
               "tmp/quillmere-",
               {}},
    FolderCase{"xdg_of_another_user_is_passed_over",
               [](const std::string& root) {
                   // Mode 0700 is right here, so only the owner can be the reason to pass the
                   // folder over.
                   MakeFolder(root + "/xdg", 0700);
                   (void)::chown((root + "/xdg").c_str(), kOtherUid, kOtherUid);
                   MakeFolder(root + "/tmp", 0777);
                   return Env(root + "/xdg", root + "/tmp");
               },
               "tmp/quillmere-",
               {},
               true},
    FolderCase{"a_narrow_umask_does_not_spoil_the_new_folder",
               [](const std::string& root) {
                   // The umask of this case, 0177, would turn a requested 0700 into 0600, a folder
                   // its own user cannot enter. The result must still have 0700.
                   MakeFolder(root + "/tmp", 0777);
                   return Env(std::nullopt, root + "/tmp");
               },
               "tmp/quillmere-",
               {},
               false,
               0177},
    FolderCase{"existing_folder_open_to_others_is_refused",
               [](const std::string& root) {
                   // Already there with the expected name but the wrong mode: it must be refused,
                   // not quietly changed to 0700.
                   MakeFolder(root + "/tmp/quillmere-" + UidText(), 0755);
                   return Env(std::nullopt, root + "/tmp");
               },
               nullptr,
               {"XDG_RUNTIME_DIR is not set", "/tmp/quillmere-", "has mode 0755, not 0700"}},
    FolderCase{"symbolic_link_in_its_place_is_refused",
               [](const std::string& root) {
                   MakeFolder(root + "/tmp", 0777);
                   // The link's target is the user's own and has 0700, so a check that followed
                   // the link would accept it.
                   MakeFolder(root + "/elsewhere", 0700);
                   fs::create_directory_symlink(root + "/elsewhere", root + "/tmp/quillmere-" + UidText());
                   // XDG_RUNTIME_DIR names a missing folder here, so the message must give the
                   // reason for that as well as for the refused link.
                   return Env(root + "/missing", root + "/tmp");
               },
               nullptr,
               {"/missing: No such file or directory", "/tmp/quillmere-", "is a symbolic link"}},
    FolderCase{"file_in_its_place_is_refused",
               [](const std::string& root) {
                   MakeFolder(root + "/tmp", 0777);
                   std::ofstream(root + "/tmp/quillmere-" + UidText()) << "x";
                   return Env(std::nullopt, root + "/tmp");
               },
               nullptr,
               {"/tmp/quillmere-", "is not a folder"}},
    FolderCase{"folder_of_another_user_is_refused",
               [](const std::string& root) {
                   std::string folder = root + "/tmp/quillmere-" + UidText();
                   MakeFolder(folder, 0700);
                   (void)::chown(folder.c_str(), kOtherUid, kOtherUid);
                   return Env(std::nullopt, root + "/tmp");
               },
               nullptr,
               {"/tmp/quillmere-", "belongs to another user"},
               true},
    FolderCase{"missing_temporary_folder_is_reported",
               [](const std::string& root) { return Env(std::nullopt, root + "/no/such"); },
               nullptr,
               {"/no/such/quillmere-", "cannot be created: No such file or directory"}},
};

class PrivateRuntimeFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(PrivateRuntimeFolderTest, ChoosesOnlyAFolderNoOtherUserCanReach) {
    const FolderCase& c = GetParam();
    // Without root the chown in setUp fails and the folder stays the user's own, so the case would
    // test something else.
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    TempFolder root;
    RuntimeFolderEnvironment environment = c.setUp(root.path());
    // Set after setUp, so the prepared folders keep their modes.
    mode_t old = ::umask(c.umask);
    if (c.expectedBelowRoot != nullptr) {
        std::string folder = PrivateRuntimeFolder(environment);
        ::umask(old);
        std::string expected = root.path(c.expectedBelowRoot);
        // A trailing '-' marks the place of the user id, known only at run time: for user 1000,
        // "tmp/quillmere-" becomes "tmp/quillmere-1000" below the root.
        if (expected.back() == '-') expected += UidText();
        EXPECT_EQ(folder, expected);
        EXPECT_EQ(ModeOf(folder), 0700u);
    } else {
        try {
            PrivateRuntimeFolder(environment);
            ::umask(old);
            FAIL() << "a folder was accepted";
        } catch (const InOutError& e) {
            ::umask(old);
            std::string message = e.what();
            for (const char* part : c.messageParts)
                EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Choice, PrivateRuntimeFolderTest, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreatePrivateFile, ReplacesAStaleFileWithAFreshOneForTheUserOnly) {
    TempFolder root;
    std::string path = root.path("kvxConvert.sh");
    // Longer than the new text, so writing over it without emptying or replacing it would leave a
    // visible tail.
    std::ofstream(path) << "old content that is longer";
    ::chmod(path.c_str(), 0644);
    // With umask 0 nothing is taken from the requested mode, so 0600 must come from the call
    // itself.
    mode_t old = ::umask(0);
    WriteAllAndClose(CreatePrivateFile(path), "new", path);
    ::umask(old);
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(CreatePrivateFile, SymbolicLinkInItsPlaceIsReplacedNotFollowed) {
    TempFolder root;
    std::string target = root.path("target");
    std::ofstream(target) << "keep";
    std::string path = root.path("kvxConvert.sh");
    fs::create_symlink(target, path);
    WriteAllAndClose(CreatePrivateFile(path), "script", path);
    // Had the link been followed, the script would have landed in the target.
    EXPECT_EQ(Slurp(target), "keep");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Slurp(path), "script");
}

TEST(CreatePrivateFile, FolderThatCannotHoldItRaisesTheInputOutputError) {
    TempFolder root;
    std::string path = root.path("missing/kvxConvert.sh");
    try {
        CreatePrivateFile(path);
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        // The message must name the path, not only the system's reason.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

TEST(WriteAllAndClose, AFailingWriteRaisesTheInputOutputError) {
    // Opening /dev/full succeeds but writes to it fail with ENOSPC, so the error can only come
    // from the writing.
    Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    try {
        WriteAllAndClose(std::move(full), "#!/bin/sh\n", "/dev/full");
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), ENOSPC);
        EXPECT_NE(std::string(e.what()).find("Cannot write /dev/full"), std::string::npos);
    }
}

// Each running program has a folder of its own inside the private one, made when first asked for and
// removed, with what it still holds, when the program ends.
TEST(OwnRuntimeFolder, OneFolderPerProgramMadeLateAndRemovedAtTheEnd) {
    TempFolder parent;
    ::chmod(parent.path().c_str(), 0700);
    int asked = 0;
    std::string first, second;
    {
        OwnRuntimeFolder one([&] {
            // Counts how often the parent folder is asked for; the constructor alone must not do
            // it.
            ++asked;
            return parent.path();
        });
        OwnRuntimeFolder two([&] { return parent.path(); });
        EXPECT_EQ(asked, 0) << "nothing is made before the first conversion";
        first = one.path();
        second = two.path();
        // Both objects live in one process, so the process id alone would not keep their names
        // apart.
        EXPECT_NE(first, second);
        for (const std::string& folder : {first, second}) {
            EXPECT_EQ(fs::path(folder).parent_path(), fs::path(parent.path()));
            EXPECT_TRUE(fs::path(folder).filename().string().starts_with("quillmere."));
            EXPECT_EQ(ModeOf(folder), 0700u);
        }
        EXPECT_EQ(one.path(), first) << "the same folder for every run of the program";
        // A file left inside means that the removal at the end has to be recursive.
        std::ofstream(first + "/kvxConvert.sh") << "left behind";
        // Gone meanwhile (a cleaner of temporary files): made anew.
        fs::remove_all(second);
        EXPECT_TRUE(fs::is_directory(two.path()));
        // The folder made anew may have another name, so it is asked for again before the check
        // after the block.
        second = two.path();
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    // Only the programs' own folders go; the parent they share stays.
    EXPECT_TRUE(fs::is_empty(parent.path()));
}

TEST(OwnRuntimeFolder, NoPrivateFolderIsTheInputOutputError) {
    // Nothing can be created below a missing parent, and since the folder is made late, the error
    // comes from path() and not from the constructor.
    OwnRuntimeFolder folder([]() -> std::string { return "/nonexistent-quillmere-parent"; });
    EXPECT_THROW(folder.path(), InOutError);
}

}  // namespace
}  // namespace qm
