#include "conversion/expand_entry.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "fakes.h"

namespace qm {
namespace {

using testing::TempTree;
using Paths = std::vector<std::string>;

struct MaskCase {
    const char* name;
    const char* mask;
    const char* entry;
    bool matches;
};

constexpr std::array kMasks{
    MaskCase{"star_dot_pdf", "*.pdf", "a.pdf", true},
    MaskCase{"star_dot_pdf_any_case", "*.pdf", "B.PdF", true},
    MaskCase{"mask_case_ignored", "*.PDF", "c.pdf", true},
    MaskCase{"star_dot_pdf_longer_extension", "*.pdf", "a.pdfx", false},
    MaskCase{"star_dot_pdf_needs_the_dot", "*.pdf", "apdf", false},
    MaskCase{"star_pdf_without_dot", "*pdf", "apdf", true},
    MaskCase{"star_pdf_with_dot", "*pdf", "a.b.pdf", true},
    MaskCase{"star_matches_dots", "*", ".hidden.pdf", true},
    MaskCase{"star_may_be_empty", "*.pdf", ".pdf", true},
    MaskCase{"question_one_character", "?.pdf", "a.pdf", true},
    MaskCase{"question_not_two", "?.pdf", "ab.pdf", false},
    MaskCase{"question_not_none", "a?.pdf", "a.pdf", false},
    MaskCase{"brackets_literal", "[a].pdf", "[a].pdf", true},
    MaskCase{"brackets_no_class", "[a].pdf", "a.pdf", false},
    MaskCase{"braces_literal", "{a,b}.pdf", "a.pdf", false},
    MaskCase{"backtracking", "a*b*c.pdf", "aXbYbZc.pdf", true},
    MaskCase{"backtracking_fails", "a*b*c.pdf", "aXbYbZ.pdf", false},
    MaskCase{"star_dot_star_needs_a_dot", "*.*", "readme", false},
    MaskCase{"exact_name", "report.pdf", "REPORT.pdf", true},
    MaskCase{"exact_name_other", "report.pdf", "report2.pdf", false},
    MaskCase{"empty_mask", "", "a.pdf", false},
    MaskCase{"non_ascii_literal", "Bericht-ä.pdf", "Bericht-ä.pdf", true},
    MaskCase{"question_mark_takes_one_umlaut", "?.pdf", "ä.pdf", true},
    MaskCase{"question_mark_not_two_umlauts", "?.pdf", "äö.pdf", false},
    MaskCase{"umlauts_ignore_case", "ÄRGER.PDF", "ärger.pdf", true},
    MaskCase{"other_letters_differ", "a.pdf", "ä.pdf", false},
    MaskCase{"invalid_byte_matches_itself", "\xff*", "\xff.pdf", true},
    MaskCase{"invalid_byte_is_one_character", "?.pdf", "\xfe.pdf", true},
};

class Mask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Mask, MatchesAsTheFileSearchDoes) {
    EXPECT_EQ(MatchesMask(GetParam().mask, GetParam().entry), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Names, Mask, ::testing::ValuesIn(kMasks),
                         [](const auto& info) { return std::string(info.param.name); });

// The names of a folder in the system's listing order, read independently of the code under test.
Paths Listed(const std::string& folder) {
    Paths names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

// The given names of `folder`, as folder + name, in the order the folder lists them.
Paths InListingOrder(const std::string& folder, Paths names) {
    Paths result;
    for (const std::string& n : Listed(folder))
        if (std::find(names.begin(), names.end(), n) != names.end()) result.push_back(folder + n);
    return result;
}

Paths Joined(std::initializer_list<Paths> parts) {
    Paths all;
    for (const Paths& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ExpandEntry, MaskInOneFolderAnyCaseNothingFromSubfolders) {
    TempTree t;
    for (const char* name : {"a.pdf", "B.PDF", "c.Pdf", "d.txt", "e.pdf.bak", "fpdf", "sub/g.pdf"})
        t.file(name);
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), false), InListingOrder(t.path(), {"a.pdf", "B.PDF", "c.Pdf"}));
    EXPECT_EQ(ExpandEntry(t.path("*pdf"), false),
              InListingOrder(t.path(), {"a.pdf", "B.PDF", "c.Pdf", "fpdf"}));
}

TEST(ExpandEntry, SubfoldersLevelByLevelInListingOrder) {
    TempTree t;
    for (const char* name :
         {"a.pdf", "s1/b.pdf", "s1/t1/c.pdf", "s1/t1/u/d.pdf", "s2/e.pdf", "s2/t2/f.pdf", "s3/x.txt"})
        t.file(name);
    Paths levelOne, levelTwo;
    for (const std::string& sub : Listed(t.path())) {
        if (sub == "s1") {
            levelOne.push_back(t.path("s1/b.pdf"));
            levelTwo.push_back(t.path("s1/t1/c.pdf"));
        } else if (sub == "s2") {
            levelOne.push_back(t.path("s2/e.pdf"));
            levelTwo.push_back(t.path("s2/t2/f.pdf"));
        }
    }
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true),
              Joined({{t.path("a.pdf")}, levelOne, levelTwo, {t.path("s1/t1/u/d.pdf")}}));
}

