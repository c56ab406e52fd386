#include "conversion/run_step.h"

#include <unistd.h>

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

std::string ScriptPath(const Profile& profile, std::string_view folder) {
    std::string path(folder);
    if (!path.empty() && IsSeparator(profile, path.back())) path.pop_back();
    path += profile.separator;
    path += profile.scriptFileName;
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
    line += family == WindowsFamily::Windows9x ? windows.interpreterSwitch9x : windows.interpreterSwitch;
    line += Enclosed(scriptPath);
    return line;
}

std::vector<std::string> PosixCommandLine(std::string_view interpreter, std::string_view scriptPath) {
    return {std::string(interpreter), std::string(scriptPath)};
}

void ApplyFamilySettings(TJvCreateProcess& process, WindowsFamily family) {
    if (family == WindowsFamily::Windows9x) return;
    process.ConsoleOptions.insert(coRedirect);
    process.StartupInfo.ShowWindow = swHide;
    process.StartupInfo.DefaultWindowState = false;
}

ScriptRunStep::ScriptRunStep(TJvCreateProcess& process, UiThread& ui, ConvertButtons& buttons,
                             const Profile& profile, FolderSource folder, VariableReader readVariable,
                             WindowsFamily family)
    : process_(process),
      ui_(ui),
      buttons_(buttons),
      profile_(profile),
      folder_(std::move(folder)),
      readVariable_(std::move(readVariable)),
      family_(family) {}

ScriptRunStep::FolderSource ScriptRunStep::DefaultFolderSource() {
    return [] { return PrivateRuntimeFolder(); };
}

ScriptRunStep::VariableReader ScriptRunStep::DefaultVariableReader() {
    return [](const std::string& name) { return EnvironmentVariable(name); };
}

void ScriptRunStep::Run(const ConversionState& state) {
    buttons_.setConvertEnabled(false);
    buttons_.setCancelCaptionRed(true);
    std::string scriptPath;
    try {
        scriptPath = ScriptPath(profile_, folder_());
        WriteAllAndClose(CreatePrivateFile(scriptPath), ScriptText(profile_, state), scriptPath);
        process_.CommandLine =
            PosixCommandLine(InterpreterPath(profile_, readVariable_("COMSPEC")), scriptPath);
        ApplyFamilySettings(process_, family_);
        process_.SetWaitForTerminate(true);
        process_.Run();
        // Everything that ends the wait (the run's end) arrives as an event; between events the thread
        // sleeps.
        ui_.processEventsUntil([this] { return process_.State() != TJvProcessState::waiting; });
    } catch (...) {
        CleanUp(scriptPath);
        throw;
    }
    CleanUp(scriptPath);
}

void ScriptRunStep::CleanUp(const std::string& scriptPath) {
    buttons_.setConvertEnabled(true);
    buttons_.setCancelCaptionRed(false);
    // A script that cannot be removed is replaced by the next run step: the result is ignored.
    if (!scriptPath.empty()) (void)::unlink(scriptPath.c_str());
}

void JvCreateProcess1Read(Log& log, const std::string& S, bool /*StartsOnNewLine*/) {
    log.append(S);
}

void JvCreateProcess1Terminate(Log& log, ConvertButtons& buttons, int /*ExitCode*/) {
    buttons.setCancelEnabled(true);
    AppendEndBanner(log);
}

void AppendEndBanner(Log& log) {
    log.append(kBannerRule);
    log.append(kEndBannerText);
    log.append(kBannerRule);
}

void ConnectProcessEvents(TJvCreateProcess& process, Log& log, ConvertButtons& buttons) {
    process.OnRead = [&log](TJvCreateProcess&, const std::string& S, bool StartsOnNewLine) {
        JvCreateProcess1Read(log, S, StartsOnNewLine);
    };
    process.OnTerminate = [&log, &buttons](TJvCreateProcess&, int ExitCode) {
        JvCreateProcess1Terminate(log, buttons, ExitCode);
    };
}

}  // namespace qm
