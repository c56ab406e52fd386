/*
 * Starts real child processes through Spawn and checks what comes back: output and environment
 * through a pipe, the exit status through Reap, a failed start as an OsError. Tests that read
 * output keep one order: spawn with the pipe's write end, reset the parent's copy of that end,
 * read to the end, then reap.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/os_error.h"

namespace qm {
namespace {

// Reading ends at 0, which comes only once no process holds the write end, so a caller that kept
// its own copy would block here for ever.
std::string ReadAll(Fd& fd) {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

Child SpawnShell(const std::string& script, Pipe& out, std::optional<std::vector<std::string>> env = {}) {
    SpawnRequest request;
    request.argv = {"/bin/sh", "-c", script};
    request.environment = std::move(env);
    request.stdoutFd = out.write.get();
    // Both streams go into one pipe, so the text arrives in the order the shell wrote it.
    request.stderrFd = out.write.get();
    return Spawn(request);
}

TEST(Spawn, ChildWritesToGivenPipeAndItsExitCodeIsReported) {
    Pipe out = MakePipe();
    Child child = SpawnShell("echo out; echo err >&2; exit 7", out);
    out.write.reset();
    EXPECT_EQ(ReadAll(out.read), "out\nerr\n");
    EXPECT_EQ(Reap(child), 7);
}

TEST(Spawn, GivenEnvironmentIsTheWholeEnvironment) {
    Pipe out = MakePipe();
    Child child = SpawnShell("/usr/bin/env", out, std::vector<std::string>{"ONLY=1"});
    out.write.reset();
    std::string seen = ReadAll(out.read);
    Reap(child);
    EXPECT_NE(seen.find("ONLY=1\n"), std::string::npos);
    EXPECT_EQ(seen.find("HOME="), std::string::npos);
}

TEST(Spawn, MissingProgramRaisesTheSystemError) {
    SpawnRequest request;
    request.argv = {"/nonexistent/program"};
    try {
        Spawn(request);
        FAIL() << "no error";
    } catch (const OsError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
}

TEST(Spawn, SignalledChildReportsSignalPlus128) {
    Pipe out = MakePipe();
    Child child = SpawnShell("sleep 30", out);
    ASSERT_TRUE(SignalChild(child, SIGTERM));
    ASSERT_TRUE(WaitForEnd(child));
    // SIGTERM is 15, so the expected value is 143.
    EXPECT_EQ(Reap(child), 128 + SIGTERM);
}

}  // namespace
}  // namespace qm
