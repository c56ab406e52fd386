/*
 * Checks how a mask is matched against a name, how names are sorted, and how an entry, a folder
 * part followed by a name or mask, becomes a list of paths. Mask cases come from a table, while
 * the ExpandEntry tests lay out real files in a temporary tree and mostly compare whole lists, so
 * order counts as much as content. ListingOrder is first checked against written-out lists and
 * then supplies the expected order elsewhere; when its own test fails, look there before the tests
 * that lean on it.
 */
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
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* mask;
    const char* entry;
    bool matches;
};

// The array's type is deduced, so each row has to name MaskCase. In the backtracking row the
// second star must run past the second b: a, X, b, then "YbZ", then "c.pdf". An umlaut is two
// bytes in UTF-8, yet one question mark takes it whole. A hex escape swallows hex digits that
// follow it, which is why the invalid bytes stand before a star or a dot.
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

// Joins by plain concatenation, so the folder has to end with its separator.
Paths Under(const std::string& folder, const Paths& names) {
    Paths result;
    for (const std::string& n : names) result.push_back(folder + n);
    return result;
}

TEST(ListingOrder, AsAWindowsFolderListsNames) {
    // Names compare character by character, so "10" precedes "9". Letters compare by their
    // upper-case forms: the underscore lies between Z and a in ASCII and would otherwise come
    // before "b.pdf". In the second list é counts as É, which falls between Ä and Ö.
    EXPECT_EQ(ListingOrder({"b.pdf", "A.pdf", "c.PDF", "ä.pdf", "Z.pdf", "_x.pdf", "10.pdf", "9.pdf"}),
              (Paths{"10.pdf", "9.pdf", "A.pdf", "b.pdf", "c.PDF", "Z.pdf", "_x.pdf", "ä.pdf"}));
    // Names equal but for case: the names themselves decide; other letters by their upper-case forms.
    EXPECT_EQ(ListingOrder({"a.pdf", "A.pdf", "Ä.pdf", "ab.pdf", "Öl.pdf", "ä.pdf", "zz.pdf", "é.pdf"}),
              (Paths{"A.pdf", "a.pdf", "ab.pdf", "zz.pdf", "Ä.pdf", "ä.pdf", "é.pdf", "Öl.pdf"}));
}

TEST(ExpandEntry, MaskInOneFolderAnyCaseNothingFromSubfolders) {
    TempTree t;
    for (const char* name : {"c.Pdf", "d.txt", "B.PDF", "e.pdf.bak", "fpdf", "a.pdf", "sub/g.pdf"})
        t.file(name);
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), false), Under(t.path(), {"a.pdf", "B.PDF", "c.Pdf"}));
    // Without the dot in the mask "fpdf" fits as well, while "e.pdf.bak" still fails because the
    // mask must reach the end of the name.
    EXPECT_EQ(ExpandEntry(t.path("*pdf"), false), Under(t.path(), {"a.pdf", "B.PDF", "c.Pdf", "fpdf"}));
}

TEST(ExpandEntry, FilesInNameOrderWhateverTheFolderHolds) {
    TempTree t;
    const Paths names{"b.pdf", "A.pdf", "c.PDF", "ä.pdf", "Z.pdf", "_x.pdf", "10.pdf", "9.pdf"};
    for (const std::string& n : names) t.file(n);
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), false), Under(t.path(), ListingOrder(names)));
}

TEST(ExpandEntry, SubfoldersLevelByLevelInNameOrder) {
    TempTree t;
    for (const char* name : {"a.pdf", "s2/e.pdf", "S1/b.pdf", "S1/t1/u/d.pdf", "S1/t1/c.pdf", "s2/T0/f.pdf",
                             "s3/x.txt", "_s/g.pdf"})
        t.file(name);
    // All folders of one depth come before any deeper one: going straight down would put
    // S1/t1/c.pdf right after S1/b.pdf. The folder _s follows s2 because the underscore sorts
    // after the letters, and s3 adds nothing.
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true),
              Under(t.path(), {"a.pdf", "S1/b.pdf", "s2/e.pdf", "_s/g.pdf", "S1/t1/c.pdf", "s2/T0/f.pdf",
                               "S1/t1/u/d.pdf"}));
}

