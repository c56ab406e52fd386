// How a press ends, on the program's own windows: the summary after the last run, a Cancel or a close that
// starts no further file, and the converter's output in the log line by line.

#include <QCoreApplication>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "program_windows.h"
#include "widgets/gradient_bar.h"
#include "widgets/status_bar.h"
#include "widgets/text_spin_box.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

class PressEnd : public ProgramWindows {
  protected:
    void UseConverterScript(const std::string& script) { UseConverter(tools.executable("conv", script)); }
};

// The real converter on two PDFs and a file that is none.
TEST_F(PressEnd, SummaryNamesTheFileTheConverterFailedOn) {
    MainWindow& window = main;
    window.ToolFolder = ToolDir();
    WriteTinyPdf(data.path("a.pdf"), "eins");
    WriteTinyPdf(data.path("b.pdf"), "zwei");
    const std::string broken = data.file("kaputt.pdf", "kein PDF\n");
    window.AppendEntry(QString::fromStdString(data.path("*.pdf")));

    window.ConvertClicked();

    window.logMemo->flush();
    QStringList log = window.logMemo->toPlainText().split('\n');
    while (!log.isEmpty() && log.back().isEmpty()) log.removeLast();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{QString(30, '='), "Fertig: 2 Dateien umgewandelt, 1 mit Fehler",
                           QString::fromStdString("Fehler (1): " + broken)}));
    EXPECT_EQ(window.statusLine->text(), QStringLiteral("Fertig: 2 Dateien umgewandelt, 1 mit Fehler"));
    EXPECT_TRUE(fs::exists(data.path("a.html")));
    EXPECT_TRUE(fs::exists(data.path("b.html")));
    for (const DialogRequest& box : noBoxes.requests()) ADD_FAILURE() << box.text.toStdString();
}

// A Cancel while the first file converts: the runs going finish, no further file of the entry starts.
struct CancelCase {
    const char* name;
    int jobs;
    std::size_t running;
    const char* summary;
};

const std::array kCancels = {
    CancelCase{"one_run_at_a_time", 1, 1, "Abgebrochen: keine Datei umgewandelt, 1 unterbrochen"},
    CancelCase{"three_runs_at_once", 3, 3, "Abgebrochen: keine Datei umgewandelt, 3 unterbrochen"}};

class CancelInsideAnEntry : public PressEnd, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelInsideAnEntry, ConvertsOnlyTheFilesRunning) {
    UseConverterScript(
        "#!/bin/sh\necho \"converting $1\"\n: > \"$1.started\"\nsleep 2\necho \"converted $1\"\n");
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
    for (const std::string& name : names) data.file("many/" + name + ".pdf");
    main.AppendEntry(QString::fromStdString(data.path("many/*.pdf")));
    forms.optionsDialog.edtJobs->setValue(GetParam().jobs);
    const std::size_t running = GetParam().running;
    When(
        [&] {
            std::size_t started = 0;
            for (const std::string& name : names)
                started += fs::exists(data.path("many/" + name + ".pdf.started"));
            return started == running;
        },
        [&] { main.CancelClicked(); });

    main.ConvertClicked();

    ASSERT_TRUE(acted);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string pdf = data.path("many/" + names[i] + ".pdf");
        EXPECT_EQ(Count("converted " + pdf), i < running ? 1u : 0u) << pdf;
        EXPECT_EQ(fs::exists(pdf + ".started"), i < running) << pdf;
        // The close request ended each running file's interpreter: no exit code says how the file fared.
        EXPECT_EQ(Count("Unterbrochen: " + pdf), i < running ? 1u : 0u) << pdf;
    }
    EXPECT_EQ(Count(GetParam().summary), 1u);
    EXPECT_EQ(main.statusLine->text().toStdString(), GetParam().summary);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !forms.waitWindow.isVisible(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Jobs, CancelInsideAnEntry, ::testing::ValuesIn(kCancels),
                         [](const auto& info) { return std::string(info.param.name); });

// While a press goes the status line names the file that started last and the bar fills by the files
// started; the summary takes the status line at the end.
TEST_F(PressEnd, StatusLineAndBarFollowTheFilesOfThePress) {
    // Each file takes longer than the display waits between two files.
    UseConverterScript("#!/bin/sh\nsleep 0.7\n");
    for (const char* name : {"a", "b", "c"}) data.file("drei/" + std::string(name) + ".pdf");
    main.AppendEntry(QString::fromStdString(data.path("drei/*.pdf")));
    std::vector<std::pair<std::string, int>> seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const std::pair shown{main.statusLine->text().toStdString(), main.progress->position()};
        if (shown.first.starts_with("Datei") && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
    });
    look.start(5);
    main.ConvertClicked();
    look.stop();
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Datei 1 von 3: a.pdf", 33},
                                                              {"Datei 2 von 3: b.pdf", 66},
                                                              {"Datei 3 von 3: c.pdf", 100}}));
    EXPECT_EQ(main.statusLine->text(), QStringLiteral("Fertig: 3 Dateien umgewandelt"));
    EXPECT_EQ(main.progress->position(), 0);
}

// The close box while the first file converts: the program ends when that file is done.
TEST_F(PressEnd, CloseDuringTheFirstFileEndsWhenItIsDone) {
    UseConverterScript("#!/bin/sh\n: > \"$1.started\"\nsleep 2\necho \"converted $1\"\n");
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) data.file("many/" + std::string(name) + ".pdf");
    main.AppendEntry(QString::fromStdString(data.path("many/*.pdf")));
    When([&] { return fs::exists(data.path("many/a.pdf.started")); }, [&] { main.close(); });
    EXPECT_TRUE(PressUntilTheProgramEnds(main));
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(Count("converted " + data.path("many/a.pdf")), 1u);
    EXPECT_FALSE(fs::exists(data.path("many/b.pdf.started")));
}

// Long lines cut across the output's read blocks: each line once, in order, and no line that the output
// does not hold.
TEST_F(PressEnd, EachLineOfTheOutputOnce) {
    UseConverterScript(
        "#!/bin/sh\nawk 'BEGIN { for (n = 1; n <= 300; n++) { s = n \":\"; while (length(s) < 7 * n) s = s "
        "\"y\"; print s } }'\n");
    const std::string pdf = data.file("a.pdf");
    main.AppendEntry(QString::fromStdString(pdf));

    main.ConvertClicked();

    std::vector<std::string> expected;
    for (int n = 1; n <= 300; ++n) {
        std::string line = std::to_string(n) + ":";
        line.resize(static_cast<std::size_t>(7 * n), 'y');
        expected.push_back(line);
    }
    const auto log = LogLines();
    const auto begin = std::find(log.begin(), log.end(), pdf);
    ASSERT_NE(begin, log.end());
    const auto end = std::find(begin, log.end(), std::string(30, '='));
    EXPECT_EQ(std::vector<std::string>(begin + 1, end), expected);
}

}  // namespace
}  // namespace qm::e2e
