// The press's progress on the screen: the first file at once, then the latest at each tick of the timer,
// and nothing left over once the press has ended.

#include "window_logic/progress_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using Lines = std::vector<std::string>;

struct Screen : ProgressBar, StatusLine, Timer {
    Lines shown;  // "bar N" and "status TEXT", in order
    bool running = false;
    int position() const override { return 0; }
    void setPosition(int position) override { shown.push_back("bar " + std::to_string(position)); }
    void setText(const std::string& text) override { shown.push_back("status " + text); }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool active() const override { return running; }
};

TEST(ProgressDisplay, FirstAtOnceThenTheLatestAtEachTick) {
    Screen screen;
    ProgressDisplay display{screen, screen, screen};
    display.show(0, 4, "");
    EXPECT_EQ(screen.shown, Lines{"bar 0"}) << "no text: the status line stays";
    EXPECT_TRUE(screen.running);
    display.show(1, 4, "Datei 1 von 4: a.pdf");
    display.show(2, 4, "Datei 2 von 4: b.pdf");
    EXPECT_EQ(screen.shown.size(), 1u) << "within the tick nothing is drawn";
    display.tick();
    EXPECT_EQ(screen.shown, (Lines{"bar 0", "bar 50", "status Datei 2 von 4: b.pdf"}));
    display.tick();
    EXPECT_FALSE(screen.running) << "nothing waited: the timer rests";
    display.show(3, 4, "Datei 3 von 4: c.pdf");
    EXPECT_EQ(screen.shown.back(), "status Datei 3 von 4: c.pdf") << "after a rest the next one at once";
}

TEST(ProgressDisplay, WhatWaitsAtTheEndIsDropped) {
    Screen screen;
    ProgressDisplay display{screen, screen, screen};
    display.show(1, 2, "Datei 1 von 2: a.pdf");
    display.show(2, 2, "Datei 2 von 2: b.pdf");
    display.drop();
    display.tick();
    EXPECT_EQ(screen.shown, (Lines{"bar 50", "status Datei 1 von 2: a.pdf"}));
    EXPECT_FALSE(screen.running);
}

}  // namespace
}  // namespace qm
