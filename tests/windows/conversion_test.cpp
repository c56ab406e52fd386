// The conversion on Windows as the program runs it: the real cmd.exe on the real batch script, the real
// converter or a stand-in that records the arguments it receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "conversion/convert_action.h"
#include "conversion/converting_program.h"
#include "conversion/run_step.h"
#include "platform/conversion_process.h"
#include "platform/files.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"
#include "platform/windows_text.h"
#include "windows_program.h"
#include "windows_support.h"

namespace qm {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

// The tool folders with the stand-in as the converter; what it receives lands in record.txt.
struct StandInTools {
    StandInTools() {
        CopyFileTo(BuildFile("tests/windows/record_args.exe"), tools.path("pdftohtml\\pdftohtml.exe"));
        tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    }
    // The arguments of every run, each run's in the order given.
    std::vector<Lines> Runs() const {
        std::vector<Lines> runs;
        Lines current;
        std::istringstream in(ReadFileText(tools.path("pdftohtml\\record.txt")).value_or(""));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                current.push_back(line);
            } else if (!current.empty()) {
                runs.push_back(current);
                current.clear();
            }
        }
        return runs;
    }
    TempTree tools;
};

std::size_t Count(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Names that cmd treats specially, and letters outside the console's code page.
const Lines kAwkwardNames = {"plain.pdf",     "mit Leerzeichen.pdf", "100% sicher.pdf", "%PATH%.pdf",
                             "a^b^^c.pdf",    "Tom & Jerry.pdf",     "Achtung!.pdf",    "(Klammer) [x].pdf",
                             "Äpfel ß €.pdf", "Č 中 ü.pdf"};

TEST(WindowsConversion, EveryPathReachesTheConverterWholeBesideThePdfAndInAnOutputFolder) {
    QueueUiThread ui;
    StandInTools stand;
    TempTree data;
    const std::string folder = data.folder("Ordner 5% & (x) ^ ! ä ß €");
    std::set<std::string> pdfs;
    for (const std::string& name : kAwkwardNames)
        pdfs.insert(data.file("Ordner 5% & (x) ^ ! ä ß €\\" + name));
    WindowsProgram program(ui, stand.tools.path());
    program.entries.items = {folder + "\\*.pdf"};

    program.action.Press();
    const std::string out = data.folder("Ausgabe & 100% ß €");
    program.settings.outPath = true;
    program.settings.outDir = out;
    program.action.Press();

    EXPECT_TRUE(program.box.errors.empty());
    const std::vector<Lines> runs = stand.Runs();
    ASSERT_EQ(runs.size(), 2 * pdfs.size());
    std::set<std::string> beside, intoFolder;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Lines& run = runs[i];
        ASSERT_EQ(run.front(), stand.tools.path("pdftohtml\\pdftohtml.exe"));  // by its whole path
        ASSERT_EQ(run.size(), 3u);
        (i < pdfs.size() ? beside : intoFolder).insert(run[1]);
        // The output by its plain name: the run starts in the output's folder.
        const std::string stem = run[1].substr(folder.size() + 1, run[1].size() - folder.size() - 5);
        EXPECT_EQ(run[2], stem + ".HTML");
    }
    EXPECT_EQ(beside, pdfs);
    EXPECT_EQ(intoFolder, pdfs);
    // The stand-in's output reaches the log, once per line, and every run ends with its banner.
    EXPECT_EQ(Count(program.journal.lines, "Konvertierung beendet"), 2 * pdfs.size());
    EXPECT_EQ(Count(program.journal.lines, "converting plain.HTML"), 2u);
}

// cmd looks for a command in its current folder before the PATH: a converter of the same name in the
// program's current folder, the PDF's folder or the output folder must not be the one that runs.
TEST(WindowsConversion, AConverterOfTheSameNameInTheProgramsThePdfsOrTheOutputFolderIsNotRun) {
    QueueUiThread ui;
    StandInTools stand;
    TempTree data, elsewhere;
    for (const std::string& folder : {elsewhere.path(), data.path("in\\"), data.path("out\\")})
        CopyFileTo(BuildFile("tests/windows/record_args.exe"), folder + "pdftohtml.exe");
    const std::string pdf = data.file("in\\Bericht.pdf");
    std::wstring before(MAX_PATH, L'\0');
    before.resize(GetCurrentDirectoryW(MAX_PATH, before.data()));
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(elsewhere.path()).c_str()));
    WindowsProgram program(ui, stand.tools.path());
    program.entries.items = {pdf};
    program.action.Press();
    program.settings.outPath = true;
    program.settings.outDir = data.path("out");
    program.action.Press();
    SetCurrentDirectoryW(before.c_str());

    const Lines run{stand.tools.path("pdftohtml\\pdftohtml.exe"), pdf, "Bericht.HTML"};
    EXPECT_EQ(stand.Runs(), (std::vector<Lines>{run, run}));
    for (const std::string& folder : {elsewhere.path(), data.path("in\\"), data.path("out\\")})
        EXPECT_FALSE(ReadFileText(folder + "record.txt").has_value())
            << "the converter in " << folder << " ran";
}

