// Output that can be moved and published: pictures referenced beside their pages, plain titles, XML that
// parses whatever the names, and exactly the converter's own output for real PDFs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/output_cases.h"
#include "e2e/real_conversion.h"

// Runs conversions on PDFs in a temporary data folder and then judges the files on disk. Place
// sets the output settings and returns the folder to look in, so the tests call it before Press.
// ExpectSelfContained reads the finished pages back, while RunProgram starts the outside tools:
// the XML parser, the unpacking, and the converter called by hand. The test on real PDFs makes two
// folders, one by a press and one by hand, and compares them by file names and then by bytes.
extern char** environ;

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so two results can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with its output discarded, in `folder` when one is given; its exit status.
int RunProgram(const std::vector<std::string>& args, const std::string& folder = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Applies to the child only, so the test's own current folder stays as it is; relative
    // arguments resolve in `folder`.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    // The pointers borrow from `args`, which outlives the spawn call. The cast is there because
    // posix_spawnp takes char* entries; the closing null ends the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. A program name without a slash is looked
    // up on PATH.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, as does one that could not be started, so neither can
    // pass for exit status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Checks every page in `folder`: each src names a file beside it, and no title holds a folder path.
// Returns the number of pictures referenced.
int ExpectSelfContained(const fs::path& folder) {
    int pictures = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".html" && extension != ".xml") continue;
        const std::string page = Slurp(entry.path());
        const std::regex src("src=\"([^\"]*)\"");
        // The iterators and matches point into `page` and refer to `src`, so both must be named
        // objects that outlive the loop.
        for (auto it = std::sregex_iterator(page.begin(), page.end(), src); it != std::sregex_iterator();
             ++it) {
            // In XML "Bericht &amp; Plan" must become "Bericht & Plan" before the name can be
            // found on disk; HTML values are looked up as written.
            const std::string name = extension == ".xml" ? XmlUnescaped((*it)[1]) : std::string((*it)[1]);
            EXPECT_EQ(name.find('/'), std::string::npos) << entry.path() << ": " << name;
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << entry.path() << ": " << name;
            // A src naming another kind of file is checked above but not counted, and a picture
            // referenced twice counts twice.
            if (name.ends_with(".png") || name.ends_with(".jpg")) ++pictures;
        }
        const std::regex title("<title>([^<]*)</title>");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), title); it != std::sregex_iterator();
             ++it)
            EXPECT_EQ(std::string((*it)[1]).find('/'), std::string::npos) << entry.path() << ": " << (*it)[1];
    }
    return pictures;
}

class Publishable : public RealConversion {
  protected:
    // Sets the output place; the folder the converter writes into for the PDF named `base`.
    fs::path Place(Mode mode, const std::string& base) {
        settings.outPath = mode != Mode::BesideThePdf;
        settings.newFolder = mode == Mode::NewFolderPerFile;
        // Beside the PDF the output shares the folder with the source, so the caller finds the PDF
        // itself there too.
        if (!settings.outPath) return data.path("in");
        fs::create_directories(data.path("out"));
        settings.outDir = data.path("out");
        // With a new folder per file, base "CAD" gives out/CAD. Only out is created here; the
        // subfolder has to come from the press.
        return settings.newFolder ? fs::path(data.path("out")) / base : fs::path(data.path("out"));
    }

    std::string PicturePdf(const std::string& base) {
        const std::string pdf = data.path("in/" + base + ".pdf");
        fs::create_directories(data.path("in"));
        // Two pages with one picture each, which is where the expected count of 2 in the tests
        // comes from.
        WritePdf(pdf, {"Seite eins", "Seite zwei"}, true, true);
        return pdf;
    }
};

struct MoveCase {
    Placement placement;
    bool xml;
};

class MovedOutput : public Publishable, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedOutput, KeepsItsPicturesAndAPlainTitle) {
    const std::string base = "Bericht & Plan";
    entries.items = {PicturePdf(base)};
    settings.xml = GetParam().xml;
    const fs::path written = Place(GetParam().placement.mode, base);

    action.Press();
    ASSERT_EQ(log.count("Fertig: 1 Datei umgewandelt"), 1u) << log.text();

    const fs::path moved = data.path("moved");
    // After the rename the old folder path no longer exists, so a reference holding it would lead
    // nowhere.
    fs::rename(written, moved);
    EXPECT_EQ(ExpectSelfContained(moved), 2) << "one picture on each page";
    if (GetParam().xml) {
        // With --noout the parser prints no document, and status 0 means the file is well-formed.
        EXPECT_EQ(RunProgram({"xmllint", "--noout", (moved / (base + ".xml")).string()}), 0);
    } else {
        EXPECT_NE(Slurp(moved / (base + ".html")).find("<title>" + base + "</title>"), std::string::npos);
    }
}

const std::array kMoveCases{MoveCase{kPlacements[0], false}, MoveCase{kPlacements[1], false},
                            MoveCase{kPlacements[2], false}, MoveCase{kPlacements[0], true},
                            MoveCase{kPlacements[1], true},  MoveCase{kPlacements[2], true}};

INSTANTIATE_TEST_SUITE_P(RealConverter, MovedOutput, ::testing::ValuesIn(kMoveCases), [](const auto& info) {
    // Yields names such as beside_the_pdf_xml; GoogleTest needs them unique and made of letters,
    // digits and underscores.
    return std::string(info.param.placement.name) + (info.param.xml ? "_xml" : "_html");
});

