// Paths that the conversion must take whatever they hold or however long they are: a temporary folder
// whose name cmd treats specially, an entry typed without a folder, folders deeper than MAX_PATH. The real
// cmd.exe on the real script, with the real converter or the recording stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "conversion/converting_program.h"
#include "platform/files.h"
#include "platform/queue_ui_thread.h"
#include "platform/runtime_folder.h"
#include "platform/windows_text.h"
#include "windows_program.h"
#include "windows_support.h"

namespace qm {
namespace {

using namespace testing;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

std::size_t Count(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The log, for a failure's message.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Made by the test run before this program (Windows.reference).
std::string ReferencePdf() {
    return WindowsPathOf(std::string(QM_BINARY_DIR) + "/windows-e2e/source/Bericht ä.pdf");
}

// Tool folders with the real converter's Ghostscript check satisfied; the converter is named in the options.
struct RealConverter {
    explicit RealConverter(WindowsProgram& program) {
        program.settings.pdfToOn = true;
        program.settings.pdfTo = BuildFile("pdftohtml/pdftohtml.exe");
    }
};

// An environment variable set for the test's time, then as it was.
class ScopedVariable {
  public:
    ScopedVariable(const std::string& name, const std::string& value)
        : name_(name), saved_(EnvironmentVariable(name)) {
        ::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
    }
    ~ScopedVariable() {
        ::SetEnvironmentVariableW(Wide(name_).c_str(), saved_ ? Wide(*saved_).c_str() : nullptr);
    }

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

// The program's current folder for the test's time.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(PathOf(folder));
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(saved_); }

  private:
    std::filesystem::path saved_;
};

// cmd strips the quotes of a script path that holds one of & ^ ( ) @ unless told /s; delayed expansion,
// when a user's registry switches it on, would eat each "!".
TEST(WindowsConversion, AnyTemporaryFolderConvertsARealPdf) {
    for (const char* name : {"Müller & Co", "Anna (Büro)", "a^b @c !d! ü"}) {
        SCOPED_TRACE(name);
        QueueUiThread ui;
        TempTree tools, data, temp;
        tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
        const std::string pdf = data.path("Bericht.pdf");
        CopyFileTo(ReferencePdf(), pdf);
        const std::string folder = temp.folder(name);
        std::string commandLine;
        {
            ScopedVariable tmp("TMP", folder), tempVariable("TEMP", folder);
            WindowsProgram program(ui, tools.path());
            RealConverter converter(program);
            program.entries.items = {pdf};
            program.action.Press();
            EXPECT_TRUE(program.box.errors.empty());
            EXPECT_EQ(Count(program.journal.lines, "Page-2"), 1u);
            commandLine = program.process.CommandLine.at(0);
        }
        EXPECT_TRUE(EntryExists(data.path("Bericht.html")));
        // Wine's cmd knows neither AutoRun nor delayed expansion: the switches that keep them off are read
        // here.
        EXPECT_THAT(commandLine, HasSubstr("\" /d /v:off /s /c \"\"" + folder + "\\quillmere."));
        EXPECT_THAT(commandLine, EndsWith("\\kvxConvert.bat\"\""));
    }
}

TEST(WindowsConversion, ARelativeEntryConvertsThePdfInTheProgramsCurrentFolder) {
    QueueUiThread ui;
    TempTree tools, data;
    tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    CopyFileTo(ReferencePdf(), data.path("a.pdf"));
    WindowsProgram program(ui, tools.path());
    RealConverter converter(program);
    program.entries.items = {"a.pdf"};
    {
        // The run itself starts in the converter's folder.
        ScopedCurrentFolder current(data.path());
        program.action.Press();
    }
    EXPECT_TRUE(program.box.errors.empty());
    EXPECT_TRUE(EntryExists(data.path("a.html")));
    EXPECT_EQ(Count(program.journal.lines, data.path("a.pdf")), 1u) << "the absolute path in the log";
    EXPECT_EQ(Count(program.journal.lines, "Fertig: 1 Datei umgewandelt"), 1u)
        << Joined(program.journal.lines);
}

// Six folders of 50 letters each below the given one.
std::string DeepFolder(const TempTree& tree) {
    std::string folder = tree.path();
    for (int level = 1; level <= 6; ++level)
        folder += "Ein Ordner mit einem recht langen Namen, Ebene " + std::to_string(level) + "\\";
    std::filesystem::create_directories(PathOf(folder));
    return folder;
}

struct DeepCase {
    const char* name;
    bool outPath, newFolder;
    const char* output;  // below the deep folder
};

TEST(WindowsConversion, APdfDeeperThanMaxPathIsListedAndConvertedInEveryOutputMode) {
    for (const DeepCase& mode :
         {DeepCase{"beside the PDF", false, false, "Bericht.html"},
          DeepCase{"one output folder", true, false, "Ausgabe\\Bericht.html"},
          DeepCase{"new folder per file", true, true, "Ausgabe\\Bericht\\Bericht.html"}}) {
        SCOPED_TRACE(mode.name);
        QueueUiThread ui;
        TempTree tools, data;
        tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
        const std::string deep = DeepFolder(data);
        ASSERT_GT(deep.size(), 300u);
        const std::string pdf = deep + "Bericht.pdf";
        CopyFileTo(ReferencePdf(), pdf);
        std::filesystem::create_directories(PathOf(deep + "Ausgabe"));
        WindowsProgram program(ui, tools.path());
        RealConverter converter(program);
        program.entries.items = {deep + "*.pdf"};
        program.settings.outPath = mode.outPath;
        program.settings.newFolder = mode.newFolder;
        program.settings.outDir = deep + "Ausgabe";

        program.action.Press();

        EXPECT_TRUE(program.box.errors.empty());
        EXPECT_EQ(Count(program.journal.lines, pdf), 1u);
        EXPECT_EQ(Count(program.journal.lines, "Fertig: 1 Datei umgewandelt"), 1u)
            << Joined(program.journal.lines);
        EXPECT_TRUE(EntryExists(deep + mode.output)) << mode.output << "\n" << Joined(program.journal.lines);
    }
}

// No process can start in a folder that long: the run starts in the program's own folder and names the
// converter by its whole path. cmd may not run a program that deep (Wine's cannot); then the file is named
// as failed.
TEST(WindowsConversion, AConverterInAFolderDeeperThanMaxPathRunsOrTheFileIsNamedAsFailed) {
    QueueUiThread ui;
    TempTree data, elsewhere;
    const std::string tools = DeepFolder(data);
    CopyFileTo(BuildFile("tests/windows/record_args.exe"), tools + "pdftohtml\\pdftohtml.exe");
    data.file(tools.substr(data.path().size()) + "gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
    // A converter of the same name in the program's current folder must not be the one that runs.
    CopyFileTo(BuildFile("tests/windows/record_args.exe"), elsewhere.path("pdftohtml.exe"));
    const std::string pdf = elsewhere.file("Bericht.pdf", "");
    WindowsProgram program(ui, tools);
    program.entries.items = {pdf};
    {
        ScopedCurrentFolder current(elsewhere.path());
        program.action.Press();
    }

    EXPECT_TRUE(program.box.errors.empty());
    EXPECT_FALSE(ReadFileText(elsewhere.path("record.txt")).has_value()) << "the other converter ran";
    const Lines& lines = program.journal.lines;
    const std::optional<std::string> record = ReadFileText(tools + "pdftohtml\\record.txt");
    if (record) {
        EXPECT_THAT(*record, HasSubstr("\n" + pdf + "\n"));
        EXPECT_EQ(Count(lines, "Fertig: 1 Datei umgewandelt"), 1u) << Joined(lines);
    } else {
        EXPECT_EQ(Count(lines, "Fertig: keine Datei umgewandelt, 1 mit Fehler"), 1u) << Joined(lines);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("Fehler (") && line.ends_with("): " + pdf);
        })) << Joined(lines);
    }
}

}  // namespace
}  // namespace qm