TEST(ExpandEntry, OneFileEntry) {
    TempTree t;
    t.file("a.pdf");
    t.file("sub/a.pdf");
    t.file("sub/deeper/A.PDF");
    t.file("sub/b.pdf");
    EXPECT_EQ(ExpandEntry(t.path("a.pdf"), false), Paths{t.path("a.pdf")});
    EXPECT_EQ(ExpandEntry(t.path("a.pdf"), true),
              (Paths{t.path("a.pdf"), t.path("sub/a.pdf"), t.path("sub/deeper/A.PDF")}));
    EXPECT_EQ(ExpandEntry(t.path("missing.pdf"), false), Paths{});
    EXPECT_EQ(ExpandEntry(t.path("missing.pdf"), true), Paths{});
}

TEST(ExpandEntry, HiddenFoldersLeftOutHiddenFilesListed) {
    TempTree t;
    t.file(".h.pdf");
    t.file(".hid/x.pdf");
    t.file(".hid/sub/y.pdf");
    t.file("shown/.z.pdf");
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true), (Paths{t.path(".h.pdf"), t.path("shown/.z.pdf")}));
}

TEST(ExpandEntry, FolderNamedLikeTheMaskIsListedAndSearched) {
    TempTree t;
    t.file("dir.pdf/inner.pdf");
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), false), Paths{t.path("dir.pdf")});
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true), (Paths{t.path("dir.pdf"), t.path("dir.pdf/inner.pdf")}));
}

TEST(ExpandEntry, SymbolicLinkLoopEndsAndEachRealFolderIsSearchedOnce) {
    TempTree t;
    t.file("top/a.pdf");
    t.file("top/sub/b.pdf");
    t.file("outside/c.pdf");
    t.symlink("..", "top/sub/up");         // back to top: a loop
    t.symlink(t.path("top"), "top/self");  // the entry's own folder again
    t.symlink(t.path("outside"), "top/sub/link1");
    t.symlink(t.path("outside"), "top/sub/link2");  // a second way to the same folder
    Paths found = ExpandEntry(t.path("top/*.pdf"), true);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], t.path("top/a.pdf"));
    EXPECT_EQ(found[1], t.path("top/sub/b.pdf"));
    EXPECT_TRUE(found[2] == t.path("top/sub/link1/c.pdf") || found[2] == t.path("top/sub/link2/c.pdf"))
        << found[2];
}

TEST(ExpandEntry, AnyCharacterInFolderAndFileNames) {
    TempTree t;
    const std::string folder = "we[ir]d $x 'q' \"dq\" 100% {a,b}\nline/";
    const Paths names{"[x].pdf", "it's.pdf",        "a\"b.pdf", "$HOME.pdf", "100%.pdf",
                      "a b.pdf", "line\nbreak.pdf", "`id`.pdf", "*.pdf"};
    for (const std::string& n : names) t.file(folder + n);
    t.file(folder + "x.txt");
    Paths found = ExpandEntry(t.path(folder + "*.pdf"), false);
    EXPECT_EQ(found, InListingOrder(t.path(folder), names));
    // Brackets and a star in the mask's own text are only themselves where they are literal.
    EXPECT_EQ(ExpandEntry(t.path(folder + "[x].pdf"), false), Paths{t.path(folder + "[x].pdf")});
}

TEST(ExpandEntry, NothingFromMissingFoldersFilesOrEmptyMasks) {
    TempTree t;
    t.file("a.pdf");
    EXPECT_EQ(ExpandEntry(t.path("missing/*.pdf"), true), Paths{});
    EXPECT_EQ(ExpandEntry(t.path("a.pdf/*.pdf"), true), Paths{});  // a file where a folder should be
    EXPECT_EQ(ExpandEntry(t.path(), true), Paths{});               // folder without a mask
    EXPECT_EQ(ExpandEntry("", true), Paths{});
}

class CurrentFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(tree_.path());
    }
    void TearDown() override { std::filesystem::current_path(saved_); }
    TempTree tree_;
    std::filesystem::path saved_;
};

TEST_F(CurrentFolder, EntryWithoutFolderPartYieldsBareNames) {
    tree_.file("a.pdf");
    tree_.file("-dash.pdf");
    tree_.file("sub/b.pdf");
    Paths flat = ExpandEntry("*.pdf", false);
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (Paths{"-dash.pdf", "a.pdf"}));
    Paths deep = ExpandEntry("*.pdf", true);
    EXPECT_EQ(deep.size(), 3u);
    EXPECT_EQ(deep.back(), "sub/b.pdf");
}

}  // namespace
}  // namespace qm
