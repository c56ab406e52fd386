/*
 * Turns picture resources into 32-bit bitmaps with premultiplied alpha, and into icons. Both
 * loaders go through Decoded, which checks the resource, optionally clears one colour,
 * premultiplies, scales and copies the result into a new bitmap section. The order matters,
 * because scaling blends neighbouring pixels and the drawing call expects premultiplied colours.
 * Bitmap then owns the section and reads its pixels directly for hit tests.
 */
#include "win32/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows_text.h"
#include "win32/built_window.h"

namespace qm {
namespace {

// The key is the first pixel of the last row: in a 16 by 16 picture it starts at byte 15 * 16 * 4
// = 960. Alpha is ignored in the comparison, and only alpha is changed. Height must be at least 1,
// which Decoded has checked.
void LeaveOutColourOfBottomLeft(std::uint8_t* pixels, int width, int height) {
    const std::uint8_t* key = pixels + static_cast<std::size_t>(height - 1) * width * 4;
    std::uint8_t colour[3];
    std::memcpy(colour, key, 3);
    for (std::uint8_t* p = pixels; p < pixels + static_cast<std::size_t>(width) * height * 4; p += 4) {
        if (std::memcmp(p, colour, 3) == 0) p[3] = 0;
    }
}

// AlphaBlend with AC_SRC_ALPHA needs each colour already multiplied by its alpha. The division
// rounds down: 200 at alpha 128 becomes 100. Alpha 0 turns the colour to 0, which also wipes a
// left-out colour.
void Premultiply(std::uint8_t* pixels, int width, int height) {
    for (std::uint8_t* p = pixels; p < pixels + static_cast<std::size_t>(width) * height * 4; p += 4) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
    }
}

// Premultiplied BGRA rows scaled to the new size, each pixel the linear blend of its four nearest.
std::vector<std::uint8_t> Scaled(const std::uint8_t* pixels, int width, int height, int toWidth,
                                 int toHeight) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(toWidth) * toHeight * 4);
    const auto at = [&](int x, int y, int c) {
        return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    };
    for (int y = 0; y < toHeight; ++y) {
        // Maps pixel centres, not corners, back to the source. Going from 2 rows to 4, the rows
        // land at -0.25, 0.25, 0.75 and 1.25, and the clamp makes the outer two 0 and 1. With y1
        // limited as well, no row outside the picture is read.
        const double fy = std::clamp((y + 0.5) * height / toHeight - 0.5, 0.0, height - 1.0);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, height - 1);
        const double wy = fy - y0;
        for (int x = 0; x < toWidth; ++x) {
            const double fx = std::clamp((x + 0.5) * width / toWidth - 0.5, 0.0, width - 1.0);
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, width - 1);
            const double wx = fx - x0;
            for (int c = 0; c < 4; ++c) {
                const double top = at(x0, y0, c) * (1 - wx) + at(x1, y0, c) * wx;
                const double bottom = at(x0, y1, c) * (1 - wx) + at(x1, y1, c) * wx;
                // Adding 0.5 makes the cast round to the nearest value.
                out[(static_cast<std::size_t>(y) * toWidth + x) * 4 + c] =
                    static_cast<std::uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
            }
        }
    }
    return out;
}

// A 32-bit top-down section of that size; its bits through `bits`.
HBITMAP Section(std::string_view resourceName, int width, int height, void** bits) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order of the resource's rows and of
    // the lookup in opaqueAt.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, bits, nullptr, 0);
    if (!bitmap)
        throw std::runtime_error("picture " + std::string(resourceName) + ": no memory for its bitmap");
    return bitmap;
}

