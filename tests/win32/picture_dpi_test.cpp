// The windows' pictures at a larger system setting, run by Windows.win32_dpi.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "win32/built_window.h"
#include "win32/pictures.h"

namespace qm {
namespace {

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const auto number = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {number(16), number(20)};
}

TEST(Win32Dpi, TheBannerAndItsOverlayScaleWithTheLayout) {
    SetProcessDPIAware();  // as the program's manifest declares it
    const int dpi = SystemDpi();
    if (dpi == 96) GTEST_SKIP() << "the display is at 96 DPI";
    for (const char* name : {"banner.png", "overlay.png"}) {
        SCOPED_TRACE(name);
        const auto [width, height] = PngSize(std::string(QM_SOURCE_DIR) + "/resources/" + name);
        ASSERT_GT(width, 0);
        const Bitmap picture = LoadPicture(name, std::string(name) == "overlay.png");
        EXPECT_EQ(picture.width(), MulDiv(width, dpi, 96));
        EXPECT_EQ(picture.height(), MulDiv(height, dpi, 96));
    }
}

}  // namespace
}  // namespace qm
