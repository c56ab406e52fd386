// The wait dialog: its looks, its one-second timer, and that only its own tick hides it.

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "layout_support.h"
#include "ui/wait_dialog.h"
#include "widgets/gradient_bar.h"

// Drives a wait window from a flag that the fixture owns: every case gets a fresh main window and
// a fresh dialog whose callback reads `ready`, so setting the flag between ticks plays the awaited
// work coming to its end. Several cases call ReadyCheckTick() by hand, which gives exact bar
// positions without sitting out the one-second timer, while one lets the real timer fire. A tick
// moves the bar by two and hides the dialog once the callback answers true; showing it again
// resets the bar.
class TestFrmTerminate : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(100, 100, 662, 460);
        mainWindow->show();
        ready = false;
        // The callback captures `this` and reads `ready` anew at each call, so a case may change
        // the flag after the dialog is built.
        dialog = std::make_unique<WaitWindow>(mainWindow.get(), [this] { return ready; });
    }
    void cleanup() {
        // The dialog goes first, since it was built on the main window and must not outlive it.
        dialog.reset();
        mainWindow.reset();
    }

    void layout_data() { qm::testing::AddLayoutRows(qm::LayoutOf(qm::FormId::waitWindow)); }
    void layout() { qm::testing::CompareWithLayoutRow(dialog.get()); }

    void looksAsLaidOut() {
        QCOMPARE(dialog->objectName(), QString("waitWindow"));
        QCOMPARE(dialog->windowTitle(), QString("Bitte warten..."));
        auto* label = dialog->findChild<QLabel*>("waitLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Beende laufende Prozesse. Das kann einige Zeit dauern...."));
        QVERIFY(label->font().bold());
        auto* bar = dialog->findChild<qm::GradientBar*>("waitProgress");
        QVERIFY(bar);
        // y grows downwards, so this says that the bar lies wholly above the label.
        QVERIFY(bar->geometry().bottom() < label->geometry().top());
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->barStart(), QColor(0, 128, 0));
        QCOMPARE(bar->barEnd(), QColor(255, 255, 0));
        QCOMPARE(dialog->size(), QSize(382, 85));
        QCOMPARE(dialog->palette().color(QPalette::Window), QColor(225, 229, 237));
        auto* timer = dialog->findChild<QTimer*>("readyCheckTimer");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
        QVERIFY(!dialog->isVisible());
    }

    void hasNoTitleBarButtonsStaysOnTopAndIsModeless() {
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        dialog->show();
        QVERIFY(!dialog->isModal());
        QVERIFY(mainWindow->isEnabled());
    }

    void showingCentresOnTheMainWindowAndStartsTheBarAtZero() {
        // Moved after the dialog was built: only centring done at show time can match.
        mainWindow->move(300, 200);
        // A position other than zero, so that the zero after show() proves a reset.
        dialog->waitProgress->setPosition(40);
        dialog->show();
        QCOMPARE(dialog->frameGeometry().center(), mainWindow->frameGeometry().center());
        QCOMPARE(dialog->waitProgress->position(), 0);
        QVERIFY(dialog->readyCheckTimer->isActive());
    }

    void tickAddsTwoWhileTheProcessIsWaitedFor() {
        dialog->show();
        dialog->ReadyCheckTick();
        dialog->ReadyCheckTick();
        QCOMPARE(dialog->waitProgress->position(), 4);
        QVERIFY(dialog->isVisible());
    }

    void barStaysAtHundredAfterFiftyTicks() {
        dialog->show();
        // Sixty ticks of two would make 120; the bar has to stop at 100 and the dialog stay up.
        for (int i = 0; i < 60; ++i) dialog->ReadyCheckTick();
        QCOMPARE(dialog->waitProgress->position(), 100);
        QVERIFY(dialog->isVisible());
    }

    void tickHidesOnceReadyAndStopsTheTimer() {
        dialog->show();
        dialog->ReadyCheckTick();
        ready = true;
        dialog->ReadyCheckTick();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->readyCheckTimer->isActive());
        // The tick that finds the work ready still advances the bar: 0 + 2 + 2 = 4.
        QCOMPARE(dialog->waitProgress->position(), 4);
        dialog->show();
        QCOMPARE(dialog->waitProgress->position(), 0);
    }

    void shownWhileReadyHidesAtItsFirstTick() {
        ready = true;
        dialog->show();
        QVERIFY(dialog->isVisible());
        // Runs the event loop until the real timer has ticked once.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->waitProgress->position(), 2);
    }

    void escapeAndCloseDoNotCloseIt() {
        dialog->show();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // close() returns false when the widget refuses its close event.
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
    }

    void shownThroughTheWaitDialogRole() {
        qm::WaitDialog& role = *dialog;
        role.show();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->readyCheckTimer->isActive());
    }

  private:
    // Declared before `dialog`, so the dialog is destroyed first here too.
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<WaitWindow> dialog;
    bool ready = false;
};

QTEST_MAIN(TestFrmTerminate)
#include "wait_dialog_test.moc"
