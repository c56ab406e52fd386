/*
 * Draws a bitmap over its parent's background and answers the mouse as its style bits say. The hit
 * test decides whether a press arrives at all, the press is remembered, and the release reports a
 * click to the parent as a button would.
 */
#include "win32/transparent_picture.h"

#include <utility>

#include "win32/control_parts.h"

namespace qm {
namespace {

// Pictures stand on their parent's background. A transparent one lets the mouse through where its picture
// leaves pixels out; elsewhere within its rectangle the mouse is its own.
struct Picture {
    Bitmap bitmap;
    // Set by a press on the picture, so a release whose press began elsewhere is no click.
    bool pressed = false;

    void paint(HWND picture, HDC dc) const {
        ShowThrough(picture, dc);
        bitmap.draw(dc, 0, 0);
    }

    LRESULT handle(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
        const bool clickable = GetWindowLongPtrW(picture, GWL_STYLE) & kClickable;
        switch (message) {
            case WM_NCHITTEST: {
                if (!(GetWindowLongPtrW(picture, GWL_STYLE) & kSeeThrough)) return HTCLIENT;
                // Screen coordinates can be negative: on a monitor left of the main one, x = -100
                // arrives as 65436, and the cast to short makes it -100 again.
                POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ScreenToClient(picture, &at);
                // Beyond the bitmap there is no pixel to ask, and the window keeps the mouse
                // there.
                const bool onPicture = at.x < bitmap.width() && at.y < bitmap.height();
                return onPicture && !bitmap.opaqueAt(at.x, at.y) ? HTTRANSPARENT : HTCLIENT;
            }
            case WM_SETCURSOR:
                if (!clickable) break;
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            case WM_LBUTTONDOWN:
                pressed = clickable;
                return 0;
            case WM_LBUTTONUP:
                if (pressed) {
                    pressed = false;
                    SendMessageW(GetParent(picture), WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(picture), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(picture));
                }
                return 0;
            default:
                break;
        }
        return DefWindowProcW(picture, message, wParam, lParam);
    }
};

}  // namespace

void RegisterTransparentPicture() {
    RegisterControlClass(kPictureClass, ControlProcedure<Picture>);
}

void SetPicture(HWND picture, Bitmap bitmap) {
    CheckedState<Picture>(picture, kPictureClass).bitmap = std::move(bitmap);
    // No erasing is asked for, as paint begins with the background itself.
    InvalidateRect(picture, nullptr, FALSE);
}

}  // namespace qm
