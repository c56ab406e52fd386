// Converters that stand in for the real one, for the parts of the benchmark that measure the program
// rather than the converter. Built three times:
//   QM_STAND_IN_WAIT_MS  waits that long, then ends: a converter that takes its time.
//   QM_STAND_IN_TALKER   prints as many lines as "lines.txt" beside it says, and removes that file, so
//                        that only the first run of a press talks; without the file it does nothing.
//   neither              ends at once with exit code 0: what is left is the cost of starting it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
#if defined(QM_STAND_IN_WAIT_MS)
    ::Sleep(QM_STAND_IN_WAIT_MS);
#elif defined(QM_STAND_IN_TALKER)
    std::wstring control(32768, L'\0');
    control.resize(::GetModuleFileNameW(nullptr, control.data(), static_cast<DWORD>(control.size())));
    control.resize(control.find_last_of(L'\\') + 1);
    control += L"lines.txt";
    HANDLE file = ::CreateFileW(control.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    char digits[16] = {};
    DWORD read = 0;
    ::ReadFile(file, digits, sizeof digits - 1, &read, nullptr);
    ::CloseHandle(file);
    // Only the run that removed it talks.
    if (!::DeleteFileW(control.c_str())) return 0;
    const unsigned long lines = std::strtoul(digits, nullptr, 10);
    // Written in blocks, as a converter's buffered output arrives.
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    std::string block;
    for (unsigned long i = 1; i <= lines; ++i) {
        char line[48];
        block.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "Seite %lu\r\n", i)));
        if (block.size() >= 4096 || i == lines) {
            DWORD written = 0;
            ::WriteFile(out, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
            block.clear();
        }
    }
#endif
    return 0;
}
