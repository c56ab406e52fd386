/*
 * Decodes image resources with the Windows Imaging Component into 32-bit bitmaps and icons.
 * LoadPicture() takes the resource's bytes through a stream, a decoder, the first frame and a
 * converter into a DIB section, clears the key colour if asked, and premultiplies the colours for
 * the AlphaBlend() call in draw(). LoadIconPicture() makes an icon from such a bitmap. A Bitmap
 * owns its handle, and pixels_ points into memory that belongs to that handle. A missing resource
 * or a failed decoding step throws std::runtime_error.
 */
#include "win32/Pictures.h"

#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/windows_text.h"

namespace qm {
namespace {

// COM objects are given back with Release(), never with delete; unique_ptr does not call this for
// null.
struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using Com = std::unique_ptr<T, Releaser>;

// The code appears as an unsigned decimal number: E_FAIL (0x80004005) reads 2147500037.
void Check(HRESULT result, std::string_view name, const char* step) {
    if (FAILED(result)) {
        throw std::runtime_error("picture " + std::string(name) + ": " + step + " failed (" +
                                 std::to_string(static_cast<unsigned long>(result)) + ")");
    }
}

// The object that `make` hands out through its pointer argument, owned.
template <typename T, typename Make>
Com<T> Made(std::string_view name, const char* step, Make make) {
    T* object = nullptr;
    Check(make(&object), name, step);
    // A call that reports success but yields no object counts as failed too, so the result is
    // never null.
    if (!object) throw std::runtime_error("picture " + std::string(name) + ": " + step + " failed");
    return Com<T>(object);
}

// COM for as long as it lives, where the thread did not have it already.
class ComScope {
  public:
    // S_FALSE, for a thread that already has COM in this mode, counts as success and needs its own
    // CoUninitialize(). When the thread has another mode the call fails, and nothing may be
    // undone.
    ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (started_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool started_;
};

// Sets alpha to 0 wherever blue, green and red equal those of the bottom-left pixel, whatever the
// alpha was. Needs rows from top to bottom and at least one pixel.
void LeaveOutColourOfBottomLeft(std::uint8_t* pixels, int width, int height) {
    // The start of the last row: in a picture of 16 by 16, byte 15 * 16 * 4 = 960.
    const std::uint8_t* key = pixels + static_cast<std::size_t>(height - 1) * width * 4;
    std::uint8_t colour[3];
    std::memcpy(colour, key, 3);
    for (std::uint8_t* p = pixels; p < pixels + static_cast<std::size_t>(width) * height * 4; p += 4) {
        if (std::memcmp(p, colour, 3) == 0) p[3] = 0;
    }
}

// Scales each colour by its pixel's alpha, rounding down: 200 at alpha 128 becomes 25600 / 255 =
// 100, and at alpha 0 all three become 0.
void Premultiply(std::uint8_t* pixels, int width, int height) {
    for (std::uint8_t* p = pixels; p < pixels + static_cast<std::size_t>(width) * height * 4; p += 4) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
    }
}

}  // namespace

Bitmap::~Bitmap() {
    if (handle_) DeleteObject(handle_);
}

// The source is left without a handle, so its destructor frees nothing; its width and height keep
// their old values.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      pixels_(std::exchange(other.pixels_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    // Without this check, a self-assignment would delete the very bitmap it is to keep.
    if (this != &other) {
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
    // Without access to the pixels, an existing picture counts as opaque throughout.
    if (!pixels_) return handle_ != nullptr;
    // Four bytes a pixel with alpha last: (3, 2) in a picture 10 wide is byte (2 * 10 + 3) * 4 + 3
    // = 95.
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3] != 0;
}

void Bitmap::draw(HDC dc, int x, int y) const {
    if (!handle_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, handle_);
    // A constant alpha of 255 leaves the blending to each pixel's own alpha; AC_SRC_ALPHA expects
    // premultiplied colours.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, width_, height_, source, 0, 0, width_, height_, blend);
    // The bitmap has to be out of the device context before it can be selected elsewhere or
    // deleted.
    SelectObject(source, old);
    DeleteDC(source);
}

Bitmap LoadPicture(std::string_view resourceName, bool transparent) {
    HRSRC found = FindResourceW(nullptr, Wide(resourceName).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    // The memory belongs to the loaded module and is not freed here.
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw std::runtime_error("no picture " + std::string(resourceName) + " among the resources");

    // Declared before the COM pointers and so destroyed after them: their Release() calls still
    // find COM running.
    ComScope com;
    auto factory =
        Made<IWICImagingFactory>(resourceName, "the imaging factory", [](IWICImagingFactory** out) {
            return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(out));
        });
    auto stream = Made<IWICStream>(resourceName, "the stream",
                                   [&](IWICStream** out) { return factory->CreateStream(out); });
    // The stream reads the resource in place without a copy; the const_cast only satisfies the
    // signature.
    Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)),
                                       SizeofResource(nullptr, found)),
          resourceName, "reading");
    auto decoder = Made<IWICBitmapDecoder>(resourceName, "decoding", [&](IWICBitmapDecoder** out) {
        return factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad, out);
    });
    auto frame =
        Made<IWICBitmapFrameDecode>(resourceName, "the first frame",
                                    [&](IWICBitmapFrameDecode** out) { return decoder->GetFrame(0, out); });
    auto pixels = Made<IWICBitmapSource>(resourceName, "converting", [&](IWICBitmapSource** out) {
        // Colours not yet multiplied by alpha, as the comparison with the key colour needs them.
        return WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), out);
    });
    UINT width = 0, height = 0;
    pixels->GetSize(&width, &height);

    BITMAPINFO format{};
    // The negative height puts the top row first, so row y starts at byte y * width * 4; rows of
    // 32-bit pixels need no padding.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER),
                        static_cast<LONG>(width),
                        -static_cast<LONG>(height),
                        1,
                        32,
                        BI_RGB,
                        0,
                        0,
                        0,
                        0,
                        0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        throw std::runtime_error("picture " + std::string(resourceName) + ": no memory for its bitmap");
    // Owned from here on, so a throw below frees the bitmap.
    Bitmap picture(bitmap, static_cast<int>(width), static_cast<int>(height),
                   static_cast<unsigned char*>(bits));
    const HRESULT copied =
        pixels->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits));
    if (FAILED(copied)) throw std::runtime_error("picture " + std::string(resourceName) + ": copying failed");
    auto* bytes = static_cast<std::uint8_t*>(bits);
    // Has to come before Premultiply(), which changes the colours being compared and turns the
    // cleared pixels to zero.
    if (transparent) LeaveOutColourOfBottomLeft(bytes, picture.width(), picture.height());
    Premultiply(bytes, picture.width(), picture.height());
    return picture;
}

HICON LoadIconPicture(std::string_view resourceName) {
    const Bitmap picture = LoadPicture(resourceName, false);
    // The colour bitmap's alpha is the icon's mask; the monochrome mask is only asked for by the call.
    HBITMAP mask = CreateBitmap(picture.width(), picture.height(), 1, 1, nullptr);
    ICONINFO parts{TRUE, 0, 0, mask, picture.handle()};
    HICON icon = CreateIconIndirect(&parts);
    // CreateIconIndirect() copies both bitmaps, so the mask can go now and the picture at the end
    // of the function. The icon belongs to the caller.
    DeleteObject(mask);
    if (!icon) throw std::runtime_error("picture " + std::string(resourceName) + ": no icon made of it");
    return icon;
}

}  // namespace qm
