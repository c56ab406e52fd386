#pragma once
// The program's start-up: the dialog font, the pictures, the icon, the settings stores and the five
// windows, then the event loop. Every failure on the way is shown in the default error report; the
// program goes on where it can and ends with status 1 where it cannot. Nothing aborts.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace qm {
class KeyStore;
class SecretStore;
}  // namespace qm

// Where the start-up takes what it needs; tests put failures in.
struct StartupSources {
    std::function<std::string()> executablePath;  // the program's own file; throws when it cannot be found
    std::function<bool()> registerFonts;          // false: the dialog font is missing
    QStringList pictures;                         // the pictures the windows show
    std::function<std::shared_ptr<qm::KeyStore>()> settings;
    std::function<std::shared_ptr<qm::SecretStore>()> secrets;

    // The program's own: /proc/self/exe, fonts-wine, the compiled-in pictures, the user's settings file
    // and keyring.
    static StartupSources Program();
};

// Qt's own German texts (context menus, the file picker), whatever the user's locale: the program speaks
// German throughout. A missing translation file is no error; those texts then stay English. Needs the
// application object.
void LoadQtTranslations();

// Needs the application object. Returns the program's exit status.
int RunProgram(const StartupSources& sources);
