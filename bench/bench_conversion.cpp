// Conversion as a user runs it: the program's own five windows, the main window shown, a press of
// "Konvertieren" with the list and the options set as a user sets them. Every figure is a ratio against a
// baseline measured in the same run; rounds alternate between the program and its baselines, and the best
// of each counts, since other work on the machine slows whichever runs beside it.
//  1. 300 small PDFs, one job, the real script, /bin/sh and pdftohtml: against a sh loop that writes the
//     same four-line script per PDF and runs /bin/sh on it, and against a bare pdftohtml loop; and the
//     program's own CPU time (all its threads) against the batch's wall time; and against a launcher
//     without windows in this process that does per PDF only what the design asks: creates the script,
//     starts /bin/sh on it with its input and output in pipes, reads the output and the process's end
//     with poll, reaps it and removes the script. Its own CPU share is the floor of any program run this way.
//  2. A stand-in converter that waits 50 ms per file, 120 files, with 1, 2, 4 and 8 jobs: against the
//     sequential script loop and against the same scripts run by `xargs -P 4`.
//  3. The real converter with 2 jobs against the program with 1 job (two cores give no speed-up here; the
//     figure shows that several jobs cost nothing).
//  4. A stand-in that prints 200,000 lines: the longest stall of the event loop meanwhile.
//  0. A converter that does nothing: what the program adds per file, in wall and CPU time.
// Scripts live where a desktop session keeps them: in the user's runtime folder, which such a session
// holds in memory. When none is set, the benchmark makes one of its own in /dev/shm for the program and
// for the loops alike.
// An argument "overhead", "batch", "waiting", "jobs" or "lines" runs only that part. Best run from a
// Release build.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversion/quoting.h"
#include "conversion/run_step.h"
#include "e2e/e2e_support.h"
#include "platform/process.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/ui_thread.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/flat_button.h"
#include "widgets/fonts.h"
#include "widgets/log_view.h"
#include "widgets/text_spin_box.h"

namespace {

namespace fs = std::filesystem;
using qm::e2e::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kPdfCount = 300;
constexpr int kWaitingFiles = 120;
constexpr int kJobsPdfCount = 150;
constexpr int kStubLines = 200000;
// A virtual machine's timings wander by several per cent from run to run; the best of a few rounds of each
// side is what the machine can do.
constexpr int kRounds = 5;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Measure {
    double wall = 0;
    double cpu = 0;
    // The program's waits that ended in a wake (all its threads): each costs it far more than the little
    // it then does, in a virtual machine most of all.
    long sleeps = 0;
};

Measure Usage() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return Measure{0,
                   static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                   usage.ru_nvcsw};
}

Measure Time(const std::function<void()>& body) {
    const Measure before = Usage();
    const auto t0 = Clock::now();
    body();
    const Measure after = Usage();
    return Measure{Seconds(Clock::now() - t0), after.cpu - before.cpu, after.sleeps - before.sleeps};
}

void KeepBest(Measure& kept, const Measure& now) {
    if (kept.wall == 0 || now.wall < kept.wall) kept = now;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "/usr/bin/" + program;
}

// Runs argv with the given environment (none: the program's own), its output into /dev/null.
void RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    qm::Fd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    qm::SpawnRequest request;
    request.argv = argv;
    if (!environment.empty()) request.environment = environment;
    request.stdoutFd = null.get();
    request.stderrFd = null.get();
    qm::Child child = qm::Spawn(request);
    qm::Reap(child);
}

std::vector<std::string> Pdfs(const TempDir& folder, int count) {
    std::vector<std::string> pdfs;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "doc%03d.pdf", i);
        pdfs.push_back(folder.path(name));
        qm::e2e::WritePdf(pdfs.back(), {"Seite " + std::to_string(i), "Zweite Seite"});
    }
    return pdfs;
}

