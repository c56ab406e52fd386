#include "platform/queue_ui_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/process.h"

namespace qm {
namespace {

// A handler may end watches, its own and others whose descriptors were readable in the same round: an
// ended watch never runs again, not even for the round in which it was ready.
TEST(QueueUiThreadWatch, AHandlerEndsWatchesThatWereReadyInTheSameRound) {
    QueueUiThread ui;
    Pipe first = MakePipe(), second = MakePipe();
    std::string seen;
    std::unique_ptr<ReadableWatch> a, b;
    auto ending = [&](char name) {
        return [&, name] {
            seen += name;
            a.reset();
            b.reset();
        };
    };
    a = ui.watchReadable(first.read.get(), ending('a'));
    b = ui.watchReadable(second.read.get(), ending('b'));
    ASSERT_EQ(::write(first.write.get(), "x", 1), 1);
    ASSERT_EQ(::write(second.write.get(), "x", 1), 1);
    EXPECT_EQ(ui.processPending(), 1);
    EXPECT_EQ(ui.processPending(), 0);
    EXPECT_EQ(seen.size(), 1u);
}

// The wait sleeps in poll while descriptors are watched; a task posted by another thread wakes it, and a
// descriptor that becomes readable runs its handler.
TEST(QueueUiThreadWatch, TasksAndDescriptorsBothEndTheSleep) {
    QueueUiThread ui;
    Pipe pipe = MakePipe();
    int reads = 0;
    auto watch = ui.watchReadable(pipe.read.get(), [&] {
        char c;
        if (::read(pipe.read.get(), &c, 1) == 1) ++reads;
    });
    bool posted = false;
    std::thread poster([&] { ui.post([&] { posted = true; }); });
    ui.processEventsUntil([&] { return posted; });
    poster.join();
    std::thread writer([&] { (void)!::write(pipe.write.get(), "x", 1); });
    ui.processEventsUntil([&] { return reads == 1; });
    writer.join();
    EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace qm
