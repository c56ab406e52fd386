// Conversion under Wine as a Windows user runs it: the real quillmere.exe with its tool folders beside it,
// its settings in the registry, its main window shown, and a mouse click on "Konvertieren"; the time runs
// from the click until the last output file exists and the status bar reads "Fertig: ...". Every figure is
// a ratio against a baseline measured in the same run; rounds alternate the sides, and the best of each
// counts, since other work on the machine slows whichever runs beside it.
//  1. N two-page PDFs, the real converter: against a cmd loop that writes the program's own script per
//     PDF and runs it as the program does (the baseline), and against a bare loop calling the converter;
//     and the program's own CPU time against the batch's wall time.
//  2. A converter that does nothing: what each side costs per file.
//  3. A converter that waits 1 s, with 4 conversions at once: against a launcher keeping 4 scripts going.
//  4. A converter that prints 100,000 lines into the log once: whether the cost per file grows with the
//     log's length.
// The start-up is measured by scripts/bench-windows, which watches the X display.
//   bench_windows.exe QUILLMERE.EXE [all|batch|idle|jobs|log] [N]
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/conversion_state.h"
#include "conversion/convert_action.h"
#include "conversion/profile.h"
#include "conversion/quoting.h"
#include "conversion/run_step.h"
#include "e2e/tiny_pdf.h"
#include "platform/windows_text.h"
#include "window_logic/window_layout.h"

namespace {

namespace fs = std::filesystem;
using qm::Narrow;
using qm::Wide;

// A virtual machine's timings wander by several per cent from run to run: the best of a few rounds.
constexpr int kRounds = 3;
constexpr int kJobs = 4;
constexpr int kJobsFiles = 16;
constexpr int kLongLog = 100000;
// Enough files that the system's CPU clock, which counts in steps of 10 ms and more, does not decide.
constexpr int kLogFiles = 60;
// How long the run that prints kLongLog lines may take before it is ended.
constexpr double kTalkSeconds = 60;
const wchar_t kSettingsKey[] = L"Software\\Kestrova\\Quillmere";
const wchar_t kListKey[] = L"Software\\Kestrova\\Quillmere\\ListBox1_Items";

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_windows: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

struct Measure {
    double wall = 0;
    double cpu = 0;  // the program's own, user and kernel
};

void KeepBest(Measure& kept, const Measure& now) {
    if (kept.wall == 0 || now.wall < kept.wall) kept = now;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string OwnFolder() {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return FolderOf(Narrow(path));
}

std::string Environment(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return Narrow(value);
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(fs::path(Wide(path)), std::ios::binary);
    out << text;
    if (!out) Fail("cannot write " + path);
}

// Output goes where the program's runs leave theirs unread by anyone: nowhere.
HANDLE NullDevice() {
    static HANDLE null = [] {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        return ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, OPEN_EXISTING, 0, nullptr);
    }();
    return null;
}

// Started as the program starts its runs: hidden, without a console window of its own.
HANDLE Start(const std::string& commandLine, const std::string& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = NullDevice();
    std::wstring line = Wide(commandLine);
    const std::wstring in = Wide(folder);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, in.c_str(),
                          &startup, &process))
        Fail("cannot start " + commandLine);
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

double RunToEnd(const std::string& commandLine, const std::string& folder) {
    const double t0 = Now();
    HANDLE process = Start(commandLine, folder);
    ::WaitForSingleObject(process, INFINITE);
    const double wall = Now() - t0;
    ::CloseHandle(process);
    return wall;
}

std::string Interpreter() {
    const std::string comspec = Environment(L"COMSPEC");
    return comspec.empty() ? "cmd.exe" : comspec;
}

// A script run as the program runs its own: cmd /d /v:off /s /c ""script"".
std::string ScriptCommand(const std::string& script) {
    return qm::WindowsCommandLine(qm::WindowsFamily::NT, Interpreter(), script);
}

