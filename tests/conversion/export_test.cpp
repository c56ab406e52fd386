// The first half of Export: per entry and per file, what is logged and what the run step is handed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "convert_fixture.h"
#include "shell_echo.h"

namespace qm {
namespace {

using testing::ConvertFixture;
using Lines = std::vector<std::string>;

// Fits only paths without a single quote of their own; names that contain one are checked through
// ShellWords instead.
std::string Q(const std::string& path) {
    return "'" + path + "'";
}

// ---- the three output modes

struct ModeCase {
    // Used in the test's name: unique, and only letters, digits and underscores.
    const char* name;
    // The output folder counts only when this is on and the folder's text is not empty; newFolder
    // has an effect only on top of both.
    bool outPath;
    bool newFolder;
    bool outDirEmpty;
    // For <data>/in/r.pdf with the output folder <data>/out/, "IN" and "OUT" standing for the folders: the
    // run's current folder, and FileArgs.
    const char* runFolder;
    // The PDF's full path, then the output's plain name, which takes its place from the run's
    // current folder.
    const char* fileArgs;
    const char* opens;  // the folder "Ausgabe öffnen" opens afterwards
};

// The last row is the one where the two folders differ: the run takes place in OUT/r, named after
// r.pdf, but OUT/ is what gets opened. Beside the PDF the folder has no trailing separator, while
// an output folder keeps the one it was given.
constexpr std::array kModes{
    ModeCase{"beside_when_output_off", false, false, false, "IN", "'IN/r.pdf' 'r.HTML'", "IN"},
    ModeCase{"beside_when_folder_empty", true, false, true, "IN", "'IN/r.pdf' 'r.HTML'", "IN"},
    ModeCase{"new_folder_without_output_is_beside", false, true, false, "IN", "'IN/r.pdf' 'r.HTML'", "IN"},
    ModeCase{"new_folder_but_folder_empty_is_beside", true, true, true, "IN", "'IN/r.pdf' 'r.HTML'", "IN"},
    ModeCase{"one_output_folder", true, false, false, "OUT/", "'IN/r.pdf' 'r.HTML'", "OUT/"},
    ModeCase{"new_folder_per_file", true, true, false, "OUT/r", "'IN/r.pdf' 'r.HTML'", "OUT/"},
};

// ConvertFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OutputMode : public ConvertFixture, public ::testing::WithParamInterface<ModeCase> {};

// One pass over the text: a folder's own name may hold "IN" or "OUT" (a temporary folder's random letters).
std::string Expand(const std::string& text, const std::string& in, const std::string& out) {
    std::string expanded;
    for (std::size_t at = 0; at < text.size();) {
        // compare shortens the length at the end of the text, so a single last character is just
        // unequal and needs no bounds check.
        if (text.compare(at, 2, "IN") == 0) {
            expanded += in;
            at += 2;
        } else if (text.compare(at, 3, "OUT") == 0) {
            expanded += out;
            at += 3;
        } else {
            expanded += text[at++];
        }
    }
    return expanded;
}

TEST_P(OutputMode, FileArgsForTheMode) {
    const ModeCase& c = GetParam();
    const std::string pdf = data.file("in/r.pdf");
    // The output folder has to exist beforehand, because Export creates no more than the one new
    // folder inside it.
    data.folder("out");
    entries.items = {pdf};
    settings.outPath = c.outPath;
    settings.newFolder = c.newFolder;
    settings.outDir = c.outDirEmpty ? "" : data.path("out/");
    action().Export(entries.items[0]);
    EXPECT_EQ(journal.lines, Lines{pdf});
    EXPECT_EQ(run.fileArgs(), Lines{Expand(c.fileArgs, data.path("in"), data.path("out"))});
    EXPECT_EQ(run.seen.at(0).RunFolder, Expand(c.runFolder, data.path("in"), data.path("out")));
    // The folder r appears only when all three conditions hold, so the modes that fall back to the
    // PDF's own folder must leave nothing behind in out.
    EXPECT_EQ(std::filesystem::is_directory(data.path("out/r")), c.outPath && c.newFolder && !c.outDirEmpty);
    // The arguments stay in the shared state after the run, just as the run step saw them.
    EXPECT_EQ(state.FileArgs, run.seen.at(0).FileArgs);
    EXPECT_EQ(action().OutputToOpen(), Expand(c.opens, data.path("in"), data.path("out")));
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

class Export : public ConvertFixture {
  protected:
    // Takes the folder's text as it is, with or without a trailing separator. It also switches
    // outPath on, so a test that wants it off must set it afterwards.
    void OutputInto(const std::string& folder, bool newFolder) {
        settings.outPath = true;
        settings.newFolder = newFolder;
        settings.outDir = folder;
    }
};

TEST_F(Export, ExistingNewFolderIsUsedWithoutMessage) {
    entries.items = {data.file("annual.report.pdf")};
    // Creates out/annual.report before the export. Only the last extension is dropped from the
    // PDF's name, so this is the very folder that Export wants.
    data.file("out/annual.report/old.txt");
    OutputInto(data.path("out/"), true);
    action().Export(entries.items[0]);
    EXPECT_TRUE(box.errors.empty());
    EXPECT_EQ(run.fileArgs(), Lines{Q(data.path("annual.report.pdf")) + " " + Q("annual.report.HTML")});
    EXPECT_EQ(run.seen.at(0).RunFolder, data.path("out/annual.report"));
    EXPECT_TRUE(std::filesystem::exists(data.path("out/annual.report/old.txt")));
}

TEST_F(Export, NewFolderThatCannotBeCreatedAbandonsTheEntry) {
    // A plain file where the new folder should go, so that creation fails even for root.
    data.file("in/a.pdf");
    // Both files are blocked, so the test holds whichever is listed first; the expected folder is
    // worked out from the first path logged.
    data.file("in/b.pdf");
    data.file("out/a", "not a folder");
    data.file("out/b", "not a folder");
    entries.items = {data.path("in/*.pdf"), data.file("next/c.pdf")};
    OutputInto(data.path("out/"), true);
    action().Export(entries.items[0]);
    // One message for two blocked files: the second is not even tried.
    ASSERT_EQ(box.errors.size(), 1u);
    const std::string first = journal.lines.at(0);
    const std::string folder = data.path("out/") + (first.ends_with("a.pdf") ? "a" : "b");
    EXPECT_EQ(box.errors[0], "Konnte Verzeichnis " + folder + " nicht anlegen. Abbruch.");
    // The journal also records the message box, which shows that the file's path is logged before
    // the folder is attempted.
    EXPECT_EQ(journal.lines,
              (Lines{first, "[box] Konnte Verzeichnis " + folder + " nicht anlegen. Abbruch."}));
    EXPECT_TRUE(run.seen.empty());
    // Only the failed entry is given up; the next one converts normally into out/c.
    action().Export(entries.items[1]);
    EXPECT_EQ(run.fileArgs(), Lines{Q(data.path("next/c.pdf")) + " " + Q("c.HTML")});
    EXPECT_EQ(run.seen.at(0).RunFolder, data.path("out/c"));
}

TEST_F(Export, NewFolderOfADotDotBaseNameStaysInsideTheOutputFolder) {
    // Without ".pdf" this name is "..", and out/.. would be the parent of the output folder. The
    // new folder therefore takes the full name "...pdf", while the output is still ".." plus
    // ".HTML".
    entries.items = {data.file("in/...pdf")};
    data.folder("out");
    OutputInto(data.path("out/"), true);
    action().Export(entries.items[0]);
    EXPECT_TRUE(box.errors.empty());
    EXPECT_EQ(run.fileArgs(), Lines{Q(data.path("in/...pdf")) + " " + Q("...HTML")});
    EXPECT_EQ(run.seen.at(0).RunFolder, data.path("out/...pdf"));
    EXPECT_TRUE(std::filesystem::is_directory(data.path("out/...pdf")));
}

TEST_F(Export, MissingParentOfTheNewFolderIsNotCreated) {
    entries.items = {data.file("a.pdf")};
    OutputInto(data.path("gone/"), true);
    action().Export(entries.items[0]);
    // Only the last level is created: with "gone" absent, "gone/a" fails and "gone" itself must
    // not appear.
    EXPECT_EQ(box.errors, Lines{"Konnte Verzeichnis " + data.path("gone/a") + " nicht anlegen. Abbruch."});
    EXPECT_FALSE(std::filesystem::exists(data.path("gone")));
}

TEST_F(Export, SameBaseNameGivesTheSameOutputPathAndAWarningBeforeTheSecondRun) {
    data.file("in/x/same.pdf");
    data.file("in/y/same.PDF");
    entries.items = {data.path("in/*.pdf")};
    settings.subDirs = true;
    // The two passes write different files, out/same.html and out/same/same.html, so the first
    // pass cannot cause a warning in the second. Runs and journal are emptied because the checks
    // expect this pass's lines alone.
    for (bool newFolder : {false, true}) {
        run.seen.clear();
        journal.lines.clear();
        OutputInto(data.path("out/"), newFolder);
        data.folder("out");
        action().Export(entries.items[0]);
        ASSERT_EQ(run.seen.size(), 2u);
        for (const ConversionState& seen : run.seen) {
            EXPECT_TRUE(seen.FileArgs.ends_with(" " + Q("same.HTML"))) << seen.FileArgs;
            EXPECT_EQ(seen.RunFolder, data.path(newFolder ? "out/same" : "out/"));
        }
        // The warning names the file the converter writes.
        const std::string written = data.path(newFolder ? "out/same/same.html" : "out/same.html");
        // The warning comes after the second file's path and ends in lower-case "same.html",
        // although the arguments say "same.HTML".
        EXPECT_EQ(journal.lines, (Lines{data.path("in/x/same.pdf"), data.path("in/y/same.PDF"),
                                        "Achtung: " + written + " wird überschrieben"}));
    }
}

TEST_F(Export, DifferentOutputPathsGiveNoWarning) {
    // The same PDF is entered twice, with another in between, so a path must be remembered for the
    // whole press and not just compared with the previous one.
    entries.items = {data.file("in/a.pdf"), data.file("in/b.pdf"), data.file("in/a.pdf")};
    OutputInto(data.folder("out"), false);
    action().Press();
    const std::string warning = "Achtung: " + data.path("out/a.html") + " wird überschrieben";
    // Only the third file writes a path of this press again; a new press starts afresh.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), warning), 1);
    EXPECT_EQ(journal.lines.end()[-2], warning) << "after the third file's path, before the summary";
    journal.lines.clear();
    // Leaves only a.pdf, whose output the last press already wrote. action() returns the same
    // object as before, so paths kept from that press would show up here as a warning.
    entries.items.resize(1);
    action().Press();
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), warning), 0);
}

