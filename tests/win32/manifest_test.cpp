// The manifest built into the program, read from its resources as the system's loader reads it.
#include <windows.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <string>

#include "platform/windows_text.h"
#include "windows/windows_support.h"

namespace qm {
namespace {

std::string ProgramManifest() {
    const std::wstring program = Wide(testing::BuildFile("quillmere.exe"));
    HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return {};
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {  // RT_MANIFEST
        if (HGLOBAL loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

// Without it, Windows keeps every path of the program's own calls below MAX_PATH whatever the system's
// setting says.
TEST(Win32Manifest, DeclaresTheProgramLongPathAware) {
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest in quillmere.exe";
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                            "true</longPathAware>"),
              std::string::npos)
        << manifest;
}

}  // namespace
}  // namespace qm
