// A press with the real run step, /bin/sh and the real pdftohtml from the tool folders beside the build.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "conversion/convert_action.h"
#include "conversion/run_step.h"
#include "e2e/real_conversion.h"
#include "platform/conversion_process.h"
#include "platform/runtime_folder.h"
#include "ui/ui_thread.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

enum class Mode { BesideThePdf, OneOutputFolder, NewFolderPerFile };

struct ModeCase {
    const char* name;
    Mode mode;
    // Both PDFs get an expected path, in the order a, b.
    std::array<const char*, 2> outputs;  // below the data folder
};

const std::array kModes = {
    ModeCase{"beside_the_pdf", Mode::BesideThePdf, {"in/a.html", "in/b.html"}},
    ModeCase{"one_output_folder", Mode::OneOutputFolder, {"out/a.html", "out/b.html"}},
    ModeCase{"new_folder_per_file", Mode::NewFolderPerFile, {"out/a/a.html", "out/b/b.html"}},
};

// RealConversion is itself a fixture, as the TEST_F tests below show, so only the parameter
// interface is added here. TestWithParam would bring in a second testing::Test base.
class OutputModes : public RealConversion, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OutputModes, EveryPdfIsConvertedWithOneEndBannerAndNoScriptLeft) {
    Pdf("in/a.pdf");
    Pdf("in/b.pdf");
    entries.items = {data.path("in/*.pdf")};
    // Beside the PDF is what the settings give when outPath stays false, so that mode needs no
    // setup. The other two share one output folder and differ only in newFolder, which puts
    // a.pdf's result into out/a/.
    if (GetParam().mode != Mode::BesideThePdf) {
        fs::create_directories(data.path("out"));
        settings.outPath = true;
        settings.outDir = data.path("out");
        settings.newFolder = GetParam().mode == Mode::NewFolderPerFile;
    }

    action.Press();

    EXPECT_TRUE(boxes.shown.empty());
    for (const char* output : GetParam().outputs) EXPECT_TRUE(fs::exists(data.path(output))) << output;
    // Two PDFs match the pattern, and count() compares whole lines, so this means one banner for
    // each file.
    EXPECT_EQ(log.count("Konvertierung beendet"), 2u);
    EXPECT_EQ(log.count("Page-1"), 2u) << "the converter's own output reaches the log";
    // Comparing whole vectors also fixes how many entries were recorded: two, one for each PDF.
    EXPECT_EQ(scriptAtBanners, (std::vector<bool>{true, true}));
    EXPECT_EQ(scriptAtFileLines, (std::vector<bool>{false, false}));
    EXPECT_FALSE(fs::exists(script()));
    EXPECT_TRUE(buttons.convertEnabled);
    EXPECT_FALSE(buttons.captionRed);
    EXPECT_EQ(process.State(), ProcessState::ready);
}

INSTANTIATE_TEST_SUITE_P(RealConverter, OutputModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealConversion, HostileFileNameIsConvertedAndRunsNothing) {
    const std::string canary = data.path("canary");
    // Each piece would change meaning if a shell read it unquoted or inside the wrong quotes: the
    // apostrophe ends a single-quoted text, and $(...) and backticks run a command. The canary
    // path has slashes of its own, so this is really a path through several nested folders whose
    // last part is "canary` 100%PATH% -x.pdf".
    const std::string name = "it's $(touch " + canary + ") `touch " + canary + "` 100%PATH% -x.pdf";
    Pdf(name);
    entries.items = {data.path(name)};

    action.Press();

    EXPECT_TRUE(
        fs::exists(data.path("it's $(touch " + canary + ") `touch " + canary + "` 100%PATH% -x.html")));
    // The file would appear if either touch command in the name had been run.
    EXPECT_FALSE(fs::exists(canary));
    EXPECT_EQ(log.count("Konvertierung beendet"), 1u);
}

// Typed without a folder, an entry names the file in the program's current folder; the log shows where.
TEST_F(RealConversion, RelativeEntryConvertsThePdfInTheProgramsCurrentFolder) {
    const std::string pdf = Pdf("in/a.pdf");
    entries.items = {"a.pdf"};
    // The current folder belongs to the whole process, so it is put back right after the press,
    // before the checks and before later tests run.
    const fs::path saved = fs::current_path();
    fs::current_path(data.path("in"));
    action.Press();
    fs::current_path(saved);

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::exists(data.path("in/a.html")));
    EXPECT_EQ(log.count(pdf), 1u) << "the absolute path in the log";
    EXPECT_EQ(log.count("Konvertierung beendet"), 1u);
}

