/*
 * Runs the program with its own startup sources and returns its exit code.
 */
#include <windows.h>

#include "win32/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return RunProgram(StartupSources::Program());
}