// The program as the user has it: its windows on settings in memory, the main window shown.
class Program {
  public:
    explicit Program(const std::string& toolFolder)
        : forms_(ui_, std::make_shared<qm::MemoryKeyStore>(), std::make_shared<qm::MemorySecretStore>(),
                 toolFolder),
          main(forms_.mainWindow) {
        main.show();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    // One entry, the converter (empty: the one beside the program), the number of jobs.
    void Set(const std::string& entry, const std::string& converter, int jobs) {
        main.entryList->clear();
        main.AppendEntry(QString::fromStdString(entry));
        forms_.optionsDialog.chkPDFto->setChecked(!converter.empty());
        forms_.optionsDialog.edtPDFto->setText(QString::fromStdString(converter));
        forms_.optionsDialog.edtJobs->setValue(jobs);
    }

    // A press of "Konvertieren"; the log is emptied first, as if the window had just been opened.
    Measure Press() {
        main.logMemo->flush();
        main.logMemo->clear();
        const Measure m = Time([this] { main.ConvertClicked(); });
        if (!dialogs_.requests().empty()) {
            std::fprintf(stderr, "a message box came up: %s\n", qPrintable(dialogs_.requests().back().text));
            std::exit(1);
        }
        return m;
    }

    // The four script lines the program wrote for `pdf` in its last press (beside the PDF, run in the PDF's
    // folder with the output's plain name).
    std::string ScriptFor(const std::string& pdf) const {
        qm::ConversionState state = main.State;
        const std::string stem = fs::path(pdf).stem().string();
        state.FileArgs =
            qm::QuotePath(qm::PosixProfile(), pdf) + " " + qm::QuotePath(qm::PosixProfile(), stem + ".HTML");
        return qm::ScriptText(qm::PosixProfile(), state);
    }
    const std::vector<std::string>& Environment() const { return main.conversionProcess.Environment; }

  private:
    qm::PreparedDialogs dialogs_;  // a box would stop the run: it is reported instead
    QtUiThread ui_;
    Forms forms_;

  public:
    MainWindow& main;
};

// The user's runtime folder, where the program writes its scripts; the loops write theirs there too.
std::string RuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    return folder != nullptr ? folder : "/tmp";
}

// A runtime folder in memory for a session that has none, as a desktop session has it; removed at the end.
class SessionRuntimeFolder {
  public:
    SessionRuntimeFolder() {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr || !fs::is_directory("/dev/shm")) return;
        std::string pattern = "/dev/shm/qm-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    ~SessionRuntimeFolder() {
        if (folder_.empty()) return;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    SessionRuntimeFolder(const SessionRuntimeFolder&) = delete;
    SessionRuntimeFolder& operator=(const SessionRuntimeFolder&) = delete;

  private:
    std::string folder_;
};

// The same scripts the program ran, written and run one after the other by a single sh: the floor of a
// script per PDF.
std::function<void()> ScriptLoop(const Program& program, const std::vector<std::string>& pdfs,
                                 const TempDir& work) {
    // The PDFs share one folder, where the program's runs start too.
    std::string driver =
        "cd " + qm::QuoteArgument(qm::PosixProfile(), fs::path(pdfs.front()).parent_path().string()) + "\n";
    const std::string script = RuntimeFolder() + "/qm-bench-floor.sh";
    for (const std::string& pdf : pdfs) {
        driver += "printf '%s' " + qm::QuoteArgument(qm::PosixProfile(), program.ScriptFor(pdf)) + " > '" +
                  script + "'\n/bin/sh '" + script + "'\n";
    }
    driver += "rm -f '" + script + "'\n";
    std::ofstream(work.path("driver.sh")) << driver;
    const std::vector<std::string> environment = program.Environment();
    return [&work, environment] { RunQuietly({"/bin/sh", work.path("driver.sh")}, environment); };
}