TEST(WindowsConversion, TheRealConverterWritesWhatDebiansConverterWrites) {
    // Made by the test run before this program: the PDF and Debian's output of it.
    const std::string reference = std::string(QM_BINARY_DIR) + "/windows-e2e";
    const std::string converter = BuildFile("pdftohtml/pdftohtml.exe");
    ASSERT_TRUE(EntryExists(converter)) << converter;
    QueueUiThread ui;
    TempTree tools, data;
    tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    const std::string pdf = data.path("Bericht ä.pdf");
    CopyFileTo(WindowsPathOf(reference + "/source/Bericht ä.pdf"), pdf);
    WindowsProgram program(ui, tools.path());
    program.settings.pdfToOn = true;
    program.settings.pdfTo = converter;
    program.entries.items = {pdf};

    program.action.Press();

    EXPECT_TRUE(program.box.errors.empty());
    EXPECT_EQ(Count(program.journal.lines, "Page-1"), 1u);
    EXPECT_EQ(Count(program.journal.lines, "Page-2"), 1u);
    int compared = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(PathOf(WindowsPathOf(reference + "/expected")))) {
        const std::string name = TextOf(entry.path().filename());
        const std::optional<std::string> written = ReadFileText(data.path(name));
        ASSERT_TRUE(written) << name;
        // The one allowed difference: CR LF line ends. No folder shows in the output.
        std::string text;
        for (char c : *written)
            if (c != '\r') text += c;
        EXPECT_EQ(text, ReadFileText(TextOf(entry.path())).value_or("")) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 3);
}

TEST(WindowsConversion, TheRealConverterTakesNamesThatCmdTreatsSpecially) {
    const std::string converter = BuildFile("pdftohtml/pdftohtml.exe");
    QueueUiThread ui;
    TempTree tools, data;
    tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    const std::string stem = "Tom & Jerry 100% ^ ! (x) ä ß € Č";
    const std::string pdf = data.path("Ordner & 5% (x) ä ß €\\" + stem + ".pdf");
    CopyFileTo(WindowsPathOf(std::string(QM_BINARY_DIR) + "/windows-e2e/source/Bericht ä.pdf"), pdf);
    WindowsProgram program(ui, tools.path());
    program.settings.pdfToOn = true;
    program.settings.pdfTo = converter;
    program.entries.items = {pdf};

    program.action.Press();
    const std::string out = data.folder("Ausgabe ^ & ! ß €");
    program.settings.outPath = program.settings.newFolder = true;
    program.settings.outDir = out;
    program.action.Press();

    EXPECT_TRUE(program.box.errors.empty());
    EXPECT_EQ(Count(program.journal.lines, "Page-2"), 2u);
    for (const std::string& folder : {data.path("Ordner & 5% (x) ä ß €\\"), out + "\\" + stem + "\\"}) {
        for (const char* suffix : {".html", "_ind.html", "s.html"})
            EXPECT_TRUE(EntryExists(folder + stem + suffix)) << folder + stem + suffix;
    }
}

TEST(WindowsConversion, TwoProgramsConvertingAtOnceKeepTheirOwnScripts) {
    QueueUiThread ui;
    StandInTools stand;
    TempTree data;
    WindowsProgram first(ui, stand.tools.path()), second(ui, stand.tools.path());
    std::set<std::string> expected;
    for (WindowsProgram* program : {&first, &second}) {
        const std::string name = program == &first ? "erstes" : "zweites";
        for (const char* file : {"\\a.pdf", "\\b.pdf", "\\c.pdf"}) {
            program->entries.items.push_back(data.file(name + file));
            expected.insert(program->entries.items.back());
        }
    }
    EXPECT_TRUE(PressBothAtOnce(first, second, "converting"));

    EXPECT_NE(first.folder.path(), second.folder.path());
    std::set<std::string> converted;
    for (const Lines& run : stand.Runs()) converted.insert(run.at(1));
    EXPECT_EQ(converted, expected);
    for (WindowsProgram* program : {&first, &second}) {
        EXPECT_TRUE(program->box.errors.empty());
        EXPECT_EQ(Count(program->journal.lines, "Konvertierung beendet"), 3u);
        // Each script is gone once its run has ended.
        EXPECT_TRUE(ListFolder(program->folder.path()).empty());
    }
}

}  // namespace
}  // namespace qm
