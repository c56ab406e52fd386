/*
 * Shows a small window centred over the main one, with a bar that moves on at each timer tick
 * until the rule says to hide it. Showing and hiding drive the rest: the window hook sees them and
 * starts or stops the timer, so show and the tick need not touch it.
 */
#include "win32/wait_dialog.h"

#include "win32/controls.h"
#include "win32/gradient_bar.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

WaitWindow::WaitWindow(HWND mainWindow, std::function<bool()> processReady)
    : mainWindow_(mainWindow),
      window_(qm::BuildWindow(qm::FormId::waitWindow, mainWindow)),
      waitProgress(window_->control("waitProgress")),
      waitLabel(window_->control("waitLabel")),
      readyCheckTimer(std::make_unique<qm::WindowTimer>(1000, [this] { ReadyCheckTick(); })),
      rule_(std::move(processReady)) {
    qm::SetGradientColours(waitProgress, kGreen, kYellow, kBlack, kGreen);
    qm::SetWindowHook(window_->window(), [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        switch (message) {
            case WM_CLOSE:
                // Nobody closes it: only its own tick hides it.
                return true;
            case WM_SHOWWINDOW:
                if (lParam != 0) return false;  // a de-minimise, not a new showing, or a minimise
                // Each new showing starts the rule over and sets the bar before the first tick,
                // which comes a second later.
                if (wParam) {
                    rule_.Shown();
                    qm::SetGradientPosition(waitProgress, rule_.Percent());
                    readyCheckTimer->start();
                } else {
                    readyCheckTimer->stop();
                }
                return false;
            default:
                return false;
        }
    });
}

WaitWindow::~WaitWindow() {
    // The hook uses this object's rule, bar and timer, so it is taken off before they are
    // destroyed.
    qm::SetWindowHook(window_->window(), nullptr);
    readyCheckTimer->stop();
}

void WaitWindow::show() {
    HWND window = window_->window();
    RECT over{}, outer{};
    GetWindowRect(mainWindow_, &over);
    GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // With the main window from 100 to 900 and a width of 200, the left edge is 100 + (800 - 200)
    // / 2 = 400. A window wider than the main one sticks out equally on both sides.
    const int left = over.left + (over.right - over.left - width) / 2;
    const int top = over.top + (over.bottom - over.top - height) / 2;
    SetWindowPos(window, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // Shown again while still on screen, it only comes to the front: its bar and timer go on.
    ShowWindow(window, SW_SHOWNA);
}

void WaitWindow::ReadyCheckTick() {
    const bool hides = rule_.Tick();
    // The bar is set before the window hides, so it shows the last step. Hiding reaches the hook,
    // which stops the timer.
    qm::SetGradientPosition(waitProgress, rule_.Percent());
    if (hides) ShowWindow(window_->window(), SW_HIDE);
}
