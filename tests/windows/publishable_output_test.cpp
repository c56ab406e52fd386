// Output that can be moved and published, on Windows: the real cmd.exe on the real script with the real
// converter. Pictures are referenced beside their pages, titles are plain, and real PDFs give exactly what
// the converter gives run by hand in the output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

#include "e2e/output_cases.h"
#include "e2e/tiny_pdf.h"
#include "platform/files.h"
#include "platform/queue_ui_thread.h"
#include "platform/win_process.h"
#include "platform/windows_text.h"
#include "windows_program.h"
#include "windows_support.h"

namespace qm {
namespace {

using namespace testing;
using e2e::kPlacements;
using e2e::Mode;
using e2e::Placement;
using e2e::XmlUnescaped;
namespace fs = std::filesystem;

// The program with the real converter; its Ghostscript only has to exist.
struct Converting {
    explicit Converting(const std::string& tools) : program(ui, tools) {
        program.settings.pdfToOn = true;
        program.settings.pdfTo = BuildFile("pdftohtml/pdftohtml.exe");
    }
    // Must stay declared before program, which is constructed with it and has to be destroyed
    // first.
    QueueUiThread ui;
    WindowsProgram program;
};

// Sets the output place for PDFs in `in`; the folder the converter writes into for the PDF named `base`.
std::string Place(FakeSettings& settings, Mode mode, const std::string& in, const std::string& out,
                  const std::string& base) {
    // Two switches express the three modes: beside the PDF leaves outPath off, one shared folder
    // sets only outPath, a folder per file sets both. For the last, out "D:\out" and base "Plan"
    // give "D:\out\Plan". Only out itself is created here; the folder below it is left to the run.
    settings.outPath = mode != Mode::BesideThePdf;
    settings.newFolder = mode == Mode::NewFolderPerFile;
    settings.outDir = out;
    if (!settings.outPath) return in;
    fs::create_directories(PathOf(out));
    return settings.newFolder ? out + "\\" + base : out;
}

// Checks every page in `folder`: each src names a file beside it, and no title holds a folder path.
// Returns the number of pictures referenced.
int ExpectSelfContained(const std::string& folder) {
    int pictures = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
        const std::string name = TextOf(entry.path().filename());
        const bool xml = name.ends_with(".xml");
        if (!xml && !name.ends_with(".html")) continue;
        // A page that cannot be read counts as empty and adds no pictures, so the caller's
        // expected number is what reveals it.
        const std::string page = ReadFileText(folder + "\\" + name).value_or("");
        const std::regex src("src=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), src); it != std::sregex_iterator();
             ++it) {
            // An XML attribute has to write "&" as "&amp;", so the name is unescaped before it is
            // looked up on disk. HTML attributes are taken as they stand.
            const std::string picture = xml ? XmlUnescaped((*it)[1]) : std::string((*it)[1]);
            // A slash, backslash or colon would mean a folder or drive in the reference, which
            // breaks once the output is moved.
            EXPECT_EQ(picture.find_first_of("\\/:"), std::string::npos) << name << ": " << picture;
            EXPECT_TRUE(EntryExists(folder + "\\" + picture)) << name << ": " << picture;
            // References are counted, not files: a picture used on two pages counts twice, and
            // other picture types are checked but not counted.
            if (picture.ends_with(".png")) ++pictures;
        }
        // A page without a title passes here; the exact title is compared by the test itself, for
        // HTML only.
        const std::regex title("<title>([^<]*)</title>");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), title); it != std::sregex_iterator();
             ++it)
            EXPECT_EQ(std::string((*it)[1]).find_first_of("\\/:"), std::string::npos)
                << name << ": " << (*it)[1];
    }
    return pictures;
}

// Where the XML files are left for xmllint on the Linux side (Windows.xml_parses).
std::string XmlForTheParser(const std::string& placement) {
    return BuildFile("windows-e2e-xml\\" + placement);
}

// Converts a small PDF in each placement, as HTML and as XML, then renames the output folder
// before checking it. After the rename, a reference to the old place no longer finds its file.
TEST(WindowsConversion, MovedOutputKeepsItsPicturesAndAPlainTitle) {
    for (const Placement& placement : kPlacements) {
        for (const bool xml : {false, true}) {
            SCOPED_TRACE(std::string(placement.name) + (xml ? " xml" : " html"));
            TempTree tools, data;
            tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
            Converting converting(tools.path());
            WindowsProgram& program = converting.program;
            // The space and the "&" are special to cmd, and the "&" to XML too, so the name
            // exercises quoting and escaping together.
            const std::string base = "Bericht & Plan";
            const std::string pdf = data.path("in\\" + base + ".pdf");
            fs::create_directories(PathOf(data.path("in")));
            e2e::WritePdf(pdf, {"Seite eins", "Seite zwei"}, true, true);
            program.entries.items = {pdf};
            program.settings.xml = xml;
            // Has to come before Press, because it fills in the output settings the run uses.
            const std::string written =
                Place(program.settings, placement.mode, data.path("in"), data.path("out"), base);

            program.action.Press();
            ASSERT_TRUE(std::count(program.journal.lines.begin(), program.journal.lines.end(),
                                   "Fertig: 1 Datei umgewandelt") == 1);

            const std::string moved = data.path("verschoben");
            // Beside the PDF, this moves the input folder with the PDF in it; the page check
            // passes over that file by its ending.
            fs::rename(PathOf(written), PathOf(moved));
            EXPECT_EQ(ExpectSelfContained(moved), 2) << "one picture on each page";
            if (xml) {
                const std::string kept = XmlForTheParser(placement.name);
                // The folder lies outside the temporary trees and outlasts the test. Emptying it
                // keeps files of an earlier run from being parsed again, and copy_file would fail
                // on a name that already exists.
                fs::remove_all(PathOf(kept));
                fs::create_directories(PathOf(kept));
                for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(moved)))
                    fs::copy_file(entry.path(), PathOf(kept) / entry.path().filename());
            } else {
                // In HTML the title is expected with its "&" unescaped, exactly as in the file
                // name.
                EXPECT_NE(ReadFileText(moved + "\\" + base + ".html")
                              .value_or("")
                              .find("<title>" + base + "</title>"),
                          std::string::npos);
            }
        }
    }
}