// A script line as an `echo` of a .bat file writes it out unchanged.
std::string Echoed(const std::string& line) {
    std::string out;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (!quoted && std::string_view("^&|<>()").find(c) != std::string_view::npos) out += '^';
        out += c;
    }
    return out;
}

struct Bench {
    std::string program;     // quillmere.exe
    std::string toolFolder;  // its folder, where its converter and Ghostscript lie
    std::string standIns;    // this program's folder, with the stand-in converters
    std::string work;        // removed at the end
    std::string pdfs;        // the batch's folder
    std::string scripts;     // where the loops write their scripts, as the program writes its own
    std::vector<std::string> files;
    int count = 0;

    std::string Converter() const { return toolFolder + "pdftohtml\\pdftohtml.exe"; }
    std::string Entry() const { return pdfs + "*.pdf"; }

    // The script the program writes for `pdf` with that converter and no option ticked: the same lines,
    // made by the same functions.
    std::string ScriptFor(const std::string& converter, const std::string& pdf) const {
        const qm::Profile& windows = qm::WindowsProfile();
        const std::string tools = qm::ToolSearchFolders(windows, toolFolder, FolderOf(converter));
        qm::ConversionState state;
        state.PathLine = qm::PathLineFor(windows, tools);
        state.GsLibLine = qm::GsLibLineFor(windows, toolFolder);
        state.OptionString = qm::QuoteCommandName(windows, converter);
        const std::string name = pdf.substr(pdf.find_last_of('\\') + 1);
        const std::string output = name.substr(0, name.size() - 4) + ".HTML";
        state.FileArgs =
            qm::QuotePath(windows, pdf) + " " + qm::QuotePath(windows, qm::GuardedPath(windows, output));
        return qm::ScriptText(windows, state);
    }

    // One cmd running a .bat that, per PDF, writes its script and runs it through a cmd of its own.
    std::string ScriptLoop(const std::string& converter, const std::vector<std::string>& pdfs,
                           const std::string& name) const {
        const std::string script = scripts + "kvxConvert.bat";
        std::string bat = "@echo off\r\ncd /d \"" + FolderOf(pdfs.front()) + "\"\r\n";
        for (const std::string& pdf : pdfs) {
            const std::string text = ScriptFor(converter, pdf);
            const char* redirect = ">";
            for (std::size_t start = 0; start < text.size();) {
                const std::size_t end = text.find("\r\n", start);
                bat += std::string(redirect) + "\"" + script + "\" echo " +
                       Echoed(text.substr(start, end - start)) + "\r\n";
                redirect = ">>";
                start = end + 2;
            }
            bat += ScriptCommand(script) + "\r\n";
        }
        const std::string path = work + name;
        WriteFile(path, bat);
        return path;
    }

    // One cmd running a .bat that calls the converter for each PDF of the folder.
    std::string BareLoop(const std::string& converter, const std::string& name) const {
        const std::string path = work + name;
        WriteFile(path, "@echo off\r\ncd /d \"" + pdfs + "\"\r\nfor %%f in (*.pdf) do \"" + converter +
                            "\" \"%%~ff\" \"%%~nf.HTML\"\r\n");
        return path;
    }

    double RunBat(const std::string& bat) const {
        return RunToEnd("\"" + Interpreter() + "\" /d /c \"" + bat + "\"", pdfs);
    }

    std::string Output(const std::string& pdf) const { return pdf.substr(0, pdf.size() - 4) + ".html"; }

    // The converter's output of the last round, so that the next one writes it anew.
    void RemoveOutputs() const {
        for (const auto& entry : fs::directory_iterator(fs::path(Wide(pdfs))))
            if (entry.path().extension() == L".html") fs::remove(entry.path());
    }
};