// Only the src values change: the escaped file equals the converter's own apart from them.
TEST_F(Publishable, XmlOfAnyNameParses) {
    // Together the two names hold an ampersand, a less-than sign and a double quote, the three
    // characters XmlUnescaped restores.
    for (const std::string base : {"Bericht & Plan", "a<b\"c"}) {
        SCOPED_TRACE(base);
        // Without this the second name would find the first one's pages in the shared output
        // folder as well, and the count would be 4 instead of 2.
        fs::remove_all(data.path("out"));
        entries.items = {PicturePdf(base)};
        settings.xml = true;
        const fs::path folder = Place(Mode::OneOutputFolder, base);
        action.Press();
        const fs::path xml = folder / (base + ".xml");
        EXPECT_EQ(RunProgram({"xmllint", "--noout", xml.string()}), 0);
        EXPECT_EQ(ExpectSelfContained(folder), 2);
        EXPECT_TRUE(fs::exists(folder / (base + "-1_1.png"))) << "the pictures keep the converter's names";
    }
}

// A program of the converter's name in the PDF's folder or the output folder never runs, even with the
// current folder on the search path.
TEST_F(Publishable, ConverterOfTheOutputFolderNeverRuns) {
    const std::string marker = data.path("stranger-ran");
    const std::string stranger = "#!/bin/sh\ntouch '" + marker + "'\n";
    data.executable("in/pdftohtml", stranger);
    data.executable("out/pdftohtml", stranger);
    const char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", (".:" + saved).c_str(), 1);
    for (const Placement& placement : kPlacements) {
        entries.items = {PicturePdf("a")};
        Place(placement.mode, "a");
        action.Press();
    }
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(fs::exists(marker));
    // The log is not cleared between the presses, so 3 means one success per placement. It also
    // shows that the missing marker is not just the result of nothing having run.
    EXPECT_EQ(log.count("Fertig: 1 Datei umgewandelt"), 3u) << log.text();
}

// ---- real PDFs that nobody here wrote

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // Directory iteration has no fixed order; sorting lets two folders be compared as lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Publishable, RealPdfsGiveTheConvertersOwnOutput) {
    std::ptrdiff_t pictures = 0;
    for (const RealPdf& real : kRealPdfs) {
        const fs::path installed = fs::path("/usr/share/doc") / real.installed;
        if (!fs::exists(installed)) {
            // A missing PDF fails the test instead of skipping it, and the remaining PDFs are
            // still converted.
            ADD_FAILURE() << installed << " is missing (scripts/deps installs it)";
            continue;
        }
        for (const Placement& placement : kPlacements) {
            for (const OutputFormat& format : kOutputFormats) {
                SCOPED_TRACE(std::string(real.name) + " " + placement.name + " " + format.name);
                // Each round starts from empty folders, so files of an earlier format or placement
                // cannot enter the comparison.
                fs::remove_all(data.path("in"));
                fs::remove_all(data.path("out"));
                fs::remove_all(data.path("by-hand"));
                fs::create_directories(data.path("in"));
                fs::create_directories(data.path("by-hand"));
                // The copy takes the short name: crc-doc.1.0.pdf.gz is unpacked to crc-doc.pdf,
                // and the output names follow from that.
                const std::string pdf = data.path("in/") + real.name + ".pdf";
                if (real.packed)
                    ASSERT_EQ(RunProgram({"sh", "-c", "gzip -dc \"$0\" > \"$1\"", installed.string(), pdf}),
                              0);
                else
                    fs::copy_file(installed, pdf);
                entries.items = {pdf};
                settings.xml = format.xml;
                settings.complex = format.complex;
                // For asymptote this sets 135 and 138, matching the "-f 135 -l 138" that
                // ConverterSwitches adds to the run by hand.
                settings.start = real.pages.empty() ? "" : real.pages[0];
                settings.end = real.pages.empty() ? "" : real.pages[1];
                const fs::path folder = Place(placement.mode, real.name);

                action.Press();
                ASSERT_EQ(log.count("Fertig: 1 Datei umgewandelt"), 1u) << log.text();
                // Cleared so that the next round again expects exactly one success line.
                log.lines.clear();

                std::vector<std::string> byHand{ToolDir() + "pdftohtml/pdftohtml"};
                for (const std::string& option : ConverterSwitches(real, format)) byHand.push_back(option);
                // The PDF path is passed in full but the output name is bare, so the files land in
                // by-hand, the child's current folder.
                byHand.insert(byHand.end(), {pdf, real.name});
                ASSERT_EQ(RunProgram(byHand, data.path("by-hand")), 0);

                std::vector<std::string> made = FileNames(folder);
                // Beside the PDF the listing includes the source, which by-hand does not hold; for
                // the other placements this removes nothing.
                std::erase(made, std::string(real.name) + ".pdf");
                // Stops the test on a difference, so the byte comparison below only meets names
                // present in both folders.
                ASSERT_EQ(made, FileNames(data.path("by-hand")));
                EXPECT_TRUE(std::find(made.begin(), made.end(),
                                      std::string(real.name) + (format.xml ? ".xml" : ".html")) !=
                            made.end());
                pictures += std::count_if(made.begin(), made.end(),
                                          [](const std::string& name) { return name.ends_with(".png"); });
                for (const std::string& name : made)
                    EXPECT_TRUE(Slurp(folder / name) == Slurp(fs::path(data.path("by-hand")) / name)) << name;
            }
        }
    }
    // Guards against an empty proof: without a single PNG the comparison would say nothing about
    // pictures.
    EXPECT_GT(pictures, 0) << "some of the PDFs hold pictures";
}

}  // namespace
}  // namespace qm::e2e
