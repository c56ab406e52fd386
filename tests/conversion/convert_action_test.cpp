/*
 * Presses Convert against the fixture's fakes and compares what comes out: the journal of log
 * lines and message boxes, the animation's calls, the environment entries and the state that the
 * run step saw for each file. A press makes its checks in a fixed order, adds the tool folders,
 * converts the listed files one after another and closes with a summary. Several tests leave the
 * list empty, because the environment is filled before the empty list is reported. The rest checks
 * the helpers alone: script lines, Windows texts, tick, summary and the bar's share.
 */
#include "conversion/convert_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "conversion/conversion_error.h"
#include "convert_fixture.h"
#include "shell_echo.h"

namespace qm {
namespace {

using testing::BesideArgs;
using testing::ConvertFixture;
using Lines = std::vector<std::string>;

const Lines kBanner{"==============================", "Beginne Konvertierung...",
                    "=============================="};
// The animation's calls in a press that gets past the tool and folder checks. Reset and stop come
// even when an error or the empty list ends it.
const Lines kStopped{"start", "reset", "stop"};
const char* kNoConverter = "[box] PDFTOHTML.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
const char* kNoGs = "[box] GSWIN32C.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.";
const char* kNoOut = "[box] Ausgabe-Ordner existiert nicht. Überprüfen Sie die Pfadangabe.";

// ---- the checks, in their order, each with its exact message

struct CheckCase {
    const char* name;
    std::function<void(ConvertFixture&)> set;
    Lines journal;            // log lines and message boxes, in order
    Lines progress;           // calls on the progress animation
    const char* raised;       // text of the error that passes out of the press, or nullptr
    // 0 when the press ends before the tool folders are added, 2 for one PATH and one GS_LIB
    // entry.
    std::size_t environment;  // entries added
};

// Cases whose name says that one problem hides another set up two at once and expect only the
// earlier report, which pins the order: converter, Ghostscript, output folder, page number, empty
// list, selection. From the page number on, the animation has already started and the environment
// holds its two entries.
const std::array kChecks{
    CheckCase{"converter_missing",
              [](ConvertFixture& f) { std::filesystem::remove(f.tools.path("pdftohtml/pdftohtml")); },
              {kNoConverter},
              {},
              nullptr,
              0},
    CheckCase{"own_converter_missing",
              [](ConvertFixture& f) {
                  f.settings.pdfToOn = true;
                  f.settings.pdfTo = f.data.path("p2h");
              },
              {kNoConverter},
              {},
              nullptr,
              0},
    CheckCase{"own_converter_field_empty",
              [](ConvertFixture& f) { f.settings.pdfToOn = true; },
              {kNoConverter},
              {},
              nullptr,
              0},
    CheckCase{"converter_missing_hides_ghostscript_missing",
              [](ConvertFixture& f) {
                  std::filesystem::remove_all(f.tools.path("pdftohtml"));
                  std::filesystem::remove_all(f.tools.path("gs"));
              },
              {kNoConverter},
              {},
              nullptr,
              0},
    CheckCase{"ghostscript_missing",
              [](ConvertFixture& f) { std::filesystem::remove_all(f.tools.path("gs")); },
              {kNoGs},
              {},
              nullptr,
              0},
    CheckCase{"own_ghostscript_field_empty",
              [](ConvertFixture& f) { f.settings.gsOn = true; },
              {kNoGs},
              {},
              nullptr,
              0},
    CheckCase{"ghostscript_missing_hides_output_folder_missing",
              [](ConvertFixture& f) {
                  std::filesystem::remove_all(f.tools.path("gs"));
                  f.settings.outPath = true;
              },
              {kNoGs},
              {},
              nullptr,
              0},
    CheckCase{"output_folder_missing",
              [](ConvertFixture& f) {
                  f.settings.outPath = true;
                  f.settings.outDir = f.data.path("missing");
              },
              {kNoOut},
              {},
              nullptr,
              0},
    CheckCase{"output_folder_empty",
              [](ConvertFixture& f) { f.settings.outPath = true; },
              {kNoOut},
              {},
              nullptr,
              0},
    CheckCase{"output_folder_is_a_file",
              [](ConvertFixture& f) {
                  f.settings.outPath = true;
                  f.settings.outDir = f.data.file("plain");
              },
              {kNoOut},
              {},
              nullptr,
              0},
    CheckCase{"bad_page_hides_empty_list",
              [](ConvertFixture& f) { f.settings.start = "abc"; },
              {},
              kStopped,
              "'abc' is not a valid integer value",
              2},
    CheckCase{"empty_list",
              [](ConvertFixture&) {},
              {"[box] In der Liste sind keine Dateien/Ordner zum Konvertieren."},
              kStopped,
              nullptr,
              2},
    CheckCase{
        "nothing_selected_after_banner",
        [](ConvertFixture& f) {
            // The list isn't empty but nothing is selected, so the press gets past the empty-list
            // check and logs the banner before it finds nothing to do.
            f.settings.selectedOnly = true;
            f.entries.items = {f.data.path("*.pdf")};
        },
        {kBanner[0], kBanner[1], kBanner[2], "[box] Sie haben keine Datei zum Konvertieren ausgewählt."},
        kStopped,
        nullptr,
        2},
};

class ConvertChecks : public ConvertFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConvertChecks, FirstFailingCheckEndsThePress) {
    const CheckCase& c = GetParam();
    // Leftovers of an earlier press. They must be reset even when the very first check fails, or a
    // stale cancel or script line would outlive the press.
    state.CancelRequested = true;
    state.OptionString = state.PathLine = state.GsLibLine = "old";
    c.set(*this);
    if (c.raised) {
        try {
            action().Press();
            FAIL() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.raised);
        }
    } else {
        action().Press();
    }
    EXPECT_EQ(journal.lines, c.journal);
    EXPECT_EQ(progress.calls, c.progress);
    EXPECT_EQ(environment.size(), c.environment);
    EXPECT_FALSE(state.CancelRequested);
    EXPECT_TRUE(run.seen.empty());
    // A press that ends before the tool folders are added has built no script lines either, and
    // the joined text is empty only if all three were cleared at the start.
    if (c.environment == 0) {
        EXPECT_EQ(state.OptionString + state.PathLine + state.GsLibLine, "");
    }
}