TEST_F(RealConversion, XmlOutputBesideThePdf) {
    Pdf("in/a.pdf");
    entries.items = {data.path("in/a.pdf")};
    settings.xml = true;
    action.Press();
    EXPECT_TRUE(fs::exists(data.path("in/a.xml")));
}

// A file that is missing or cannot be opened gives an empty string, not an error, so callers need
// at least one check that fails on empty text.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RealConversion, PageFieldsReachTheConverterAsNumbers) {
    const std::string pdf = data.path("vier.pdf");
    WritePdf(pdf, {"Seite-eins", "Seite-zwei", "Seite-drei", "Seite-vier"});
    entries.items = {pdf};
    fs::create_directories(data.path("out"));
    settings.outPath = true;
    settings.outDir = data.path("out");
    settings.frames = true;  // one page holding all the text
    // The fields are deliberately not plain digits: a leading blank and a hex prefix. They stand
    // for 2 and 3, so of the four pages only the middle two may reach the output.
    settings.start = " 2";
    settings.end = "$3";

    action.Press();

    EXPECT_TRUE(boxes.shown.empty());
    const std::string html = Slurp(data.path("out/vier.html"));
    // These two positive checks carry the test: the two absence checks after them would also hold
    // for an empty or missing file.
    EXPECT_NE(html.find("Seite-zwei"), std::string::npos);
    EXPECT_NE(html.find("Seite-drei"), std::string::npos);
    EXPECT_EQ(html.find("Seite-eins"), std::string::npos);
    EXPECT_EQ(html.find("Seite-vier"), std::string::npos);
}

TEST_F(RealConversion, OwnGhostscriptStillRunsTheCheckedConverter) {
    Pdf("in/a.pdf");
    entries.items = {data.path("in/*.pdf")};
    // A stand-in named like the real one: found through PATH it must win over /usr/bin/pdftohtml.
    const std::string marker = data.path("stub-ran");
    settings.pdfToOn = true;
    // The stub converts nothing; it writes its first argument to the marker file, and echo adds
    // the newline expected below.
    settings.pdfTo = data.executable("stub/pdftohtml", "#!/bin/sh\necho \"$1\" > '" + marker + "'\n");
    settings.gsOn = true;
    // An empty file in a versioned subfolder, while the setting names only the folder above it.
    data.file("gsroot/gs7.07/bin/gs");
    settings.gs = data.path("gsroot/");

    action.Press();

    // Proves two things at once: the stub ran, and its first argument was the full path of the
    // PDF.
    EXPECT_EQ(Slurp(marker), data.path("in/a.pdf") + "\n");
    // The stub writes no HTML, so a file here would mean that another converter had run.
    EXPECT_FALSE(fs::exists(data.path("in/a.html")));
}

TEST_F(RealConversion, XmlIntoAnOutputFolderIsNamedAfterThePdf) {
    const std::string pdf = data.path("in/bericht.pdf");
    fs::create_directories(data.path("in"));
    WritePdf(pdf, {"Inhalt", "Anhang"}, true);
    entries.items = {pdf};
    fs::create_directories(data.path("out"));
    settings.outPath = true;
    // Ends in a slash, unlike the folders in the other tests; the result must still land directly
    // in out/.
    settings.outDir = data.path("out/");
    settings.xml = true;

    action.Press();

    // An assertion that stops the test, because the link checks below need the file's contents.
    ASSERT_TRUE(fs::exists(data.path("out/bericht.xml")));
    EXPECT_FALSE(fs::exists(data.path("out/bericht.HTML.xml")));
    // The converter names the document's own pages after its base name; with ".HTML" given they were
    // "bericht.HTML.html", a name that belongs to nothing.
    const std::string xml = Slurp(data.path("out/bericht.xml"));
    // The capture stops at a quote or at "#", so href="bericht.html#2" yields "bericht.html" and
    // the page anchor plays no part in the comparison.
    const std::regex href("href=\"([^\"#]*)");
    int links = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), href); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        if (target.find(':') != std::string::npos) continue;  // an address, not a local file
        ++links;
        EXPECT_EQ(target, "bericht.html");
    }
    // Without this the loop could find no local link at all and the test would still pass.
    EXPECT_GT(links, 0) << "the page link of the test document";
}

}  // namespace
}  // namespace qm::e2e
