#include <windows.h>

#include "win32/Startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return RunProgram(StartupSources::Program());
}
