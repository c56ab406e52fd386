/*
 * Plays the user for the tests: it posts or sends clicks, characters and keystrokes to windows,
 * reads controls back through messages, and writes a window's screen image to a PNG. Posted input
 * takes effect only once a message loop runs, which PumpMessages provides; the focus, key and
 * picture helpers wait through it too.
 */
#include "win32/forms_support.h"

#include <wincodec.h>

#include <stdexcept>
#include <vector>

#include "platform/files.h"
#include "platform/windows_text.h"

namespace qm {

namespace {

void ClickAt(HWND control, bool now) {
    RECT area;
    GetClientRect(control, &area);
    const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    // The cast gives the lambda SendMessageW's signature, so both arms of the conditional can
    // become one function pointer.
    const auto deliver = now ? SendMessageW : [](HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        return static_cast<LRESULT>(PostMessageW(to, message, wParam, lParam));
    };
    deliver(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    deliver(control, WM_LBUTTONUP, 0, middle);
}

}  // namespace

void Click(HWND control) {
    ClickAt(control, false);
}

void ClickNow(HWND control) {
    ClickAt(control, true);
}

// Goes straight to WM_CHAR, one message per UTF-16 unit, so a character outside the basic plane
// takes two. The edit shows the text only after its messages are pumped.
void Type(HWND edit, std::string_view text) {
    for (wchar_t unit : Wide(text)) PostMessageW(edit, WM_CHAR, unit, 1);
}

std::string Text(HWND control) {
    // One more than the length, for the terminating null: "abc" needs 4 units. WM_GETTEXT then
    // returns 3, the count without the null, and the string is cut to that.
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const auto length = SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return Narrow(text);
}

bool Checked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // Compared as signed, so an LB_ERR count of -1 gives an empty list instead of a huge loop.
    for (WPARAM i = 0; static_cast<LRESULT>(i) < count; ++i) {
        // LB_GETTEXT takes no buffer size, so the room must be made from LB_GETTEXTLEN beforehand.
        std::wstring item(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(Narrow(item));
    }
    return items;
}

bool FocusForKeys(HWND window, HWND control) {
    bool ready = false;
    // The condition does the work itself: each pass asks again for whatever is still missing, and
    // the messages handled in between let the change take hold. SetFocus and GetFocus concern the
    // calling thread's windows, so the control has to be one of them.
    PumpMessages(2000, [&] {
        if (GetForegroundWindow() != window) SetForegroundWindow(window);
        if (GetFocus() != control) SetFocus(control);
        ready = GetForegroundWindow() == window && GetFocus() == control;
        return ready;
    });
    return ready;
}

void PumpMessages(int milliseconds, const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (GetTickCount64() < end) {
        // Tested before any message is taken, so a condition that already holds returns with the
        // queue untouched. Without a condition the loop runs its full time, unless a quit message
        // ends it.
        if (done && done()) return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // PeekMessageW has removed the quit message, so it is posted again for QuitPosted
                // or an outer loop to find.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            // A message used up as a dialog key must not be dispatched as well.
            if (HandleDialogKeys(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until input arrives, 10 ms at most, so the condition and the deadline are looked
        // at regularly without a busy loop.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

namespace {

void Check(HRESULT result, const char* step) {
    if (FAILED(result)) throw std::runtime_error(std::string("saving a picture: ") + step);
}

// Owns one COM reference and gives it back at scope end, also when Check throws halfway through a
// picture.
template <typename T>
struct Released {
    T* object = nullptr;
    ~Released() {
        if (object) object->Release();
    }
    T* operator->() const { return object; }
};

}  // namespace

void SaveWindowPicture(HWND window, const std::string& path) {
    // As it stands on the screen, with the frame Wine draws.
    RECT outer;
    GetWindowRect(window, &outer);
    const POINT origin{outer.left, outer.top};
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    BITMAPINFO format{};
    // The negative height makes row 0 the top one, the order WritePixels takes. At 32 bits a
    // pixel, rows have no padding.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The pixels are copied from the screen, so a window lying over this one would be in the
    // picture; it is raised and repainted first.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    PumpMessages(300);
    HDC screen = GetDC(nullptr);
    BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // GDI may batch its drawing; it has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    // Copied out because deleting the bitmap frees the memory behind bits.
    std::vector<BYTE> pixels(static_cast<const BYTE*>(bits),
                             static_cast<const BYTE*>(bits) + width * height * 4);
    // Alpha is every fourth byte (3, 7, 11...); left at 0, the BGRA picture would be fully
    // transparent.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // GDI leaves alpha at 0
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Released<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory.object)),
          "the factory");
    Released<IWICStream> stream;
    Check(factory->CreateStream(&stream.object), "the stream");
    Check(stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE), "opening the file");
    Released<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.object), "the encoder");
    Check(encoder->Initialize(stream.object, WICBitmapEncoderNoCache), "starting the file");
    Released<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(&frame.object, nullptr), "the frame");
    Check(frame->Initialize(nullptr), "starting the frame");
    Check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "its size");
    WICPixelFormatGUID kind = GUID_WICPixelFormat32bppBGRA;
    Check(frame->SetPixelFormat(&kind), "its pixel format");
    Check(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                             static_cast<UINT>(pixels.size()), pixels.data()),
          "its pixels");
    // The frame must be committed before its encoder, which then completes the file.
    Check(frame->Commit(), "ending the frame");
    Check(encoder->Commit(), "ending the file");
}

std::string ScreenshotFolder() {
    const std::string folder = testing::BuildFile("screenshots");
    CreateFolder(folder);
    return folder;
}

// For Ctrl and A this queues Ctrl down, A down, A up, Ctrl up. One SendInput call carries them
// all, so no other input gets between them.
void SendKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> strokes;
    const auto stroke = [&strokes](WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        strokes.push_back(input);
    };
    for (WORD key : keys) stroke(key, 0);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) stroke(*key, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
}

void PressKeys(std::initializer_list<WORD> keys) {
    SendKeys(keys);
    PumpMessages(300);
}

}  // namespace qm