INSTANTIATE_TEST_SUITE_P(InOrder, ConvertChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the tool folders for the converter's process

class ConvertPress : public ConvertFixture {};

TEST_F(ConvertPress, TwoPressesAddPathAndGsLibTwice) {
    const std::string t = tools.path();
    // The list is empty, so the press ends with a message box, but the tool folders have been
    // added by then. Nothing removes the entries of an earlier press, and the program's PATH is
    // read afresh each time.
    action().Press();
    programPath = "/opt/bin";
    action().Press();
    EXPECT_EQ(environment, (Lines{"PATH=" + t + "gs/gs7.07/bin:" + t + "pdftohtml/:/usr/bin:/bin",
                                  "GS_LIB=" + t + "gs/gs7.07/lib:" + t + "gs/fonts:",
                                  "PATH=" + t + "gs/gs7.07/bin:" + t + "pdftohtml/:/opt/bin",
                                  "GS_LIB=" + t + "gs/gs7.07/lib:" + t + "gs/fonts:"}));
    // Inside the script, ${PATH:+:$PATH} becomes a colon and the old PATH only if that is set and
    // not empty. A bare colon at the end would make the shell search the current folder as well.
    EXPECT_EQ(state.PathLine, "export PATH='" + t + "gs/gs7.07/bin:" + t + "pdftohtml/'\"${PATH:+:$PATH}\"");
    EXPECT_EQ(state.GsLibLine, "export GS_LIB='" + t + "gs/gs7.07/lib:" + t + "gs/fonts:'");
}

TEST_F(ConvertPress, UnsetOrEmptyProgramPathAddsOnlyTheToolFolders) {
    const std::string t = tools.path();
    programPath.reset();
    action().Press();
    programPath = "";
    action().Press();
    // No trailing colon: an empty part of PATH stands for the current folder.
    const std::string expected = "PATH=" + t + "gs/gs7.07/bin:" + t + "pdftohtml/";
    ASSERT_EQ(environment.size(), 4u);
    EXPECT_EQ(environment[0], expected);
    EXPECT_EQ(environment[2], expected);
}

TEST_F(ConvertPress, OwnConverterFolderGoesIntoPath) {
    settings.pdfToOn = true;
    settings.pdfTo = data.file("bin/p2h", "");
    action().Press();
    EXPECT_EQ(environment.at(0),
              "PATH=" + tools.path() + "gs/gs7.07/bin:" + data.path("bin/") + ":/usr/bin:/bin");
    EXPECT_EQ(state.OptionString, "'" + data.path("bin/p2h") + "'");
}

TEST_F(ConvertPress, OwnConverterMayNameAFolder) {
    settings.pdfToOn = true;
    settings.pdfTo = data.folder("p2h");
    action().Press();
    // The check asks whether the path exists, not whether it is a file, so the press goes on as
    // far as the empty list.
    EXPECT_EQ(box.errors, Lines{"In der Liste sind keine Dateien/Ordner zum Konvertieren."});
}

TEST_F(ConvertPress, OwnGhostscriptStillPutsTheCheckedConverterFirst) {
    settings.gsOn = true;
    data.file("root/gs7.07/bin/gs", "");
    settings.gs = data.path("root/");
    entries.items = {data.file("a.pdf")};
    action().Press();
    // Only the converter's folder: the inherited PATH would otherwise pick whatever converter it holds.
    EXPECT_EQ(environment, Lines{"PATH=" + tools.path("pdftohtml/") + ":/usr/bin:/bin"});
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0].PathLine, "export PATH='" + tools.path("pdftohtml/") + "'\"${PATH:+:$PATH}\"");
    // An own Ghostscript gets no GS_LIB, neither in the environment above nor in the script.
    EXPECT_EQ(run.seen[0].GsLibLine, "");
}

