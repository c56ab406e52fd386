#pragma once
// The windows' pictures: the program's picture resources (decoded from PNG by the build), made into
// bitmaps that keep their alpha.

#include <windows.h>

#include <string_view>

namespace qm {

class Bitmap {
  public:
    Bitmap() = default;
    // `pixels`: the bitmap's own premultiplied BGRA rows, top row first; may be null.
    Bitmap(HBITMAP handle, int width, int height, const unsigned char* pixels = nullptr)
        : handle_(handle), width_(width), height_(height), pixels_(pixels) {}
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    explicit operator bool() const { return handle_ != nullptr; }
    HBITMAP handle() const { return handle_; }
    // Unscaled, its top-left corner at (x, y), blended over what is there.
    void draw(HDC dc, int x, int y) const;
    // Whether (x, y) lies on the picture and its pixel there is not left out.
    bool opaqueAt(int x, int y) const;

  private:
    HBITMAP handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    const unsigned char* pixels_ = nullptr;
};

// The picture of that resource name, scaled by the system DPI over 96 as the layouts are. Transparent:
// every pixel of the colour of its bottom-left pixel is left out. Throws std::runtime_error when there is no
// such picture or it cannot be read.
Bitmap LoadPicture(std::string_view resourceName, bool transparent);

// A window icon made from that picture resource; the caller destroys it (DestroyIcon).
HICON LoadIconPicture(std::string_view resourceName);

}  // namespace qm
