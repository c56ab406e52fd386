/*
 * Builds the program from the given sources and runs it to its exit code. The tool folder is
 * worked out first, then the task queue and the forms are made, and the message loop runs until a
 * quit message. Standard exceptions end in a message box and status 1.
 */
#include "win32/startup.h"

#include <exception>

#include "conversion/profile.h"
#include "platform/files.h"
#include "settings/key_store.h"
#include "settings/secret_store.h"
#include "win32/controls.h"
#include "win32/dialogs.h"
#include "win32/forms.h"
#include "win32/ui_thread.h"

StartupSources StartupSources::Program() {
    StartupSources sources;
    sources.executablePath = [] { return qm::OwnExecutablePath(); };
    sources.settings = [] { return qm::UserSettingsStore(); };
    sources.secrets = [] { return qm::UserSecretStore(); };
    return sources;
}

int RunProgram(const StartupSources& sources) {
    // A failure that leaves no way to go on: reported, then the program ends with status 1.
    auto fatal = [](const std::string& what) {
        qm::ShowErrorMessage(nullptr, "Quillmere kann nicht starten.\n" + what);
        return 1;
    };
    try {
        std::string toolFolder;
        // Caught apart from the rest so that the message can say it was the folder that failed.
        try {
            toolFolder = qm::ToolFolder(qm::HostProfile(), sources.executablePath());
        } catch (const std::exception& e) {
            return fatal(std::string("Der Ordner des Programms ist nicht zu finden: ") + e.what());
        }
        qm::Win32UiThread ui;
        Forms forms(ui, sources.settings(), sources.secrets(), toolFolder);
        forms.ShowMainWindow();
        const int code = qm::RunMessageLoop();
        // Still queued tasks are dropped while the forms exist: `forms` is declared after `ui` and
        // so destroyed before it.
        ui.shutdown();
        return code;
    } catch (const std::exception& e) {
        return fatal(e.what());
    } catch (...) {
        return fatal("Unbekannter Fehler");
    }
}