struct GsCase {
    const char* name;
    const char* field;  // below the data folder; the program exists at root/gs7.07/bin/gs
    bool found;
};

// The root is the field up to its last separator, and gs7.07/bin/gs is looked up below it.
// "root/readme.txt" gives root/ and is found; "root" gives the data folder itself, where there is
// no gs7.07; "root/gs7.07/bin/gs" gives root/gs7.07/bin/, which holds no further gs7.07/bin/gs.
constexpr std::array kGsCases{
    GsCase{"root_with_separator", "root/", true},
    GsCase{"file_in_root_needs_not_exist", "root/readme.txt", true},
    GsCase{"root_without_separator_means_its_parent", "root", false},
    GsCase{"the_program_itself", "root/gs7.07/bin/gs", false},
    GsCase{"doubled_separator_root", "root//", true},
};

class OwnGhostscript : public ConvertFixture, public ::testing::WithParamInterface<GsCase> {};

TEST_P(OwnGhostscript, RootIsTheFolderPartOfTheField) {
    data.file("root/gs7.07/bin/gs", "");
    settings.gsOn = true;
    settings.gs = data.path(GetParam().field);
    action().Press();
    // The empty list puts up a message box of its own after a successful check, so the test looks
    // for this one text and not for an absence of errors.
    const bool reported =
        std::find(box.errors.begin(), box.errors.end(),
                  "GSWIN32C.EXE nicht gefunden. Überprüfen Sie die Pfadangabe.") != box.errors.end();
    EXPECT_EQ(!reported, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Fields, OwnGhostscript, ::testing::ValuesIn(kGsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertPress, OutputFolderGetsItsTrailingSeparator) {
    settings.outPath = true;
    settings.outDir = data.folder("out");  // without the separator
    action().Press();
    EXPECT_EQ(settings.outDirWrites, Lines{data.path("out/")});
    settings.outDirWrites.clear();
    action().Press();
    EXPECT_TRUE(settings.outDirWrites.empty());
    EXPECT_EQ(settings.outDir, data.path("out/"));
}

// ---- the loop over the list

TEST_F(ConvertPress, EntriesInListOrderEachCompleteBeforeTheNext) {
    data.file("one/a.pdf");
    data.file("one/b.pdf");
    data.file("two.pdf");
    settings.images = true;
    entries.items = {data.path("one/a.pdf"), data.path("none/*.pdf"), data.path("two.pdf"),
                     data.path("one/b.pdf")};
    // The press has to clear this first, or the loop would stop before its first file.
    state.CancelRequested = true;
    action().Press();
    Lines expected = kBanner;
    expected.insert(expected.end(),
                    {data.path("one/a.pdf"), "Keine PDF-Dateien in " + data.path("none/*.pdf"),
                     data.path("two.pdf"), data.path("one/b.pdf"), "Fertig: 3 Dateien umgewandelt"});
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(run.fileArgs(), (Lines{BesideArgs(data.path("one/a.pdf")), BesideArgs(data.path("two.pdf")),
                                     BesideArgs(data.path("one/b.pdf"))}));
    // run.seen holds the state as each run got it, so a script line that is lost or a cancel that
    // comes back between two files would show here. The option keeps a space after it.
    for (const ConversionState& seen : run.seen) {
        EXPECT_EQ(seen.OptionString, "'" + tools.path("pdftohtml/pdftohtml") + "' -i ");
        EXPECT_FALSE(seen.PathLine.empty());
        EXPECT_FALSE(seen.GsLibLine.empty());
        EXPECT_FALSE(seen.CancelRequested);
    }
    EXPECT_EQ(progress.calls, kStopped);
}

TEST_F(ConvertPress, SelectedOnlyConvertsTheSelectedEntry) {
    entries.items = {data.file("a.pdf"), data.file("b.pdf"), data.file("c.pdf")};
    settings.selectedOnly = true;
    entries.selection = 1;
    action().Press();
    EXPECT_EQ(run.fileArgs(), Lines{BesideArgs(data.path("b.pdf"))});
}

TEST_F(ConvertPress, ThePressConvertsTheEntriesItWasPressedWith) {
    entries.items = {data.file("a.pdf"), data.file("b.pdf"), data.file("c.pdf")};
    // runs counts from 1 and includes the run now going, so this acts during a.pdf and then during
    // b.pdf. An index into the live list would slip by one after the erase and skip b.pdf; the
    // press has to work from the files it listed at its start.
    run.during = [this](std::size_t runs) {
        if (runs == 1) {
            entries.items.erase(entries.items.begin());  // the entry being converted is deleted
            entries.items.push_back(data.file("added.pdf"));
        }
        if (runs == 2) entries.items.clear();
    };
    action().Press();
    EXPECT_EQ(run.fileArgs(), (Lines{BesideArgs(data.path("a.pdf")), BesideArgs(data.path("b.pdf")),
                                     BesideArgs(data.path("c.pdf"))}));
    EXPECT_EQ(progress.calls, kStopped);
}

TEST_F(ConvertPress, ErrorOfTheRunStepEndsTheLoopOnceTheRunsGoingHaveEnded) {
    entries.items = {data.file("a.pdf"), data.file("b.pdf")};
    run.during = [](std::size_t) { throw std::runtime_error("script cannot be written"); };
    EXPECT_THROW(action().Press(), std::runtime_error);
    EXPECT_EQ(run.seen.size(), 1u);
    // The press still lets the run step finish once before the error passes on, and the animation
    // is reset and stopped.
    EXPECT_EQ(run.finished, 1);
    EXPECT_EQ(progress.calls, kStopped);
}

TEST_F(ConvertPress, CancelDuringARunStartsNoFurtherFile) {
    entries.items = {data.path("many/*.pdf"), data.file("later.pdf")};
    data.file("many/a.pdf");
    data.file("many/b.pdf");
    data.file("many/c.pdf");
    run.during = [this](std::size_t runs) {
        // Set during many/a.pdf, the first of three files in the first entry. The loop has to look
        // at the flag between the files of an entry as well as between entries.
        if (runs == 1) state.CancelRequested = true;
    };
    action().Press();
    EXPECT_EQ(run.seen.size(), 1u) << "neither the rest of the entry nor a later entry starts";
    for (const std::string& args : run.fileArgs()) EXPECT_EQ(args.find("later.pdf"), std::string::npos);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), data.path("later.pdf")), 0);
    EXPECT_EQ(state.FileArgs, run.seen.back().FileArgs);  // the last file handled
    EXPECT_TRUE(state.CancelRequested);
}