// The program's settings as a user leaves them: the converter (empty: its own), the conversions at once,
// and one folder entry in the list; output beside the PDF.
void WriteSettings(const std::string& converter, int jobs, const std::string& entry) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    const auto text = [](const wchar_t* key, const wchar_t* name, const std::string& value) {
        const std::wstring wide = Wide(value);
        if (::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, wide.c_str(),
                              static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            Fail("cannot write the settings");
    };
    text(kSettingsKey, L"chkPDFto_Checked", converter.empty() ? "FALSE" : "TRUE");
    text(kSettingsKey, L"edtPDFto_Text", converter);
    text(kSettingsKey, L"chkGS_Checked", "FALSE");
    text(kSettingsKey, L"edtJobs_Text", std::to_string(jobs));
    text(kSettingsKey, L"chkOutPath_Checked", "FALSE");
    const DWORD count = 1;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kListKey, L"Count", REG_DWORD, &count, sizeof count);
    text(kListKey, L"Item0", entry);
}

void RemoveSettings() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Kestrova");  // only when nothing else is in it
}

// The text may change between asking its length and reading it: a read that fills the room is read again
// with more room, so that a longer new text never comes back cut.
std::wstring TextOf(HWND control) {
    for (std::size_t room = 64;;) {
        const auto length = static_cast<std::size_t>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
        room = std::max(room, length + 64);
        std::wstring text(room, L'\0');
        const auto read = static_cast<std::size_t>(
            ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
        if (read + 1 < room) {
            text.resize(read);
            return text;
        }
        room *= 2;
    }
}

const char* WineVersion() {
    using Version = const char*(CDECL*)();
    // Through the generic function type, the one a cast to any other may pass.
    static const auto version = reinterpret_cast<Version>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? version() : nullptr;
}

bool UnderWine() {
    return WineVersion() != nullptr;
}

// A file of Linux's /proc as Wine shows it on drive Z:; empty when there is none.
std::string ProcFile(const std::string& path) {
    HANDLE file = ::CreateFileW(Wide("Z:\\proc\\" + path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    ::CloseHandle(file);
    return text;
}

// The stat line's fields after the command's name: the state first, user and system time at 11 and 12.
std::vector<std::string> StatFields(unsigned long pid) {
    const std::string stat = ProcFile(std::to_string(pid) + "\\stat");
    std::vector<std::string> fields;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return fields;
    for (std::size_t at = close + 2; at < stat.size();) {
        std::size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

double LinuxCpu(unsigned long pid) {
    const std::vector<std::string> fields = StatFields(pid);
    if (fields.size() < 13) return 0;
    // In clock ticks of 1/100 s, as Linux gives them to every program on x86.
    return (std::stod(fields[11]) + std::stod(fields[12])) / 100.0;
}

// The Linux process that runs `exe` under Wine, which shows the program's path as its command line; the
// youngest one that still runs.
unsigned long LinuxPidOf(const std::string& exe) {
    unsigned long found = 0;
    double youngest = -1;
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        wchar_t* end = nullptr;
        const unsigned long pid = std::wcstoul(entry.cFileName, &end, 10);
        if (pid == 0 || *end != L'\0') continue;
        const std::string commandLine = ProcFile(std::to_string(pid) + "\\cmdline");
        const std::string image = commandLine.substr(0, commandLine.find('\0'));
        if (lstrcmpiW(Wide(image).c_str(), Wide(exe).c_str()) != 0) continue;
        const std::vector<std::string> fields = StatFields(pid);
        if (fields.size() < 20 || fields[0] == "Z") continue;
        if (const double started = std::stod(fields[19]); started > youngest) {
            youngest = started;
            found = pid;
        }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return found;
}

// The program itself, started as the user starts it, its main window shown.
class Quillmere {
  public:
    explicit Quillmere(const std::string& exe) {
        std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\",
                              &startup, &process_))
            Fail("cannot start " + exe);
        ::CloseHandle(process_.hThread);
        const double end = Now() + 60;
        while (!(main_ = MainWindow()) || !::IsWindowVisible(main_)) {
            if (Now() > end || ::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0)
                Fail("the main window did not come up");
            ::Sleep(20);
        }
        ::WaitForInputIdle(process_.hProcess, 10000);
        if (UnderWine()) {
            unixPid_ = LinuxPidOf(exe);
            if (unixPid_ == 0) Fail("no Linux process shows " + exe);
        }
        button_ = Control("convertButton");
        status_ = Control("statusLine");
        log_ = Control("logMemo");
    }
    ~Quillmere() {
        ::PostMessageW(main_, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "bench_windows: the program did not close; ended\n");
            ::TerminateProcess(process_.hProcess, 99);
        }
        ::CloseHandle(process_.hProcess);
    }
    Quillmere(const Quillmere&) = delete;
    Quillmere& operator=(const Quillmere&) = delete;

    // A click on "Konvertieren" until `lastOutput` (if any) exists and the status bar reads "Fertig: ...",
    // which must name `files` converted files.
    Measure Press(const std::string& lastOutput, int files) {
        Click();
        const std::string status = WaitForEnd(lastOutput, 900);
        const Measure measure{Now() - clicked_, Cpu() - cpuAtClick_};
        if (status.empty()) Fail("no end of the press after 900 s");
        if (status != Converted(files)) {
            // The log's end tells which file failed, and how.
            const std::string log = Narrow(TextOf(log_));
            std::fprintf(stderr, "%s\n", log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
            Fail("the status bar reads \"" + status + "\"");
        }
        return measure;
    }

    // The status bar emptied, then a click in the middle of "Konvertieren", as the mouse gives it.
    void Click() {
        ::SendMessageW(status_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        RECT area;
        ::GetClientRect(button_, &area);
        const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
        cpuAtClick_ = Cpu();
        clicked_ = Now();
        ::PostMessageW(button_, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        ::PostMessageW(button_, WM_LBUTTONUP, 0, middle);
    }

    // The status text once the press has ended, or empty when it has not after `seconds` from the click.
    std::string WaitForEnd(const std::string& lastOutput, double seconds) const {
        for (int poll = 1;; ++poll) {
            // The file first: asking the window costs the program a message.
            if (lastOutput.empty() || Exists(lastOutput)) {
                const std::wstring status = TextOf(status_);
                if (status.starts_with(L"Fertig: ")) return Narrow(status);
            }
            if (poll % 100 == 0) CheckNoMessageBox();
            if (Now() - clicked_ > seconds) return {};
            ::Sleep(5);
        }
    }
    double SinceClick() const { return Now() - clicked_; }
    double CpuSinceClick() const { return Cpu() - cpuAtClick_; }

    static std::string Converted(int files) {
        return "Fertig: " + std::to_string(files) + (files == 1 ? " Datei" : " Dateien") + " umgewandelt";
    }

    // The log's lines; -1 when the program does not answer within seconds.
    int LogLines() const {
        DWORD_PTR lines = 0;
        if (!::SendMessageTimeoutW(log_, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 10000, &lines)) return -1;
        return static_cast<int>(lines);
    }

    // User and kernel time of the program's process so far, in seconds. Wine's GetProcessTimes gives no
    // times of another process; there the Linux process behind it is asked, whose times also hold those
    // of its ended threads (the program reads each run's output in a thread of its own).
    double Cpu() const {
        if (unixPid_ != 0) return LinuxCpu(unixPid_);
        FILETIME created, ended, kernel, user;
        if (!::GetProcessTimes(process_.hProcess, &created, &ended, &kernel, &user)) return 0;
        const auto seconds = [](const FILETIME& t) {
            return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
                   1e7;
        };
        return seconds(kernel) + seconds(user);
    }

  private:
    template <typename Visit>
    void EachWindow(Visit visit) const {
        struct Search {
            DWORD process;
            Visit* visit;
        } search{process_.dwProcessId, &visit};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto& search = *reinterpret_cast<Search*>(data);
                DWORD process = 0;
                ::GetWindowThreadProcessId(window, &process);
                return process != search.process || (*search.visit)(window);
            },
            reinterpret_cast<LPARAM>(&search));
    }

    HWND MainWindow() const {
        HWND found = nullptr;
        const std::wstring title = Wide(qm::LayoutOf(qm::FormId::mainWindow).title);
        EachWindow([&](HWND window) {
            wchar_t name[32];
            if (!::GetClassNameW(window, name, 32) || lstrcmpW(name, L"QmWindow") != 0 ||
                TextOf(window) != title)
                return true;
            found = window;
            return false;
        });
        return found;
    }

    // A control of the main window by its name: its id is 100 plus its place in the layout table.
    HWND Control(std::string_view name) const {
        const qm::WindowLayout& layout = qm::LayoutOf(qm::FormId::mainWindow);
        const int id = 100 + static_cast<int>(&layout.control(name) - layout.controls.data());
        struct Search {
            int id;
            HWND found = nullptr;
        } search{id};
        ::EnumChildWindows(
            main_,
            [](HWND child, LPARAM data) -> BOOL {
                auto& search = *reinterpret_cast<Search*>(data);
                if (::GetDlgCtrlID(child) != search.id) return TRUE;
                search.found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found) Fail("no control " + std::string(name));
        return search.found;
    }

    // A message box would stop the press: reported instead of waited for.
    void CheckNoMessageBox() const {
        EachWindow([&](HWND window) {
            wchar_t name[32];
            if (!::IsWindowVisible(window) || !::GetClassNameW(window, name, 32) || lstrcmpW(name, L"#32770"))
                return true;
            std::string text;
            for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                text += Narrow(TextOf(child)) + " ";
            Fail("a message box came up: " + text);
        });
    }

    PROCESS_INFORMATION process_{};
    unsigned long unixPid_ = 0;
    double clicked_ = 0;
    double cpuAtClick_ = 0;
    HWND main_ = nullptr;
    HWND button_ = nullptr;
    HWND status_ = nullptr;
    HWND log_ = nullptr;
};

double PerFile(double seconds, int files) {
    return 1000.0 * seconds / files;
}

void Batch(const Bench& bench) {
    const std::string converter = bench.Converter();
    const std::string loop = bench.ScriptLoop(converter, bench.files, "script-loop.bat");
    const std::string bare = bench.BareLoop(converter, "bare-loop.bat");
    WriteSettings("", 1, bench.Entry());
    Quillmere program(bench.program);
    const std::string last = bench.Output(bench.files.back());
    program.Press(last, bench.count);  // warms the caches for every side

    const auto checked = [&](const char* side, double wall) {
        for (const std::string& pdf : bench.files)
            if (!Exists(bench.Output(pdf))) Fail(std::string(side) + " did not convert " + pdf);
        bench.RemoveOutputs();
        return wall;
    };
    Measure script, bareLoop, press;
    std::vector<double> shares;
    bench.RemoveOutputs();
    for (int round = 0; round < kRounds; ++round) {
        const auto quillmere = [&] {
            const Measure now = program.Press(last, bench.count);
            checked("Quillmere", now.wall);
            KeepBest(press, now);
            shares.push_back(100.0 * now.cpu / now.wall);
        };
        if (round % 2) quillmere();
        KeepBest(script, {checked("the script loop", bench.RunBat(loop)), 0});
        KeepBest(bareLoop, {checked("the bare loop", bench.RunBat(bare)), 0});
        if (round % 2 == 0) quillmere();
    }
    std::printf(
        "1. %d PDFs of two pages, one conversion at a time, pdftohtml.exe (best of %d paired rounds)\n",
        bench.count, kRounds);
    std::printf("   script per PDF, cmd loop (baseline)   %7.3f s  %6.1f ms per file   1.000\n", script.wall,
                PerFile(script.wall, bench.count));
    std::printf("   bare converter loop in one cmd        %7.3f s  %6.1f ms per file   %5.3f\n",
                bareLoop.wall, PerFile(bareLoop.wall, bench.count), bareLoop.wall / script.wall);
    std::printf("   Quillmere, click to \"Fertig\"          %7.3f s  %6.1f ms per file   %5.3f\n", press.wall,
                PerFile(press.wall, bench.count), press.wall / script.wall);
    std::printf(
        "   Quillmere's own CPU / batch wall      %6.2f %%  (median of the rounds %.2f %%; %.3f s CPU)\n",
        100.0 * press.cpu / press.wall, Median(shares), press.cpu);
    std::fflush(stdout);
}

void Idle(const Bench& bench) {
    const std::string converter = bench.standIns + "bench_idle.exe";
    const std::string loop = bench.ScriptLoop(converter, bench.files, "idle-script-loop.bat");
    const std::string bare = bench.BareLoop(converter, "idle-bare-loop.bat");
    WriteSettings(converter, 1, bench.Entry());
    Quillmere program(bench.program);
    program.Press("", bench.count);
    Measure script, bareLoop, press;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) KeepBest(press, program.Press("", bench.count));
        KeepBest(script, {bench.RunBat(loop), 0});
        KeepBest(bareLoop, {bench.RunBat(bare), 0});
        if (round % 2 == 0) KeepBest(press, program.Press("", bench.count));
    }
    std::printf("2. a converter that does nothing, %d files (best of %d paired rounds)\n", bench.count,
                kRounds);
    std::printf("   bare loop in one cmd                  %7.3f s  %6.2f ms per file\n", bareLoop.wall,
                PerFile(bareLoop.wall, bench.count));
    std::printf("   script per file, cmd loop (baseline)  %7.3f s  %6.2f ms per file\n", script.wall,
                PerFile(script.wall, bench.count));
    std::printf("   Quillmere                             %7.3f s  %6.2f ms per file   %5.3f\n", press.wall,
                PerFile(press.wall, bench.count), press.wall / script.wall);
    std::printf(
        "   Quillmere's own cost per file         %+7.2f ms more than the script loop, %.2f ms own CPU\n",
        PerFile(press.wall - script.wall, bench.count), PerFile(press.cpu, bench.count));
    std::fflush(stdout);
}

void Jobs(const Bench& bench) {
    // Files of their own: the stand-in only waits, and a short list keeps the part short.
    const std::string folder = bench.work + "jobs\\";
    fs::create_directories(fs::path(Wide(folder)));
    std::vector<std::string> files;
    for (int i = 0; i < kJobsFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "w%03d.pdf", i);
        files.push_back(folder + name);
        WriteFile(files.back(), "%PDF-1.4\n");
    }
    const std::string converter = bench.standIns + "bench_waiting.exe";
    std::vector<std::string> commands;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string script = bench.scripts + "job" + std::to_string(i) + ".bat";
        WriteFile(script, bench.ScriptFor(converter, files[i]));
        commands.push_back(ScriptCommand(script));
    }
    // Keeps kJobs scripts going until every one has run.
    const auto launcher = [&] {
        const double t0 = Now();
        std::vector<HANDLE> running;
        std::size_t next = 0;
        while (next < commands.size() || !running.empty()) {
            while (running.size() < kJobs && next < commands.size())
                running.push_back(Start(commands[next++], folder));
            const DWORD ended =
                ::WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(), FALSE, INFINITE);
            ::CloseHandle(running[ended - WAIT_OBJECT_0]);
            running.erase(running.begin() + (ended - WAIT_OBJECT_0));
        }
        return Measure{Now() - t0, 0};
    };
    WriteSettings(converter, kJobs, folder + "*.pdf");
    Quillmere program(bench.program);
    Measure launched, press;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) KeepBest(press, program.Press("", kJobsFiles));
        KeepBest(launched, launcher());
        if (round % 2 == 0) KeepBest(press, program.Press("", kJobsFiles));
    }
    const double ideal = static_cast<double>((kJobsFiles + kJobs - 1) / kJobs);
    std::printf("3. a converter that waits 1 s, %d files, %d at once (best of %d paired rounds)\n",
                kJobsFiles, kJobs, kRounds);
    std::printf("   waiting alone                         %7.3f s\n", ideal);
    std::printf("   launcher keeping %d scripts going      %7.3f s   1.000 (baseline)\n", kJobs,
                launched.wall);
    std::printf(
        "   Quillmere, %d conversions at once      %7.3f s   %5.3f   own CPU %.2f %% of the wall time\n",
        kJobs, press.wall, press.wall / launched.wall, 100.0 * press.cpu / press.wall);
    std::fflush(stdout);
}

