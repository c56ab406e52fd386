// Conversion throughput and responsiveness, each against a baseline measured in the same run:
//  1. 300 small PDFs through the Convert action (script, /bin/sh, pdftohtml) against a plain sh loop that
//     writes the same four-line script per file and runs it with /bin/sh, and against a bare loop that
//     calls pdftohtml directly; and the program's own CPU time during the batch.
//  2. A stub converter that prints 200,000 lines: the time until all of them are in the log, against the
//     same output read by a plain loop, and the longest stall of the event loop meanwhile.
// Both with two logs: lines kept in memory (the engine's own cost), and the main window's log widget, shown.
// Rounds alternate between the engine and its baseline, and the best of each counts, since other work on
// the machine slows whichever runs beside it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "conversion/convert_action.h"
#include "conversion/quoting.h"
#include "conversion/run_step.h"
#include "e2e/e2e_support.h"
#include "platform/JvCreateProcess.h"
#include "platform/process.h"
#include "platform/runtime_folder.h"
#include "ui/QtUiThread.h"
#include "widgets/Fonts.h"
#include "widgets/LogMemo.h"

namespace {

namespace fs = std::filesystem;
using qm::e2e::Buttons;
using qm::e2e::Entries;
using qm::e2e::Progress;
using qm::e2e::Settings;
using qm::e2e::TempDir;
using qm::e2e::WriteTinyPdf;
using Clock = std::chrono::steady_clock;

constexpr int kPdfCount = 300;
constexpr int kStubLines = 200000;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "/usr/bin/" + program;
}

enum class LogKind { Memory, Widget };

const char* Name(LogKind kind) {
    return kind == LogKind::Memory ? "log in memory" : "log widget";
}

struct BenchLog : qm::Log {
    explicit BenchLog(LogKind kind) : kind(kind) {
        if (kind == LogKind::Widget) {
            // As in the main window: its face and the log's size.
            memo.setFont(qm::DialogFont());
            memo.resize(549, 153);
            memo.show();
            // A line counts as in the log once the memo has put it into its document.
            QObject::connect(&memo, &qm::LogMemo::flushed, [this] {
                if (watchSeen && !seen) seen = Clock::now();
            });
        }
    }

    void append(const std::string& line) override {
        ++lines;
        const bool watched = !watchFor.empty() && line == watchFor;
        if (kind == LogKind::Memory) {
            if (watched && !seen) seen = Clock::now();
            kept.push_back(line);
            return;
        }
        if (watched) watchSeen = true;
        memo.appendLine(QString::fromUtf8(line));
    }

    LogKind kind;
    qm::LogMemo memo;  // the main window's log
    std::vector<std::string> kept;
    std::size_t lines = 0;
    std::string watchFor;
    bool watchSeen = false;
    std::optional<Clock::time_point> seen;
};

struct Boxes : qm::MessageBox {
    void showError(const std::string& text) override {
        std::fprintf(stderr, "error box: %s\n", text.c_str());
    }
};

// Runs argv with the given environment, its output into /dev/null, and waits for it.
void RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    qm::Fd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    qm::SpawnRequest request;
    request.argv = argv;
    if (!environment.empty()) request.environment = environment;
    request.stdoutFd = null.get();
    request.stderrFd = null.get();
    qm::Child child = qm::Spawn(request);
    qm::Reap(child);
}

// Runs argv with its output into a pipe that this thread drains, and waits for it.
void RunDrained(const std::vector<std::string>& argv) {
    qm::Pipe out = qm::MakePipe();
    qm::SpawnRequest request;
    request.argv = argv;
    request.stdoutFd = out.write.get();
    request.stderrFd = out.write.get();
    qm::Child child = qm::Spawn(request);
    out.write.reset();
    std::vector<char> buffer(65536);
    while (::read(out.read.get(), buffer.data(), buffer.size()) > 0) {
    }
    qm::Reap(child);
}

std::string SingleQuoted(const std::string& text) {
    return qm::QuoteArgument(qm::PosixProfile(), text);
}

struct Engine {
    Engine(LogKind kind, const std::string& toolFolder, const std::string& runtimeFolder)
        : log(kind),
          step(process, ui, buttons, qm::PosixProfile(), [runtimeFolder] { return runtimeFolder; }),
          action(qm::ConvertRoles{settings, log, boxes, entries, progress, step, process.Environment, state},
                 qm::PosixProfile(), toolFolder) {}

    QtUiThread ui;
    qm::TJvCreateProcess process{ui};
    Settings settings;
    BenchLog log;
    Boxes boxes;
    Entries entries;
    Progress progress;
    Buttons buttons;
    qm::ConversionState state;
    qm::ScriptRunStep step;
    qm::ConvertAction action;
};

struct Measure {
    double wall = 0;
    double cpu = 0;
};

template <typename F>
Measure Time(F&& body) {
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    body();
    return Measure{Seconds(Clock::now() - t0), CpuSeconds() - cpu0};
}