// ---- the script lines themselves, run by sh

TEST_F(ConvertPress, ScriptLinesTakeAnyFolderNameLiterally) {
    testing::TempTree odd;
    // The name holds characters that sh would expand, split on or end a quote at. The single
    // quotes are the hard part, as the script lines put the folder between single quotes
    // themselves.
    const std::string t = odd.folder("tools $HOME 'q' \"d\" `id` 100% ;&|/");
    odd.file("tools $HOME 'q' \"d\" `id` 100% ;&|/pdftohtml/pdftohtml", "");
    std::string out = testing::RunShell(
        PathLineFor(PosixProfile(), ToolSearchFolders(PosixProfile(), t, t + "pdftohtml/")) + "\n" +
            GsLibLineFor(PosixProfile(), t) + "\nprintf '%s\\n%s' \"$PATH\" \"$GS_LIB\"",
        {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(out, t + "gs/gs7.07/bin:" + t + "pdftohtml/:/usr/bin:/bin\n" + t + "gs/gs7.07/lib:" + t +
                       "gs/fonts:");
    std::string bare = testing::RunShell(
        "unset PATH\n" + PathLineFor(PosixProfile(), ToolSearchFolders(PosixProfile(), "/t/", "/c/")) +
        "\nprintf %s \"$PATH\"");
    EXPECT_EQ(bare, "/t/gs/gs7.07/bin:/c/");
}

TEST(WindowsProfileLines, ExampleOfTheToolFolders) {
    const Profile& w = WindowsProfile();
    const std::string tools = ToolSearchFolders(w, "C:\\Tools\\", "C:\\Tools\\pdftohtml\\");
    // Here the tool folders follow the program's PATH, where the POSIX profile puts them in front,
    // and the separator is a semicolon. A missing PATH leaves the leading semicolon in place.
    EXPECT_EQ(PathEntry(w, tools, "C:\\Windows"),
              "PATH=C:\\Windows;C:\\Tools\\gs\\gs7.07\\bin;C:\\Tools\\pdftohtml\\");
    EXPECT_EQ(PathEntry(w, tools, std::nullopt), "PATH=;C:\\Tools\\gs\\gs7.07\\bin;C:\\Tools\\pdftohtml\\");
    EXPECT_EQ(GsLibEntry(w, "C:\\Tools\\"), "GS_LIB=C:\\Tools\\gs\\gs7.07\\lib;C:\\Tools\\gs\\fonts;");
    // The quotes enclose the whole assignment, so cmd doesn't take them into the value and
    // characters such as & don't end the command.
    EXPECT_EQ(PathLineFor(w, tools), "SET \"PATH=%PATH%;C:\\Tools\\gs\\gs7.07\\bin;C:\\Tools\\pdftohtml\\\"");
    EXPECT_EQ(GsLibLineFor(w, "C:\\Tools\\"),
              "SET \"GS_LIB=C:\\Tools\\gs\\gs7.07\\lib;C:\\Tools\\gs\\fonts;\"");
}

TEST(WindowsProfileLines, PercentInFolderTextsIsDoubledInTheScriptOnly) {
    const Profile& w = WindowsProfile();
    EXPECT_EQ(PathLineFor(w, ToolSearchFolders(w, "C:\\100%\\", "D:\\%p%\\")),
              "SET \"PATH=%PATH%;C:\\100%%\\gs\\gs7.07\\bin;D:\\%%p%%\\\"");
    EXPECT_EQ(GsLibLineFor(w, "C:\\100%\\"),
              "SET \"GS_LIB=C:\\100%%\\gs\\gs7.07\\lib;C:\\100%%\\gs\\fonts;\"");
    // The environment entry goes to the process without passing through cmd's parser, so doubling
    // here would change the folder's name.
    EXPECT_EQ(GsLibEntry(w, "C:\\100%\\"), "GS_LIB=C:\\100%\\gs\\gs7.07\\lib;C:\\100%\\gs\\fonts;");
}

// ---- the progress animation

struct TickCase {
    const char* name;
    int position;
    int next;
};

// A tick adds 10 and the result is held between 0 and 100: 95 gives 100 rather than 105, and -30
// gives 0 rather than -20. From 100 the bar starts over and lands on 10 in the same tick, without
// showing 0.
constexpr std::array kTicks{
    TickCase{"from_start", 0, 10},     TickCase{"one_step", 40, 50},
    TickCase{"to_full", 90, 100},      TickCase{"full_starts_again", 100, 10},
    TickCase{"held_at_full", 95, 100}, TickCase{"held_above_zero", -30, 0},
};

class Progress : public ::testing::TestWithParam<TickCase> {};

TEST_P(Progress, TickRule) {
    EXPECT_EQ(ProgressTick(GetParam().position), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Ticks, Progress, ::testing::ValuesIn(kTicks),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines that close a press.
struct SummaryCase {
    const char* name;
    // The count of converted files, then the other runs in the order they ended, each with its
    // exit code and path. No exit code means interrupted.
    PressTally tally;
    bool cancelled;
    Lines expected;
};

// The first line opens with Fertig, or with Abgebrochen after a cancel, and names failures and
// interruptions only when there are some. With 2 converted and the codes none, 2, none it reads "2
// Dateien umgewandelt, 1 mit Fehler, 2 unterbrochen"; the lines after it keep the order of ending
// and are not grouped by kind. When no run ended there are no lines at all, cancelled or not.
const std::array kSummaries = {
    SummaryCase{"nothing_ended", {}, false, {}},
    SummaryCase{"nothing_ended_after_a_cancel", {}, true, {}},
    SummaryCase{"one_file", {1, {}}, false, {"Fertig: 1 Datei umgewandelt"}},
    SummaryCase{"several_files", {3, {}}, false, {"Fertig: 3 Dateien umgewandelt"}},
    SummaryCase{"failures_in_the_order_they_ended",
                {1, {{1, "/in/kaputt.pdf"}, {3, "/in/zu.pdf"}}},
                false,
                {"Fertig: 1 Datei umgewandelt, 2 mit Fehler", "Fehler (1): /in/kaputt.pdf",
                 "Fehler (3): /in/zu.pdf"}},
    SummaryCase{"only_a_failed_file",
                {0, {{1, "/in/zu.pdf"}}},
                false,
                {"Fertig: keine Datei umgewandelt, 1 mit Fehler", "Fehler (1): /in/zu.pdf"}},
    SummaryCase{"cancelled_with_every_run_converted", {2, {}}, true, {"Abgebrochen: 2 Dateien umgewandelt"}},
    SummaryCase{"cancelled_with_a_failure",
                {1, {{99, "/a.pdf"}}},
                true,
                {"Abgebrochen: 1 Datei umgewandelt, 1 mit Fehler", "Fehler (99): /a.pdf"}},
    SummaryCase{"only_an_interrupted_file",
                {0, {{std::nullopt, "/a.pdf"}}},
                true,
                {"Abgebrochen: keine Datei umgewandelt, 1 unterbrochen", "Unterbrochen: /a.pdf"}},
    SummaryCase{
        "interrupted_without_a_failure",
        {1, {{std::nullopt, "/b.pdf"}, {std::nullopt, "/c.pdf"}}},
        true,
        {"Abgebrochen: 1 Datei umgewandelt, 2 unterbrochen", "Unterbrochen: /b.pdf", "Unterbrochen: /c.pdf"}},
    SummaryCase{"all_three_in_the_order_they_ended",
                {2, {{std::nullopt, "/b.pdf"}, {2, "/c.pdf"}, {std::nullopt, "/d.pdf"}}},
                true,
                {"Abgebrochen: 2 Dateien umgewandelt, 1 mit Fehler, 2 unterbrochen", "Unterbrochen: /b.pdf",
                 "Fehler (2): /c.pdf", "Unterbrochen: /d.pdf"}},
    SummaryCase{"failed_and_interrupted_none_converted",
                {0, {{1, "/a.pdf"}, {std::nullopt, "/b.pdf"}}},
                true,
                {"Abgebrochen: keine Datei umgewandelt, 1 mit Fehler, 1 unterbrochen", "Fehler (1): /a.pdf",
                 "Unterbrochen: /b.pdf"}},
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, Lines) {
    EXPECT_EQ(PressSummary(GetParam().tally, GetParam().cancelled), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Presses, Summary, ::testing::ValuesIn(kSummaries),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs are counted as they end, by how they ended, and summed up after the last end banner; the status
// line shows the first line.
TEST_F(ConvertPress, SummaryAfterTheLastRunCountsEachFileByHowItsRunEnded) {
    entries.items = {data.file("a.pdf"), data.file("kaputt.pdf"), data.file("b.pdf"), data.file("c.pdf")};
    const std::array<std::optional<int>, 4> ends{0, 1, std::nullopt, 0};
    // One ending for each file, picked by runs - 1 because runs counts from 1. Code 0 counts as
    // converted, 1 as failed and none as interrupted, which gives 2, 1 and 1. No cancel was
    // requested, so the summary still says Fertig.
    run.during = [this, &ends](std::size_t runs) { run.exitCode = ends.at(runs - 1); };
    action().Press();
    EXPECT_EQ(Lines(journal.lines.end() - 3, journal.lines.end()),
              (Lines{"Fertig: 2 Dateien umgewandelt, 1 mit Fehler, 1 unterbrochen",
                     "Fehler (1): " + data.path("kaputt.pdf"), "Unterbrochen: " + data.path("b.pdf")}));
    EXPECT_EQ(status.text, "Fertig: 2 Dateien umgewandelt, 1 mit Fehler, 1 unterbrochen");
}

// ---- progress: every entry listed at the press, then "Datei k von n" as each file starts

TEST_F(ConvertPress, ProgressCountsTheFilesOfEveryEntryListedAtThePress) {
    data.file("many/a.pdf");
    data.file("many/b.pdf");
    entries.items = {data.path("many/*.pdf"), data.path("none/*.pdf"), data.file("z.pdf")};
    // 2 files from the first entry, none from the second and 1 from the third make the total of 3,
    // counted before the first run. later.pdf matches the first entry but appears after the count,
    // so it changes neither the total nor the runs.
    run.during = [this](std::size_t runs) {
        if (runs == 1) data.file("many/later.pdf");  // appears while the press goes
    };
    action().Press();
    EXPECT_EQ(progress.fills, (Lines{"0/3", "1/3 Datei 1 von 3: a.pdf", "2/3 Datei 2 von 3: b.pdf",
                                     "3/3 Datei 3 von 3: z.pdf"}));
    EXPECT_EQ(status.history, Lines{"Fertig: 3 Dateien umgewandelt"});
    EXPECT_EQ(run.seen.size(), 3u) << "the file that appeared later is not converted";
    // The entry without files still says so at its turn, between the files of its neighbours.
    EXPECT_EQ(journal.lines[kBanner.size() + 2], "Keine PDF-Dateien in " + data.path("none/*.pdf"));
    EXPECT_EQ(progress.calls, kStopped);
}

TEST_F(ConvertPress, ProgressStopsAtTheCancelAndTheSummaryTakesTheStatusLine) {
    entries.items = {data.file("a.pdf"), data.file("b.pdf"), data.file("c.pdf")};
    run.during = [this](std::size_t runs) {
        if (runs == 2) state.CancelRequested = true;
    };
    action().Press();
    EXPECT_EQ(progress.fills, (Lines{"0/3", "1/3 Datei 1 von 3: a.pdf", "2/3 Datei 2 von 3: b.pdf"}));
    EXPECT_EQ(status.text, "Abgebrochen: 2 Dateien umgewandelt");
}

TEST_F(ConvertPress, EntriesThatListNothingLeaveTheBarCycling) {
    entries.items = {data.path("none/*.pdf"), data.path("leer/*.pdf")};
    action().Press();
    // With a total of 0 there is no share to show, so fill isn't called and the animation is left
    // to its own ticking. No run ended, so no summary reaches the status line either.
    EXPECT_TRUE(progress.fills.empty());
    EXPECT_TRUE(status.history.empty());
    EXPECT_EQ(progress.calls, kStopped);
}

struct ShareCase {
    int done, total, position;
};

TEST(ProgressShare, PositionOfTheBar) {
    // The share is rounded down: 1 of 3 gives 33, and 999999 of 1000000 gives 99, so the bar isn't
    // shown full while a file is still to come. A total of 0 gives 0 instead of a division by
    // zero.
    for (const ShareCase c : {ShareCase{0, 3, 0}, ShareCase{1, 3, 33}, ShareCase{3, 3, 100},
                              ShareCase{1, 1000000, 0}, ShareCase{999999, 1000000, 99}, ShareCase{5, 0, 0}})
        EXPECT_EQ(ProgressShare(c.done, c.total), c.position) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace qm
