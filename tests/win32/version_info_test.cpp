// The program's version resource, read as Explorer's properties read it: the fixed version numbers, then the
// texts of the first language the resource lists. The built program, or the one the setup installed when
// the installer test names it in QM_INSTALLED_PROGRAM.
#include <windows.h>
#undef MessageBox

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "windows/windows_support.h"

namespace qm {
namespace {

TEST(Win32VersionInfo, TheProgramNamesProductVersionCompanyDescriptionAndCopyright) {
    const char* installed = std::getenv("QM_INSTALLED_PROGRAM");
    const std::wstring program =
        Wide(installed ? std::string(installed) : testing::BuildFile("quillmere.exe"));
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
    ASSERT_GT(size, 0u) << "no version resource in " << Narrow(program);
    // This buffer has to outlive the pointers VerQueryValueW hands out below: fixed, translation
    // and value point into it and own nothing.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    const auto numbers = [](DWORD high, DWORD low) {
        return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
               std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
    };
    // The project's version, its missing numbers 0.
    const std::string version = QM_VERSION;
    EXPECT_EQ(numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS).rfind(version + ".", 0), 0u)
        << numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    EXPECT_EQ(numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
              numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length counts bytes here, so this proves that at least one whole language and code page
    // pair is there before it is read.
    ASSERT_GE(length, sizeof *translation);
    EXPECT_EQ(translation->language, 0x0407) << "German";
    wchar_t block[32];
    // The block is named by language and code page, four hex digits each: 0x0407 and 0x04b0 would
    // give \StringFileInfo\040704b0\, 25 characters, which fit into 32 with the terminator.
    std::swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);

    const struct {
        const char* name;
        std::string value;
    } texts[] = {
        {"ProductName", "Quillmere"},
        {"ProductVersion", version},
        {"FileVersion", version},
        {"CompanyName", "Kestrova"},
        {"FileDescription", "Quillmere: PDF-Dateien in HTML oder XML umwandeln"},
        {"LegalCopyright", "© 2026 Kestrova"},
        {"OriginalFilename", "quillmere.exe"},
    };
    for (const auto& text : texts) {
        wchar_t* value = nullptr;
        const std::wstring path = block + Wide(text.name);
        // A missing text is recorded as a failure and skipped, so that value is not read and the
        // remaining texts are still checked.
        if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
            ADD_FAILURE() << "no " << text.name;
            continue;
        }
        EXPECT_EQ(Narrow(value), text.value) << text.name;
    }
}

}  // namespace
}  // namespace qm
