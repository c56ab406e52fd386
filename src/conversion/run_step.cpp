#include "conversion/run_step.h"

#include <algorithm>

#include "conversion/cancel.h"
#include "conversion/script_encoding.h"
#include "platform/command_interpreter.h"
#include "platform/files.h"
#include "platform/runtime_folder.h"
#include "platform/text.h"

namespace qm {

WindowsFamily HostWindowsFamily() {
    return WindowsFamily::NT;
}

std::string ScriptText(const Profile& profile, const ConversionState& state) {
    std::string text;
    for (const std::string& line : {std::string(profile.scriptFirstLine), state.PathLine, state.GsLibLine,
                                    state.OptionString + " " + state.FileArgs}) {
        text += line;
        text += profile.lineEnd;
    }
    return text;
}

std::string ScriptPath(const Profile& profile, std::string_view folder, std::size_t slot) {
    std::string path(folder);
    if (!path.empty() && IsSeparator(profile, path.back())) path.pop_back();
    path += profile.separator;
    std::string_view name = profile.scriptFileName;
    if (slot == 0) {
        path += name;
    } else {
        const std::size_t dot = name.rfind('.');
        path += name.substr(0, dot);
        path += '-';
        path += std::to_string(slot + 1);
        path += name.substr(dot);
    }
    return path;
}

std::string InterpreterPath(const Profile& profile, const std::optional<std::string>& comspec) {
    if (comspec && !comspec->empty()) return *comspec;
    return std::string(profile.defaultInterpreter);
}

std::string WindowsCommandLine(WindowsFamily family, std::string_view interpreter,
                               std::string_view scriptPath) {
    // The command line is read by the process start and by cmd, not by a batch script: a % stays single.
    const Profile& windows = WindowsProfile();
    std::string line = Enclosed(interpreter);
    if (family == WindowsFamily::Windows9x)
        return line + std::string(windows.interpreterSwitch9x) + Enclosed(scriptPath);
    // /s takes off the outer quotes, leaving the quoted path as the command.
    line += windows.interpreterSwitch;
    line += Enclosed(Enclosed(scriptPath));
    return line;
}

std::vector<std::string> PosixCommandLine(std::string_view interpreter, std::string_view scriptPath) {
    return {std::string(interpreter), std::string(scriptPath)};
}

void ApplyFamilySettings(ConversionProcess& process, WindowsFamily family) {
    if (family == WindowsFamily::Windows9x) return;
    process.ConsoleOptions.insert(coRedirect);
    process.StartupInfo.ShowWindow = swHide;
    process.StartupInfo.DefaultWindowState = false;
}

// One process component with the script of its runs.
struct ScriptRunStep::Slot {
    std::size_t index = 0;
    ConversionProcess* process = nullptr;
    std::unique_ptr<ConversionProcess> owned;  // beside the window's own
    bool busy = false;
    std::string script;
    std::string output;  // what the run going writes
};

ScriptRunStep::ScriptRunStep(ConversionProcess& process, UiThread& ui, ConvertButtons& buttons,
                             const Profile& profile, FolderSource folder, VariableReader readVariable,
                             WindowsFamily family, JobCount jobs)
    : ui_(ui),
      buttons_(buttons),
      profile_(profile),
      folder_(std::move(folder)),
      readVariable_(std::move(readVariable)),
      family_(family),
      jobs_(std::move(jobs)) {
    auto first = std::make_unique<Slot>();
    first->process = &process;
    slots_.push_back(std::move(first));
}

ScriptRunStep::~ScriptRunStep() = default;

namespace {

// Made at the first conversion, removed when the program or the session ends.
std::optional<OwnRuntimeFolder>& ProgramScriptFolder() {
    static std::optional<OwnRuntimeFolder> folder;
    return folder;
}

}  // namespace

ScriptRunStep::FolderSource ScriptRunStep::DefaultFolderSource() {
    return [] {
        std::optional<OwnRuntimeFolder>& folder = ProgramScriptFolder();
        if (!folder) folder.emplace();
        return folder->path();
    };
}

void RemoveProgramScriptFolder() {
    ProgramScriptFolder().reset();
}

ScriptRunStep::VariableReader ScriptRunStep::DefaultVariableReader() {
    return [](const std::string& name) { return EnvironmentVariable(name); };
}

std::vector<ConversionProcess*> ScriptRunStep::Processes() const {
    std::vector<ConversionProcess*> processes;
    for (const auto& slot : slots_) processes.push_back(slot->process);
    return processes;
}

bool ScriptRunStep::AllReady() const {
    return qm::AllReady(Processes());
}

int ScriptRunStep::WaitForFreeRun() {
    const int jobs = std::clamp(jobs_ ? jobs_() : 1, 1, 64);
    // A run's end arrives as an event; between events the thread sleeps.
    ui_.processEventsUntil([this, jobs] { return active_ < jobs; });
    return jobs;
}

void ScriptRunStep::WaitForOutput(const std::string& output) {
    ui_.processEventsUntil([this, &output] {
        return std::none_of(slots_.begin(), slots_.end(),
                            [&output](const auto& slot) { return slot->busy && slot->output == output; });
    });
}

void ScriptRunStep::Finish() {
    // Also until the buttons have turned back: the press returns with them as a run's end leaves them.
    ui_.processEventsUntil([this] { return active_ == 0 && !restoreDue_; });
}

ScriptRunStep::Slot& ScriptRunStep::FreeSlot() {
    for (auto& slot : slots_) {
        if (!slot->busy && slot->process->State() == ProcessState::ready) return *slot;
    }
    auto slot = std::make_unique<Slot>();
    slot->index = slots_.size();
    slot->owned = std::make_unique<ConversionProcess>(ui_);
    slot->process = slot->owned.get();
    slots_.push_back(std::move(slot));
    return *slots_.back();
}

void ScriptRunStep::Run(const ConversionState& state, FileRun run) {
    Slot& slot = FreeSlot();
    buttons_.setConvertEnabled(false);
    buttons_.setCancelCaptionRed(true);
    slot.busy = true;
    slot.output = run.output;
    ++active_;
    const std::shared_ptr<FileLog> lines = run.lines;
    try {
        slot.script = ScriptPath(profile_, folder_(), slot.index);
        const EncodedScript script =
            EncodeScript(profile_, ScriptText(profile_, state), ScriptCodePageCharacter);
        WritePrivateFile(slot.script, script.bytes);
        ConversionProcess& process = *slot.process;
        // The Convert action fills the window's own component's environment; every run gets the same.
        if (slot.owned) process.Environment = slots_.front()->process->Environment;
        process.AddedEnvironment = script.variables;
        std::string interpreter = InterpreterPath(profile_, readVariable_("COMSPEC"));
        if (interpreter.empty()) interpreter = SystemCommandInterpreter();
        process.CommandLine =
            profile_.kind == ProfileKind::Windows
                ? std::vector<std::string>{WindowsCommandLine(family_, interpreter, slot.script)}
                : PosixCommandLine(interpreter, slot.script);
        process.CurrentDirectory = state.RunFolder;
        if (process.CurrentDirectory.empty() && profile_.kind == ProfileKind::Windows)
            process.CurrentDirectory = state.ConverterFolder;
        ApplyFamilySettings(process, family_);
        process.SetWaitForTerminate(true);
        process.OnLine = [lines](ConversionProcess&, const std::string& S) {
            ConversionOutputLine(*lines, S);
        };
        process.OnTerminate = [this, &slot, lines, ended = std::move(run.ended)](ConversionProcess& sender,
                                                                                 int ExitCode) {
            // The clean-up follows the end banner, however the handler is left.
            struct CleanUp {
                ScriptRunStep& step;
                Slot& slot;
                ~CleanUp() { step.EndRun(slot, false); }
            } cleanUp{*this, slot};
            ConversionEnded(*lines, buttons_);
            lines->flush();
            if (ended) ended(sender.EndedOnCloseRequest() ? std::nullopt : std::optional<int>(ExitCode));
        };
        process.Run();
    } catch (...) {
        EndRun(slot, true);
        // The file's path and warnings stand in the log before the failure is reported.
        lines->flush();
        throw;
    }
}

void ScriptRunStep::EndRun(Slot& slot, bool restoreNow) {
    if (!slot.busy) return;
    slot.busy = false;
    slot.output.clear();
    --active_;
    if (active_ == 0) {
        // Between two runs of a press the buttons would turn back and at once again, repainted for
        // nothing the user could see: they turn back once the window handles its events with no run going.
        if (restoreNow) {
            RestoreButtons();
        } else if (!restoreDue_) {
            restoreDue_ = true;
            ui_.post([self = std::weak_ptr<ScriptRunStep*>(self_)] {
                if (const auto step = self.lock()) {
                    (*step)->restoreDue_ = false;
                    if ((*step)->active_ == 0) (*step)->RestoreButtons();
                }
            });
        }
    }
    // A script that cannot be removed is replaced by the next run of its slot: the result is ignored.
    if (!slot.script.empty()) (void)RemoveFile(slot.script);
    slot.script.clear();
}

void ScriptRunStep::RestoreButtons() {
    buttons_.setConvertEnabled(true);
    buttons_.setCancelCaptionRed(false);
}

void ConversionOutputLine(Log& log, const std::string& S) {
    log.append(S);
}

void ConversionEnded(Log& log, ConvertButtons& buttons) {
    buttons.setCancelEnabled(true);
    AppendEndBanner(log);
}

void AppendEndBanner(Log& log) {
    log.append(kBannerRule);
    log.append(kEndBannerText);
    log.append(kBannerRule);
}

}  // namespace qm
