// Children of a program without a console of its own, as the setup's program is: they share one console
// without a window instead of getting a console host each, and their runs still end with their output.
// Built as a window program (no console), unlike the other test programs.
#include <gtest/gtest.h>

#include <windows.h>

#include "process_run.h"

namespace qm {
namespace {

TEST(WindowProgramChildren, ShareOneConsoleAndTheirRunsEnd) {
    DWORD any = 0;
    ASSERT_EQ(::GetConsoleProcessList(&any, 1), 0u) << "started with a console";
    // A run that lasts a moment, so that the console's members can be seen while it goes.
    for (int round = 1; round <= 2; ++round) {
        testing::ProcessRun run(testing::Cmd() + " /d /c \"ping -n 2 127.0.0.1 >nul& echo Lauf " +
                                std::to_string(round) + "& exit 4\"");
        run.process.Run();
        // Looked for while the run waits in ping; its lines meanwhile queue up for the user-interface thread.
        bool sawChildInOurConsole = false;
        for (int look = 0; look < 500 && !sawChildInOurConsole; ++look) {
            DWORD attached[8];
            sawChildInOurConsole = ::GetConsoleProcessList(attached, 8) >= 2;
            if (!sawChildInOurConsole) ::Sleep(10);
        }
        run.WaitForEnd();
        EXPECT_EQ(run.lines, std::vector<std::string>{"Lauf " + std::to_string(round)});
        EXPECT_EQ(run.exitCode, 4);
        // The first round may still see the keeper the console came from; the second sees only its child.
        EXPECT_TRUE(sawChildInOurConsole) << "round " << round;
    }
    // The program keeps the console; it has no window.
    EXPECT_GE(::GetConsoleProcessList(&any, 1), 1u);
    EXPECT_EQ(::GetConsoleWindow(), nullptr);
}

}  // namespace
}  // namespace qm