void Batch(const std::string& toolFolder) {
    TempDir data, runtime;
    std::vector<std::string> pdfs;
    for (int i = 0; i < kPdfCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "doc%03d.pdf", i);
        pdfs.push_back(data.path(name));
        WriteTinyPdf(pdfs.back(), "Seite " + std::to_string(i));
    }
    Engine memory(LogKind::Memory, toolFolder, runtime.path());
    Engine widget(LogKind::Widget, toolFolder, runtime.path());
    for (Engine* engine : {&memory, &widget}) engine->entries.items = {data.path("*.pdf")};

    // The floor: the same scripts, written and run by one sh process, unrolled so that it needs no
    // quoting of its own. Built from what the engine's press prepared.
    auto shLoop = [&] {
        std::string driver;
        const std::string script = runtime.path("floor.sh");
        qm::ConversionState state = memory.state;
        for (const std::string& pdf : pdfs) {
            state.FileArgs = qm::QuotePath(qm::PosixProfile(), pdf);
            driver += "printf '%s' " + SingleQuoted(qm::ScriptText(qm::PosixProfile(), state)) + " > '" +
                      script + "'\n/bin/sh '" + script + "'\n";
        }
        std::ofstream(runtime.path("driver.sh")) << driver;
        RunQuietly({"/bin/sh", runtime.path("driver.sh")}, memory.process.Environment);
    };
    auto bare = [&] {
        const std::string converter = toolFolder + "pdftohtml/pdftohtml";
        for (const std::string& pdf : pdfs) RunQuietly({converter, pdf}, {});
    };
    auto best = [](Measure& kept, const Measure& now) {
        if (kept.wall == 0 || now.wall < kept.wall) kept = now;
    };

    // A first press of each prepares the texts the floor reuses and warms the caches.
    memory.action.Press();
    widget.action.Press();

    Measure floor, bareLoop, byLog[2];
    for (int round = 0; round < 3; ++round) {
        best(floor, Time(shLoop));
        best(byLog[0], Time([&] { memory.action.Press(); }));
        best(byLog[1], Time([&] { widget.action.Press(); }));
        best(bareLoop, Time(bare));
    }

    std::printf("1. %d PDFs, real script, /bin/sh and pdftohtml (best of 3 rounds)\n", kPdfCount);
    std::printf("   sh loop, same scripts (floor)      %7.3f s wall\n", floor.wall);
    std::printf("   bare pdftohtml loop                %7.3f s wall\n", bareLoop.wall);
    for (LogKind kind : {LogKind::Memory, LogKind::Widget}) {
        const Measure& m = byLog[kind == LogKind::Memory ? 0 : 1];
        std::printf("   engine, %-13s              %7.3f s wall\n", Name(kind), m.wall);
        std::printf("     ratio engine / sh loop           %7.3f   (target <= 1.05)\n", m.wall / floor.wall);
        std::printf("     ratio engine / bare loop         %7.3f   (reported)\n", m.wall / bareLoop.wall);
        std::printf("     program CPU / batch wall         %6.2f %%  (target <= 5 %%; %.3f s CPU)\n",
                    100.0 * m.cpu / m.wall, m.cpu);
    }
}

void ManyLines(const std::string& toolFolder) {
    TempDir data, runtime;
    const std::string stub = data.path("stub");
    std::ofstream(stub) << "#!/bin/sh\nexec seq 1 " << kStubLines << "\n";
    fs::permissions(stub, fs::perms::owner_all);
    WriteTinyPdf(data.path("a.pdf"), "x");

    const auto baselineStart = Clock::now();
    RunDrained({"/bin/sh", stub});
    const double baseline = Seconds(Clock::now() - baselineStart);

    std::printf("2. stub converter printing %d lines; plain read of the same output %.3f s\n", kStubLines,
                baseline);
    for (LogKind kind : {LogKind::Memory, LogKind::Widget}) {
        Engine engine(kind, toolFolder, runtime.path());
        engine.settings.pdfToOn = true;
        engine.settings.pdfTo = stub;
        engine.entries.items = {data.path("a.pdf")};
        engine.log.watchFor = std::to_string(kStubLines);

        // The event loop's pulse: a 5 ms timer; the longest gap between two ticks is the longest stall.
        QElapsedTimer pulse;
        qint64 last = 0, longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = pulse.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        pulse.start();
        ticker.start();
        const auto start = Clock::now();
        Measure press = Time([&] {
            engine.action.Press();
            // The log widget shows its last lines one batch later.
            while (!engine.log.seen) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        ticker.stop();
        const double untilLast = engine.log.seen ? Seconds(*engine.log.seen - start) : -1;

        std::printf("   %s\n", Name(kind));
        std::printf("     until the last line is in the log %7.3f s   (ratio to the plain read %.1f)\n",
                    untilLast, untilLast / baseline);
        std::printf("     longest event-loop stall          %5lld ms   (target: none over 50 ms)\n",
                    static_cast<long long>(longest));
        std::printf("     program CPU / wall                %6.2f %%;  %zu log lines\n",
                    100.0 * press.cpu / press.wall, engine.log.lines);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qm::IgnoreSigpipe();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::RegisterFonts();

    // The tool folders as the build lays them out, here in a folder of the benchmark's own.
    TempDir tools;
    fs::create_directories(tools.path("pdftohtml"));
    fs::create_directories(tools.path("gs/gs7.07/bin"));
    fs::create_symlink(Which("pdftohtml"), tools.path("pdftohtml/pdftohtml"));
    fs::create_symlink(Which("gs"), tools.path("gs/gs7.07/bin/gs"));

    // An argument "batch" or "lines" runs only that part.
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "batch") Batch(tools.path());
    if (only.empty() || only == "lines") ManyLines(tools.path());
    return 0;
}