// The launcher: per PDF the script made anew (O_EXCL, 0600) in the runtime folder, /bin/sh started on it in
// the PDF's folder by posix_spawn (a vfork in glibc) with its input in a pipe held open until the end and
// its output and errors in another, the output read and the end awaited in one poll over that pipe and a
// pidfd, the child reaped, the script removed.
std::function<void()> Launcher(const Program& program, const std::vector<std::string>& pdfs) {
    const std::string script = RuntimeFolder() + "/qm-bench-launcher.sh";
    std::vector<std::string> texts;
    for (const std::string& pdf : pdfs) texts.push_back(program.ScriptFor(pdf));
    const std::string folder = fs::path(pdfs.front()).parent_path().string();
    const std::vector<std::string> environment = program.Environment();
    return [script, texts, folder, environment] {
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char sh[] = "/bin/sh";
        char* argv[] = {sh, const_cast<char*>(script.c_str()), nullptr};
        const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::chdir(folder.c_str()) != 0) std::exit(1);
        char buffer[65536];
        for (const std::string& text : texts) {
            const int fd = ::open(script.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                std::exit(1);
            ::close(fd);
            int out[2], in[2];
            if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) std::exit(1);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            posix_spawn_file_actions_adddup2(&actions, out[1], 2);
            pid_t pid;
            if (::posix_spawn(&pid, sh, &actions, nullptr, argv, envp.data()) != 0) std::exit(1);
            posix_spawn_file_actions_destroy(&actions);
            ::close(out[1]);
            ::close(in[0]);
            const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
            pollfd watched[2] = {{out[0], POLLIN, 0}, {pidfd, POLLIN, 0}};
            int open = 2;
            while (open > 0) {
                ::poll(watched, 2, -1);
                if (watched[0].revents != 0 && ::read(out[0], buffer, sizeof buffer) <= 0) {
                    watched[0].fd = -1;
                    --open;
                }
                if (watched[1].revents != 0) {
                    ::waitpid(pid, nullptr, 0);
                    watched[1].fd = -1;
                    --open;
                }
            }
            ::close(pidfd);
            ::close(out[0]);
            ::close(in[1]);
            ::unlink(script.c_str());
        }
        if (::fchdir(home) != 0) std::exit(1);
        ::close(home);
    };
}

void Batch(const std::string& toolFolder) {
    TempDir data, work;
    const std::vector<std::string> pdfs = Pdfs(data, kPdfCount);
    Program program(toolFolder);
    program.Set(data.path("*.pdf"), "", 1);
    program.Press();  // prepares the texts the loop reuses, and warms the caches
    const auto loop = ScriptLoop(program, pdfs, work);
    const auto launcher = Launcher(program, pdfs);
    const std::string converter = toolFolder + "pdftohtml/pdftohtml";
    auto bare = [&] {
        for (const std::string& pdf : pdfs) RunQuietly({converter, pdf});
    };

    // Each round measures both sides back to back; the median of the rounds' ratios is robust against the
    // machine's drift, the best of each side shows what it can do at all.
    Measure floor, bareLoop, press, least;
    std::vector<double> ratios, shares, leastShares;
    for (int round = 0; round < kRounds; ++round) {
        const Measure loopNow = Time(loop);
        const Measure pressNow = program.Press();
        const Measure leastNow = Time(launcher);
        KeepBest(floor, loopNow);
        KeepBest(press, pressNow);
        KeepBest(least, leastNow);
        KeepBest(bareLoop, Time(bare));
        ratios.push_back(pressNow.wall / loopNow.wall);
        shares.push_back(100.0 * pressNow.cpu / pressNow.wall);
        leastShares.push_back(100.0 * leastNow.cpu / leastNow.wall);
    }
    std::printf("1. %d PDFs of two pages, one job, real script, /bin/sh and pdftohtml (%d rounds)\n",
                kPdfCount, kRounds);
    std::printf("   script per PDF, sh loop (baseline)   %7.3f s (best)\n", floor.wall);
    std::printf("   bare pdftohtml loop                  %7.3f s (best)\n", bareLoop.wall);
    std::printf("   Quillmere, main window shown         %7.3f s (best)\n", press.wall);
    std::printf(
        "     ratio to the script loop           %7.3f   median of the rounds' ratios %.3f"
        "   (target <= 1.02)\n",
        press.wall / floor.wall, Median(ratios));
    std::printf("     ratio to the bare loop             %7.3f   (reported)\n", press.wall / bareLoop.wall);
    std::printf(
        "     program's own CPU / batch wall     %6.2f %%  median %.2f %%  (target <= 2 %%;"
        " %.3f s CPU)\n",
        100.0 * press.cpu / press.wall, Median(shares), press.cpu);
    std::printf("     program's sleeps per file          %6.2f\n",
                static_cast<double>(press.sleeps) / kPdfCount);
    std::printf("   launcher without windows             %7.3f s (best), ratio to the script loop %.3f\n",
                least.wall, least.wall / floor.wall);
    std::printf(
        "     launcher's own CPU / batch wall    %6.2f %%  median %.2f %%  (%.3f s CPU); the program's own"
        " CPU %.2fx the launcher's\n",
        100.0 * least.cpu / least.wall, Median(leastShares), least.cpu, press.cpu / least.cpu);
}

