/*
 * Brings the program up step by step and then runs the event loop. StartupSources supplies
 * functions for the font, the program's path and the stores, and RunProgram calls them in turn, so
 * their failures arise inside its try block. A missing font or picture is reported and the start
 * goes on; an exception ends it with status 1.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>
#include <optional>

#include "conversion/profile.h"
#include "platform/files.h"
#include "settings/registry_file.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/ui_thread.h"
#include "widgets/dialogs.h"
#include "widgets/fonts.h"

// Outside any namespace, as the resource's registration function is a global one. The pictures live in
// the window library, which is linked statically: nothing else would pull them in.
static void LoadResources() {
    Q_INIT_RESOURCE(quillmere);
}

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

StartupSources StartupSources::Program() {
    StartupSources sources;
    sources.executablePath = [] { return qm::OwnExecutablePath(); };
    sources.registerFonts = [] { return qm::RegisterFonts(); };
    // The names become resource paths, "banner" for example ":/banner.png". RunProgram checks the
    // same paths for existence, so a picture added to the windows belongs in this list too.
    for (const char* name :
         {"banner", "overlay", "icon-16", "icon-24", "icon-32", "icon-48", "icon-64", "icon-128",
          "info-upright", "info-badge", "credits", "info-icon-16", "info-icon-32"})
        sources.pictures << QStringLiteral(":/%1.png").arg(QLatin1String(name));
    sources.settings = [] { return qm::UserSettingsFile(); };
    sources.secrets = [] { return qm::UserSecretStore(); };
    return sources;
}

void LoadQtTranslations() {
    // installTranslator does not take ownership, so the application object is made the parent and
    // keeps the translator alive as long as its texts are in use.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

int RunProgram(const StartupSources& sources) {
    // A failure that leaves no way to go on: reported, then the program ends with status 1.
    auto fatal = [](const QString& what) {
        qm::ShowError(nullptr, Text("Quillmere kann nicht starten.\n") + what);
        return 1;
    };
    try {
        // Has to come before the first use of a ":/" path: the picture check and the window icon
        // below both read from these resources.
        LoadResources();
        LoadQtTranslations();
        if (!sources.registerFonts()) {
            qm::ShowError(nullptr, Text("Die Schrift „%1“ wurde nicht gefunden (Paket fonts-wine). Quillmere "
                                        "zeigt seine Fenster in einer Ersatzschrift.")
                                       .arg(QLatin1String(qm::kDialogFontFamily)));
        }
        // Collected first, so that one box names all missing pictures instead of one box for each.
        QStringList missing;
        for (const QString& picture : sources.pictures) {
            if (!QFile::exists(picture)) missing << picture;
        }
        if (!missing.isEmpty()) {
            qm::ShowError(nullptr, Text("Diese Bilder fehlen und bleiben leer:\n") + missing.join('\n'));
        }
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64, 128}) icon.addFile(QStringLiteral(":/icon-%1.png").arg(size));
        qApp->setWindowIcon(icon);
        // Closing the main window ends the program, also while the wait dialog is on screen.
        qApp->setQuitOnLastWindowClosed(false);

        std::string toolFolder;
        // Caught here and not by the outer handler, so that the message can say that the program's
        // folder was the trouble.
        try {
            toolFolder = qm::ToolFolder(qm::HostProfile(), sources.executablePath());
        } catch (const std::exception& e) {
            return fatal(Text("Der Ordner des Programms ist nicht zu finden: ") +
                         QString::fromUtf8(e.what()));
        }

        // Declared before `forms`, which is given a reference to it, and therefore destroyed after
        // it.
        QtUiThread ui;
        Forms forms(ui, sources.settings(), sources.secrets(), toolFolder);
        forms.mainWindow.show();
        // The windows are destroyed after the loop has ended but while the application object
        // still exists, as the caller holds it. Saves made during their destruction rely on that.
        return QApplication::exec();
    } catch (const std::exception& e) {
        // The windows are already gone when this runs, because leaving the try block destroyed
        // them; the box therefore has no parent.
        return fatal(QString::fromUtf8(e.what()));
    } catch (...) {
        return fatal(Text("Unbekannter Fehler"));
    }
}