TEST(ExpandEntry, OneFileEntry) {
    TempTree t;
    t.file("a.pdf");
    t.file("sub/a.pdf");
    t.file("sub/deeper/A.PDF");
    t.file("sub/b.pdf");
    EXPECT_EQ(ExpandEntry(t.path("a.pdf"), false), Paths{t.path("a.pdf")});
    // With subfolders on, a plain name works like a mask without wildcards and finds A.PDF two
    // levels down. The parentheses keep the preprocessor from splitting the list at its commas.
    EXPECT_EQ(ExpandEntry(t.path("a.pdf"), true),
              (Paths{t.path("a.pdf"), t.path("sub/a.pdf"), t.path("sub/deeper/A.PDF")}));
    EXPECT_EQ(ExpandEntry(t.path("missing.pdf"), false), Paths{});
    EXPECT_EQ(ExpandEntry(t.path("missing.pdf"), true), Paths{});
}

TEST(ExpandEntry, HiddenFoldersLeftOutHiddenFilesListed) {
    TempTree t;
    t.file(".h.pdf");
    t.file(".hid/x.pdf");
    // The folder "sub" is not hidden itself, so this file shows that everything below a hidden
    // folder is left out.
    t.file(".hid/sub/y.pdf");
    t.file("shown/.z.pdf");
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true), (Paths{t.path(".h.pdf"), t.path("shown/.z.pdf")}));
}

TEST(ExpandEntry, FolderNamedLikeTheMaskIsListedAndSearched) {
    TempTree t;
    t.file("dir.pdf/inner.pdf");
    // Entries are picked by name alone, so a folder that fits the mask is listed like a file.
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), false), Paths{t.path("dir.pdf")});
    EXPECT_EQ(ExpandEntry(t.path("*.pdf"), true), (Paths{t.path("dir.pdf"), t.path("dir.pdf/inner.pdf")}));
}

TEST(ExpandEntry, SymbolicLinkLoopEndsAndEachRealFolderIsSearchedOnce) {
    TempTree t;
    t.file("top/a.pdf");
    t.file("top/sub/b.pdf");
    t.file("outside/c.pdf");
    // A relative target counts from the folder that holds the link, so ".." in top/sub means top.
    t.symlink("..", "top/sub/up");         // back to top: a loop
    t.symlink(t.path("top"), "top/self");  // the entry's own folder again
    t.symlink(t.path("outside"), "top/sub/link1");
    t.symlink(t.path("outside"), "top/sub/link2");  // a second way to the same folder
    Paths found = ExpandEntry(t.path("top/*.pdf"), true);
    // Stops the test here on a wrong count, since the lines below index three elements.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], t.path("top/a.pdf"));
    EXPECT_EQ(found[1], t.path("top/sub/b.pdf"));
    // Either link may be the one that is followed; what matters is that c.pdf turns up once.
    EXPECT_TRUE(found[2] == t.path("top/sub/link1/c.pdf") || found[2] == t.path("top/sub/link2/c.pdf"))
        << found[2];
}

TEST(ExpandEntry, AnyCharacterInFolderAndFileNames) {
    TempTree t;
    // The folder part holds brackets, braces, quotes and a line break, all of which must be taken
    // literally. It ends with a slash so that names can be appended.
    const std::string folder = "we[ir]d $x 'q' \"dq\" 100% {a,b}\nline/";
    const Paths names{"[x].pdf", "it's.pdf",        "a\"b.pdf", "$HOME.pdf", "100%.pdf",
                      "a b.pdf", "line\nbreak.pdf", "`id`.pdf", "*.pdf"};
    for (const std::string& n : names) t.file(folder + n);
    t.file(folder + "x.txt");
    Paths found = ExpandEntry(t.path(folder + "*.pdf"), false);
    EXPECT_EQ(found, Under(t.path(folder), ListingOrder(names)));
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
    // The current folder belongs to the whole process, so it is saved before the change and
    // restored in TearDown, which runs before tree_ is destroyed.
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
    // No "./" is put in front, even for a name that begins with a dash. The dash sorts before
    // letters.
    EXPECT_EQ(ExpandEntry("*.pdf", false), (Paths{"-dash.pdf", "a.pdf"}));
    Paths deep = ExpandEntry("*.pdf", true);
    EXPECT_EQ(deep.size(), 3u);
    EXPECT_EQ(deep.back(), "sub/b.pdf");
}

}  // namespace
}  // namespace qm