void Waiting(const std::string& toolFolder) {
    TempDir data, work;
    std::vector<std::string> files;
    for (int i = 0; i < kWaitingFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "w%04d.pdf", i);
        files.push_back(data.path(name));
        std::ofstream(files.back()) << "%PDF-1.4\n";
    }
    const std::string stub =
        work.executable("stand-in/pdftohtml", "#!/bin/sh\nsleep 0.05\n: > \"${1%.pdf}.html\"\n");
    Program program(toolFolder);
    program.Set(data.path("*.pdf"), stub, 1);
    program.Press();

    // The same scripts, one file each, for the loop and for xargs.
    const auto loop = ScriptLoop(program, files, work);
    std::string list;
    for (std::size_t i = 0; i < files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%04zu.sh", i);
        const std::string script = work.path(name);
        std::ofstream(script) << program.ScriptFor(files[i]);
        list += script + "\n";
    }
    std::ofstream(work.path("list")) << list;
    const std::vector<std::string> environment = program.Environment();
    std::string command = "xargs -P 4 -n 1 /bin/sh < ";
    command += qm::QuoteArgument(qm::PosixProfile(), work.path("list"));
    auto xargs = [&] { RunQuietly({"/bin/sh", "-c", command}, environment); };

    const int jobs[] = {1, 2, 4, 8};
    Measure sequential, parallel, byJobs[4];
    for (int round = 0; round < 2; ++round) {
        KeepBest(sequential, Time(loop));
        KeepBest(parallel, Time(xargs));
        for (int j = 0; j < 4; ++j) {
            program.Set(data.path("*.pdf"), stub, jobs[j]);
            KeepBest(byJobs[j], program.Press());
        }
    }
    std::printf("2. stand-in converter waiting 50 ms, %d files (best of 2 rounds)\n", kWaitingFiles);
    std::printf("   sequential script loop (baseline)    %7.3f s\n", sequential.wall);
    std::printf("   same scripts, xargs -P 4             %7.3f s\n", parallel.wall);
    for (int j = 0; j < 4; ++j) {
        std::printf(
            "   Quillmere, %d job%s                  %7.3f s   %5.3f x the loop   %5.3f x xargs -P 4%s\n",
            jobs[j], jobs[j] == 1 ? " " : "s", byJobs[j].wall, byJobs[j].wall / sequential.wall,
            byJobs[j].wall / parallel.wall, jobs[j] == 4 ? "   (targets <= 0.40 and <= 1.10)" : "");
    }
    std::printf("   program's own CPU per file, 1 job    %7.3f ms\n", 1000.0 * byJobs[0].cpu / kWaitingFiles);
}