TEST_F(Export, OneOutputReachedThroughALinkIsWarnedOfOnce) {
    // The PDFs' folder under a second name: the outputs beside them are the same files.
    data.file("in/a.pdf");
    data.file("in/b.pdf");
    std::filesystem::create_directory_symlink(data.path("in"), data.path("link"));
    // The third entry writes the first one's output and the fourth the second one's, each through
    // the other folder name. Comparing the paths as text would find no clash.
    entries.items = {data.path("in/a.pdf"), data.path("link/b.pdf"), data.path("link/a.pdf"),
                     data.path("in/b.pdf")};
    action().Press();
    for (const char* written : {"in/a.html", "in/b.html"}) {
        const std::string warning = "Achtung: " + data.path(std::string(written)) + " wird überschrieben";
        // substr(3) cuts off "in/", so "in/a.html" becomes "link/a.html".
        const std::string warningThroughLink =
            "Achtung: " + data.path("link/" + std::string(written).substr(3)) + " wird überschrieben";
        // Either spelling will do, but the two counts together must be one.
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), warning) +
                      std::count(journal.lines.begin(), journal.lines.end(), warningThroughLink),
                  1)
            << written;
    }
}

TEST_F(Export, XmlOutputIntoAFolderEndsInXml) {
    const std::string pdf = data.file("in/r.pdf");
    entries.items = {pdf};
    settings.xml = true;
    struct Case {
        bool outPath, newFolder;
        std::string runFolder;
    };
    // The three cases are beside the PDF, one output folder, and a new folder per file.
    for (const Case& c : {Case{false, false, data.path("in")}, Case{true, false, data.path("out/")},
                          Case{true, true, data.path("out/r")}}) {
        run.seen.clear();
        OutputInto(data.folder("out"), c.newFolder);
        // Must follow OutputInto, which turns the setting on; otherwise the first case would not
        // write beside the PDF.
        settings.outPath = c.outPath;
        action().Press();
        EXPECT_EQ(run.fileArgs(), Lines{Q(pdf) + " " + Q("r.XML")});
        EXPECT_EQ(run.seen.at(0).RunFolder, c.runFolder);
    }
}