// Ends every process of that executable name (a stand-in's runs), as one ends a hung converter.
void EndProcessesNamed(const wchar_t* name) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name) != 0) continue;
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
            ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
    }
    ::CloseHandle(snapshot);
}

void LongLog(const Bench& bench) {
    // Empty files of their own: the stand-in reads nothing, and a short list keeps the part short.
    const std::string folder = bench.work + "log\\";
    fs::create_directories(fs::path(Wide(folder)));
    std::vector<std::string> files;
    for (int i = 0; i < kLogFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "l%03d.pdf", i);
        files.push_back(folder + name);
        WriteFile(files.back(), "%PDF-1.4\n");
    }
    // One stand-in for every batch of the part: it talks only in the run that finds "lines.txt".
    const std::string converter = bench.standIns + "bench_talker.exe";
    const std::string control = bench.standIns + "lines.txt";
    ::DeleteFileW(Wide(control).c_str());
    const std::string loop = bench.ScriptLoop(converter, files, "talker-script-loop.bat");
    WriteSettings(converter, 1, folder + "*.pdf");
    Quillmere program(bench.program);
    program.Press("", kLogFiles);
    // Paired with the script loop, whose cost shows how far the machine itself drifted meanwhile.
    // The least own CPU of the rounds too: the verdict's figure, which the machine's drift moves least.
    const auto rounds = [&](Measure& script, Measure& press, double& leastCpu) {
        const auto pressed = [&] {
            const Measure now = program.Press("", kLogFiles);
            KeepBest(press, now);
            if (leastCpu == 0 || now.cpu < leastCpu) leastCpu = now.cpu;
        };
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2) pressed();
            KeepBest(script, {bench.RunBat(loop), 0});
            if (round % 2 == 0) pressed();
        }
    };
    Measure scriptShort, pressShort, scriptLong, pressLong;
    double leastShort = 0, leastLong = 0;
    rounds(scriptShort, pressShort, leastShort);
    const int shortLines = program.LogLines();

    // The talking run, its log watched; a run still talking after kTalkSeconds is ended, as a user would
    // end a converter that hangs, and the rest of the part goes on with the log as long as it got.
    WriteFile(control, std::to_string(kLongLog));
    program.Click();
    std::string status;
    std::vector<std::pair<double, int>> samples;
    for (double next = 10;; next += 10) {
        status = program.WaitForEnd("", next);
        if (!status.empty()) break;
        samples.emplace_back(program.SinceClick(), program.LogLines());
        if (next >= kTalkSeconds) break;
    }
    const bool ended = status.empty();
    if (ended) {
        EndProcessesNamed(L"bench_talker.exe");
        status = program.WaitForEnd("", kTalkSeconds + 300);
        if (status.empty()) Fail("no end of the press after its converter was ended");
    } else if (status != Quillmere::Converted(kLogFiles)) {
        Fail("the status bar reads \"" + status + "\"");
    }
    const Measure talk{program.SinceClick(), program.CpuSinceClick()};
    if (Exists(control)) Fail("the stand-in did not talk");
    const int longLines = program.LogLines();
    rounds(scriptLong, pressLong, leastLong);

    std::printf(
        "4. a long log: %d files per batch, a converter that prints nothing (best of %d paired rounds)\n",
        kLogFiles, kRounds);
    // The wall time drifts with the machine's other work; the program's own CPU per file does not.
    const auto line = [&](int lines, const Measure& press, const Measure& script) {
        std::printf(
            "   log of %6d lines: Quillmere %7.2f ms per file, script loop %6.2f ms, %+7.2f ms more;"
            " own CPU %6.2f ms per file\n",
            lines, PerFile(press.wall, kLogFiles), PerFile(script.wall, kLogFiles),
            PerFile(press.wall - script.wall, kLogFiles), PerFile(press.cpu, kLogFiles));
    };
    line(shortLines, pressShort, scriptShort);
    std::printf("   a batch whose first run prints %d lines:\n", kLongLog);
    int linesBefore = shortLines;
    double timeBefore = 0;
    for (const auto& [when, lines] : samples) {
        std::printf("     after %5.1f s the log holds %6d lines (%5.0f lines/s meanwhile)\n", when, lines,
                    (lines - linesBefore) / (when - timeBefore));
        linesBefore = lines;
        timeBefore = when;
    }
    if (ended)
        std::printf(
            "     NOT DONE after %.0f s: its converter was ended; the press ended %.1f s after the click"
            " (\"%s\")\n",
            kTalkSeconds, talk.wall, status.c_str());
    else
        std::printf("     done in %.3f s\n", talk.wall);
    std::printf("     the program's CPU meanwhile %.1f s (%.0f %% of the wall time)\n", talk.cpu,
                100.0 * talk.cpu / talk.wall);
    line(longLines, pressLong, scriptLong);
    const double cpuGrowth = leastLong / leastShort;
    const double extraGrowth = (pressLong.wall - scriptLong.wall) / (pressShort.wall - scriptShort.wall);
    std::printf(
        "   long log / short log: least own CPU per file %.3f, time per file beyond the script loop %.3f"
        " -> %s\n",
        cpuGrowth, extraGrowth,
        cpuGrowth > 1.10 ? "the cost per file GROWS with the log's length"
                         : "the cost per file does not grow with the log's length");
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_windows QUILLMERE.EXE [all|batch|idle|jobs|log] [N]\n");
        return 2;
    }
    const std::string part = argc > 2 ? Narrow(argv[2]) : "all";
    const int count = argc > 3 ? std::stoi(Narrow(argv[3])) : 60;
    if (count < 1 || count > 999) Fail("N from 1 to 999");

    Bench bench;
    bench.program = Narrow(argv[1]);
    if (!Exists(bench.program)) Fail("no " + bench.program);
    bench.toolFolder = FolderOf(bench.program);
    bench.standIns = OwnFolder();
    bench.count = count;
    wchar_t temp[MAX_PATH + 1];
    bench.work = Narrow({temp, ::GetTempPathW(MAX_PATH + 1, temp)}) + "qm-bench-" +
                 std::to_string(::GetCurrentProcessId()) + "\\";
    bench.pdfs = bench.work + "pdfs\\";
    bench.scripts = bench.work + "scripts\\";
    fs::create_directories(fs::path(Wide(bench.pdfs)));
    fs::create_directories(fs::path(Wide(bench.scripts)));
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "doc%03d.pdf", i);
        bench.files.push_back(bench.pdfs + name);
        qm::e2e::WritePdf(bench.files.back(), {"Seite " + std::to_string(i), "Zweite Seite"});
    }
    SYSTEM_INFO system;
    ::GetNativeSystemInfo(&system);
    std::printf("Quillmere under Wine %s, %lu cores: %s\n", UnderWine() ? WineVersion() : "(none)",
                static_cast<unsigned long>(system.dwNumberOfProcessors), bench.program.c_str());
    std::fflush(stdout);

    const double t0 = Now();
    if (part == "all" || part == "batch") Batch(bench);
    if (part == "all" || part == "idle") Idle(bench);
    if (part == "all" || part == "jobs") Jobs(bench);
    if (part == "all" || part == "log") LongLog(bench);
    std::printf("(conversion parts took %.0f s)\n", Now() - t0);
    RemoveSettings();
    std::error_code ignored;
    fs::remove_all(fs::path(Wide(bench.work)), ignored);
    return 0;
}
