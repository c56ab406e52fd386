#pragma once
// The windows' pictures: the program's PNG resources, decoded once into bitmaps that keep their alpha.

#include <windows.h>

#include <string_view>

namespace qm {

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(HBITMAP handle, int width, int height) : handle_(handle), width_(width), height_(height) {}
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Unscaled, its top-left corner at (x, y), blended over what is there.
    void draw(HDC dc, int x, int y) const;

  private:
    HBITMAP handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The picture of that resource name. Transparent: every pixel of the colour of its bottom-left pixel is
// left out. Throws std::runtime_error when there is no such picture or it cannot be read.
Bitmap LoadPicture(std::string_view resourceName, bool transparent);

}  // namespace qm