TEST_F(Export, OutputSettingsAreReadAfreshForEveryFile) {
    data.file("in/a.pdf");
    data.file("in/b.pdf");
    entries.items = {data.path("in/*.pdf")};
    data.folder("out");
    data.folder("out2");
    // Changes the settings while the first file is being converted, so only the second file can
    // see them.
    run.during = [this](std::size_t runs) {
        if (runs == 1) OutputInto(data.path("out2"), false);  // without separator: one goes in between
        settings.subDirs = true;                              // read once per entry: no effect here
    };
    action().Export(entries.items[0]);
    ASSERT_EQ(run.seen.size(), 2u);
    EXPECT_EQ(run.seen[0].RunFolder, data.path("in"));
    const std::string second = run.seen[1].FileArgs;
    // Takes the text between the first two quotes: in "'/t/b.pdf' 'b.HTML'" the closing quote is
    // at 9, so 8 characters from position 1 give "/t/b.pdf". The check then holds for either file.
    const std::string pdf = second.substr(1, second.find('\'', 1) - 1);
    EXPECT_EQ(second, Q(pdf) + " " + Q(pdf.ends_with("a.pdf") ? "a.HTML" : "b.HTML"));
    EXPECT_EQ(run.seen[1].RunFolder, data.path("out2"));
    EXPECT_EQ(settings.outDir, data.path("out2")) << "the field's text stays as typed";
}