void Overhead(const std::string& toolFolder) {
    TempDir data, work;
    std::vector<std::string> files;
    for (int i = 0; i < kPdfCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "n%04d.pdf", i);
        files.push_back(data.path(name));
        std::ofstream(files.back()) << "%PDF-1.4\n";
    }
    const std::string stub = work.executable("idle/pdftohtml", "#!/bin/sh\n:\n");
    Program program(toolFolder);
    program.Set(data.path("*.pdf"), stub, 1);
    program.Press();
    const auto loop = ScriptLoop(program, files, work);
    Measure floor, press;
    for (int round = 0; round < kRounds; ++round) {
        KeepBest(floor, Time(loop));
        KeepBest(press, program.Press());
    }
    std::printf("0. a converter that does nothing, %d files (best of %d rounds)\n", kPdfCount, kRounds);
    std::printf(
        "   script loop %7.3f s, Quillmere %7.3f s: %.3f ms more per file, %.3f ms own CPU per file,"
        " %.2f sleeps per file\n",
        floor.wall, press.wall, 1000.0 * (press.wall - floor.wall) / kPdfCount,
        1000.0 * press.cpu / kPdfCount, static_cast<double>(press.sleeps) / kPdfCount);
}

void Jobs(const std::string& toolFolder) {
    TempDir data;
    Pdfs(data, kJobsPdfCount);
    Program program(toolFolder);
    program.Set(data.path("*.pdf"), "", 1);
    program.Press();
    Measure one, two;
    for (int round = 0; round < 3; ++round) {
        program.Set(data.path("*.pdf"), "", 1);
        KeepBest(one, program.Press());
        program.Set(data.path("*.pdf"), "", 2);
        KeepBest(two, program.Press());
    }
    std::printf("3. real converter, %d PDFs, on this machine's %ld cores (best of 3 rounds)\n", kJobsPdfCount,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("   Quillmere, 1 job                     %7.3f s\n", one.wall);
    std::printf("   Quillmere, 2 jobs                    %7.3f s   ratio %5.3f   (target <= 1.05)\n",
                two.wall, two.wall / one.wall);
}

void ManyLines(const std::string& toolFolder) {
    TempDir data, work;
    const std::string stub =
        work.executable("talker/pdftohtml", "#!/bin/sh\nexec seq 1 " + std::to_string(kStubLines) + "\n");
    qm::e2e::WriteTinyPdf(data.path("a.pdf"), "x");
    Program program(toolFolder);
    program.Set(data.path("a.pdf"), stub, 1);
    program.main.showLogButton->click();  // the log in front, painting as it fills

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
    const Measure press = program.Press();
    // The log shows its last lines a batch later.
    const QString lastLine = QString::number(kStubLines);
    auto logged = [&] {
        for (auto block = program.main.logMemo->document()->lastBlock(); block.isValid();
             block = block.previous()) {
            if (block.text() == lastLine) return true;
            if (block.blockNumber() + 8 < program.main.logMemo->document()->blockCount()) return false;
        }
        return false;
    };
    while (!logged()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double untilLast = pulse.elapsed() / 1000.0;
    ticker.stop();
    std::printf("4. stand-in printing %d lines into the shown log\n", kStubLines);
    std::printf("   press returned after                 %7.3f s; last line in the log after %.3f s\n",
                press.wall, untilLast);
    std::printf("   longest event-loop stall             %5lld ms   (target: none over 50 ms)\n",
                static_cast<long long>(longest));
}

}  // namespace

int main(int argc, char** argv) {
    qm::IgnoreSigpipe();
    const SessionRuntimeFolder runtime;
    // The window on the display a user sees, where there is one; the window system's work is part of it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::RegisterFonts();
    app.setQuitOnLastWindowClosed(false);

    // The tool folders as the build lays them out, here in a folder of the benchmark's own.
    TempDir tools;
    fs::create_directories(tools.path("pdftohtml"));
    fs::create_directories(tools.path("gs/gs7.07/bin"));
    fs::create_symlink(Which("pdftohtml"), tools.path("pdftohtml/pdftohtml"));
    fs::create_symlink(Which("gs"), tools.path("gs/gs7.07/bin/gs"));

    std::printf("scripts in %s\n", RuntimeFolder().c_str());
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "overhead") Overhead(tools.path());
    if (only.empty() || only == "batch") Batch(tools.path());
    if (only.empty() || only == "waiting") Waiting(tools.path());
    if (only.empty() || only == "jobs") Jobs(tools.path());
    if (only.empty() || only == "lines") ManyLines(tools.path());
    return 0;
}