Bitmap Decoded(std::string_view resourceName, bool transparent, int dpi) {
    HRSRC found = FindResourceW(nullptr, Wide(resourceName).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw std::runtime_error("no picture " + std::string(resourceName) + " among the resources");

    // As the build decoded it: width and height, then straight BGRA rows from the top.
    const DWORD size = SizeofResource(nullptr, found);
    std::uint32_t width = 0, height = 0;
    if (size >= 8) {
        std::memcpy(&width, data, 4);
        std::memcpy(&height, static_cast<const std::uint8_t*>(data) + 4, 4);
    }
    // The size test comes first because size - 8 is unsigned and would wrap. The 4096 limit keeps
    // the byte count within 64 MiB, so the product cannot overflow. A 16 by 16 picture must be
    // exactly 8 + 1024 = 1032 bytes.
    if (size < 8 || width == 0 || height == 0 || width > 4096 || height > 4096 ||
        size - 8 != static_cast<std::size_t>(width) * height * 4)
        throw std::runtime_error("picture " + std::string(resourceName) + ": not a decoded picture");
    const auto* first = static_cast<const std::uint8_t*>(data) + 8;
    // Works on a copy, since resource memory is read-only.
    std::vector<std::uint8_t> bytes(first, first + static_cast<std::size_t>(width) * height * 4);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (transparent) LeaveOutColourOfBottomLeft(bytes.data(), w, h);
    Premultiply(bytes.data(), w, h);
    // Scaled with the layout, after the left-out colour is gone, so that it leaves no fringe.
    const int toWidth = MulDiv(w, dpi, 96), toHeight = MulDiv(h, dpi, 96);
    if (toWidth != w || toHeight != h) bytes = Scaled(bytes.data(), w, h, toWidth, toHeight);
    void* bits = nullptr;
    HBITMAP bitmap = Section(resourceName, toWidth, toHeight, &bits);
    // Rows of 32-bit pixels carry no padding, so one copy fills the whole section.
    std::memcpy(bits, bytes.data(), bytes.size());
    return Bitmap(bitmap, toWidth, toHeight, static_cast<unsigned char*>(bits));
}

}  // namespace

Bitmap::~Bitmap() {
    if (handle_) DeleteObject(handle_);
}

// The source gives up its handle, so only one object deletes the bitmap. It keeps its width and
// height but tests as false.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      pixels_(std::exchange(other.pixels_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        // The old pixels_ points into this bitmap's memory and dies with it, so both are replaced
        // together.
        if (handle_) DeleteObject(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = std::exchange(other.pixels_, nullptr);
    }
    return *this;
}

bool Bitmap::opaqueAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    // Without pixel access the whole rectangle counts as opaque, provided there is a bitmap.
    if (!pixels_) return handle_ != nullptr;
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3] != 0;
}

void Bitmap::draw(HDC dc, int x, int y) const {
    if (!handle_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, handle_);
    // The constant alpha of 255 leaves the per-pixel alpha as the only weight.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, width_, height_, source, 0, 0, width_, height_, blend);
    // The bitmap must be out of the DC before it can be deleted or selected elsewhere.
    SelectObject(source, old);
    DeleteDC(source);
}

Bitmap LoadPicture(std::string_view resourceName, bool transparent) {
    return Decoded(resourceName, transparent, SystemDpi());
}

HICON LoadIconPicture(std::string_view resourceName) {
    // An icon keeps its own size: the system picks and scales icons itself.
    const Bitmap picture = Decoded(resourceName, false, 96);
    // The colour bitmap's alpha is the icon's mask; the monochrome mask is only asked for by the call.
    HBITMAP mask = CreateBitmap(picture.width(), picture.height(), 1, 1, nullptr);
    ICONINFO parts{TRUE, 0, 0, mask, picture.handle()};
    HICON icon = CreateIconIndirect(&parts);
    // CreateIconIndirect copies both bitmaps, so the mask can go now, ahead of the throw, and the
    // colour bitmap goes with picture on return.
    DeleteObject(mask);
    if (!icon) throw std::runtime_error("picture " + std::string(resourceName) + ": no icon made of it");
    return icon;
}

}  // namespace qm