TEST_F(Export, NewFolderGoesInsideAFolderTypedWithoutSeparator) {
    entries.items = {data.file("in/a.pdf")};
    // Cuts the text to the length of the plain path, so that no separator is left at its end.
    OutputInto(data.folder("out2").substr(0, data.path("out2").size()), true);
    action().Export(entries.items[0]);
    EXPECT_TRUE(std::filesystem::is_directory(data.path("out2/a")));
    // This is the name that would result from joining "out2" and "a" without a separator.
    EXPECT_FALSE(std::filesystem::exists(data.path("out2a")));
    EXPECT_EQ(run.fileArgs(), Lines{Q(data.path("in/a.pdf")) + " " + Q("a.HTML")});
    EXPECT_EQ(run.seen.at(0).RunFolder, data.path("out2/a"));
}

TEST_F(Export, CancelBeforeTheEntryDoesNothing) {
    entries.items = {data.file("a.pdf")};
    state.FileArgs = "previous";
    state.CancelRequested = true;
    action().Export(entries.items[0]);
    // Shows that the first call leaves the request set: if it were cleared, this entry would log
    // that it has no PDF files.
    action().Export("anything");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(run.seen.empty());
    EXPECT_EQ(state.FileArgs, "previous");
}

TEST_F(Export, EntryWithoutMatchesLogsItsTextAndEmptiesFileArgs) {
    // The spaces, one of them at the very end, must appear in the log untrimmed.
    const std::string entry = data.path("none/ x*.pdf ");
    entries.items = {entry};
    state.FileArgs = "previous";
    action().Export(entries.items[0]);
    EXPECT_EQ(journal.lines, Lines{"Keine PDF-Dateien in " + entry});
    // Unlike a cancelled entry, one without matches clears the arguments of the conversion before
    // it.
    EXPECT_EQ(state.FileArgs, "");
    EXPECT_TRUE(box.errors.empty());
}

// The converter's arguments, as sh hands them over, for names full of the shell's special characters.
TEST_F(Export, PathsReachTheConverterAsLogged) {
    const std::string folder = "in [x] $HOME 'q' \"d\" 100% `id`\nline/";
    const std::string pdf = data.file(folder + "it's $a [b] 50%.pdf");
    data.folder("out $x'/");
    entries.items = {pdf};
    OutputInto(data.path("out $x'/"), true);
    action().Export(entries.items[0]);
    EXPECT_EQ(journal.lines, Lines{pdf});
    ASSERT_EQ(run.seen.size(), 1u);
    // The shell itself splits the arguments, so the test checks what arrives and does not depend
    // on how the quoting is done.
    EXPECT_EQ(testing::ShellWords(run.seen[0].FileArgs), (Lines{pdf, "it's $a [b] 50%.HTML"}));
    EXPECT_EQ(run.seen[0].RunFolder, data.path("out $x'/it's $a [b] 50%"));
}

class DashFolder : public ConvertFixture {
  protected:
    // The mask below has no folder part and is looked up in the process's current folder, which
    // therefore has to be data's own and is put back afterwards.
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(data.path());
    }
    void TearDown() override { std::filesystem::current_path(saved_); }
    std::filesystem::path saved_;
};

TEST_F(DashFolder, PathBeginningWithDashIsNoSwitch) {
    data.file("-a.pdf");
    data.folder("-out");
    entries.items = {"*.pdf"};
    settings.outPath = true;
    // A relative folder; the run's folder is nevertheless expected as an absolute path.
    settings.outDir = "-out/";
    action().Export(entries.items[0]);
    // Taken from the current folder, the PDF reaches the log and the converter as an absolute path, and the
    // output's plain name is guarded.
    EXPECT_EQ(journal.lines, Lines{data.path("-a.pdf")});
    ASSERT_EQ(run.seen.size(), 1u);
    // The absolute path begins with a slash and needs no guard. The output stays a plain name, so
    // "./" keeps its dash from being read as a switch.
    EXPECT_EQ(testing::ShellWords(run.seen[0].FileArgs), (Lines{data.path("-a.pdf"), "./-a.HTML"}));
    EXPECT_EQ(run.seen[0].RunFolder, data.path("-out/"));
}

}  // namespace
}  // namespace qm
