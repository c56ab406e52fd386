// The program's start-up: every failure on the way is shown in the default error report; the program goes
// on where it can and ends with status 1 where it cannot, never with an abort.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/startup.h"
#include "widgets/dialogs.h"

namespace {

// Drives RunProgram from its sources to its exit status. Each test starts from the program's own
// sources with in-memory settings and secrets put in, so that nothing stored on the machine is
// read or changed, and the failure tests then replace single sources by failing ones.
// PreparedDialogs answers the message boxes and records their texts. Where the main window is
// expected, its closing is scheduled first, because RunProgram comes back only when the program
// has ended.
StartupSources Sources() {
    StartupSources sources = StartupSources::Program();
    sources.settings = [] { return std::make_shared<qm::MemoryKeyStore>(); };
    sources.secrets = [] { return std::make_shared<qm::MemorySecretStore>(); };
    return sources;
}

// Closes the main window once the event loop runs, as the user would.
void CloseMainWindowSoon(bool& shown) {
    // The timer waits for the event loop, so this has to be called before RunProgram. The flag is
    // captured by reference and must outlive the run; it stays false when no visible main window
    // is found.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("mainWindow") && window->isVisible()) {
                shown = true;
                window->close();
            }
        }
    });
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutItsOwnFolderTheProgramEndsWithStatusOne() {
        qm::PreparedDialogs boxes;
        boxes.answerOk();
        StartupSources sources = Sources();
        // The return type is spelled out because a body that only throws would be deduced as void.
        sources.executablePath = []() -> std::string {
            throw std::runtime_error("/proc/self/exe: No such file");
        };
        QCOMPARE(RunProgram(sources), 1);
        QCOMPARE(boxes.requests().size(), std::size_t{1});
        QVERIFY(boxes.requests()[0].text.startsWith(QStringLiteral("Quillmere kann nicht starten.")));
        QVERIFY(boxes.requests()[0].text.contains(QStringLiteral("/proc/self/exe: No such file")));
    }

    void missingFontAndPicturesAreReportedAndTheProgramGoesOn() {
        qm::PreparedDialogs boxes;
        // One answer for each expected report: the font's comes first, then the picture's.
        boxes.answerOk();
        boxes.answerOk();
        StartupSources sources = Sources();
        sources.registerFonts = [] { return false; };
        sources.pictures << QStringLiteral(":/fehlt.png");
        bool shown = false;
        CloseMainWindowSoon(shown);
        QCOMPARE(RunProgram(sources), 0);
        QVERIFY(shown);
        QCOMPARE(boxes.requests().size(), std::size_t{2});
        QVERIFY(boxes.requests()[0].text.contains(QStringLiteral("MS Sans Serif")));
        QVERIFY(boxes.requests()[1].text.contains(QStringLiteral(":/fehlt.png")));
    }

    void aStartWithEverythingInPlaceReportsNothing() {
        qm::PreparedDialogs boxes;
        bool shown = false;
        CloseMainWindowSoon(shown);
        QCOMPARE(RunProgram(Sources()), 0);
        QVERIFY(shown);
        QVERIFY(boxes.requests().empty());
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
