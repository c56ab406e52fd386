// The user-interface thread of the windows: tasks posted from other threads run on the GUI thread in
// order, and a wait wakes as soon as a task has made its condition true, whichever event dispatcher Qt runs
// (this program also runs with QT_NO_GLIB=1, Qt's own dispatcher).

#include <QApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "ui/ui_thread.h"

namespace {

// Waits as the program does; a watchdog turns a missed wake-up into a failure instead of a hang. True when
// the wait ended by itself.
bool WaitWoke(QtUiThread& ui, const std::function<bool()>& done) {
    std::atomic<bool> finished{false};
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 3000 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (finished) return;
        rescued = true;
        ui.post([] {});
    });
    ui.processEventsUntil([&] { return done() || rescued; });
    finished = true;
    watchdog.join();
    return !rescued;
}

}  // namespace

class QtUiThreadTest : public QObject {
    Q_OBJECT

  private slots:
    void postedTasksRunInOrderOnTheGuiThread();
    void waitWakesOnTheTaskThatEndsIt();
};

void QtUiThreadTest::postedTasksRunInOrderOnTheGuiThread() {
    QtUiThread ui;
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            ui.post([&order, i] {
                QCOMPARE(QThread::currentThread(), qApp->thread());
                order.push_back(i);
            });
    });
    QVERIFY(WaitWoke(ui, [&] { return order.size() == 100; }));
    poster.join();
    for (int i = 0; i < 100; ++i) QCOMPARE(order[static_cast<std::size_t>(i)], i);
}

// No timer and no other event comes: only the task can end the wait. Qt's own dispatcher runs posted
// tasks at the start of processEvents and then sleeps in poll, so the task must wake it itself.
void QtUiThreadTest::waitWakesOnTheTaskThatEndsIt() {
    QtUiThread ui;
    for (int round = 0; round < 20; ++round) {
        bool done = false;
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 == 0 ? 0 : 20));
            ui.post([&] { done = true; });
        });
        const bool woke = WaitWoke(ui, [&] { return done; });
        poster.join();
        QVERIFY2(woke, "the wait slept on after the task that ended it had run");
    }
}

QTEST_MAIN(QtUiThreadTest)
#include "ui_thread_test.moc"