// Runs the program in `folder` and waits for it; its exit code.
DWORD RunIn(const std::vector<std::string>& args, const std::string& folder) {
    std::wstring commandLine;
    // Quotes keep arguments with spaces whole. This simple form suits only arguments that hold no
    // quote and do not end in a backslash, which would escape the closing quote.
    for (const std::string& arg : args) commandLine += L"\"" + Wide(arg) + L"\" ";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring wideFolder = Wide(folder);
    if (CreateRetryingTransientFailure([&] {
            // CreateProcessW may write into the command line, so it gets the string's own mutable
            // buffer.
            return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                  nullptr, wideFolder.c_str(), &startup, &process) != FALSE;
        }) != ERROR_SUCCESS)
        return static_cast<DWORD>(-1);
    // The exit code is final only after the process has ended; asked earlier, the system answers
    // STILL_ACTIVE. There is no time limit.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder)))
        names.push_back(TextOf(entry.path().filename()));
    // Directory iteration has no fixed order, so the lists of two folders compare equal only when
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// Converts each PDF that is not packed in every placement and format through the program, then
// runs the converter directly with matching switches, and compares file names and contents byte
// for byte.
TEST(WindowsConversion, RealPdfsGiveTheConvertersOwnOutput) {
    int pictures = 0;
    for (const e2e::RealPdf& real : e2e::kRealPdfs) {
        if (real.packed) continue;
        const std::string installed = WindowsPathOf(std::string("/usr/share/doc/") + real.installed);
        ASSERT_TRUE(EntryExists(installed)) << installed << " is missing (scripts/deps installs it)";
        for (const Placement& placement : kPlacements) {
            for (const e2e::OutputFormat& format : e2e::kOutputFormats) {
                SCOPED_TRACE(std::string(real.name) + " " + placement.name + " " + format.name);
                TempTree tools, data;
                tools.file("gs\\gs7.07\\bin\\GSWIN32C.EXE", "");
                Converting converting(tools.path());
                WindowsProgram& program = converting.program;
                const std::string pdf = data.path("in\\") + real.name + ".pdf";
                CopyFileTo(installed, pdf);
                program.entries.items = {pdf};
                program.settings.xml = format.xml;
                program.settings.complex = format.complex;
                // Without a page range both limits stay empty; otherwise the first two entries of
                // pages are the start and the end.
                program.settings.start = real.pages.empty() ? "" : real.pages[0];
                program.settings.end = real.pages.empty() ? "" : real.pages[1];
                const std::string folder =
                    Place(program.settings, placement.mode, data.path("in"), data.path("out"), real.name);

                program.action.Press();
                ASSERT_TRUE(std::count(program.journal.lines.begin(), program.journal.lines.end(),
                                       "Fertig: 1 Datei umgewandelt") == 1);

                const std::string byHand = data.folder("von Hand");
                std::vector<std::string> args{BuildFile("pdftohtml/pdftohtml.exe")};
                for (const std::string& option : e2e::ConverterSwitches(real, format)) args.push_back(option);
                // The output name has no folder, so the converter writes into its current folder,
                // byHand, while the PDF is given by its full path.
                args.insert(args.end(), {pdf, real.name});
                ASSERT_EQ(RunIn(args, byHand), 0u);

                std::vector<std::string> made = FileNames(folder);
                // Beside the PDF, the output folder also holds the input, which the run by hand
                // does not have. In the other placements this removes nothing.
                std::erase(made, std::string(real.name) + ".pdf");
                // Stops here on a difference, since the loop below reads each name from both
                // folders.
                ASSERT_EQ(made, FileNames(byHand));
                for (const std::string& name : made) {
                    // Comparing inside EXPECT_TRUE keeps whole file contents out of a failure's
                    // message, which then gives the name alone.
                    EXPECT_TRUE(ReadFileText(folder + "\\" + name) == ReadFileText(byHand + "\\" + name))
                        << name;
                    pictures += name.ends_with(".png") ? 1 : 0;
                }
            }
        }
    }
    // Summed over all runs: without a single picture, the comparison would say nothing about
    // pictures.
    EXPECT_GT(pictures, 0) << "some of the PDFs hold pictures";
}

}  // namespace
}  // namespace qm
