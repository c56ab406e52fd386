/*
 * Connects the info dialog's window to InfoDialogLogic: clicks, key presses, showing and closing
 * each become one call on the logic, which acts back through `panel_` and `shown_`. The window is
 * built once and only hidden on closing, so it can be shown again until the destructor takes it
 * down.
 */
#include "win32/info_dialog.h"

#include "win32/controls.h"
#include "win32/credits_panel.h"
#include "win32/dialog_showing.h"
#include "win32/pictures.h"
#include "win32/ui_thread.h"
#include "window_logic/credits_roll.h"

void InfoDialog::Panel::setActive(bool active) {
    qm::SetCreditsActive(panel_, active);
}

// Members are made in the order of their declaration: `window_` before the handles looked up in
// it, and `logic_` last, since it is given `panel_` and `shown_`.
InfoDialog::InfoDialog(HWND mainWindow)
    : window_(qm::BuildWindow(qm::FormId::infoDialog, mainWindow)),
      uprightPicture(window_->control("uprightPicture")),
      badgePicture(window_->control("badgePicture")),
      creditsPanel(window_->control("creditsPanel")),
      nameLabel(window_->control("nameLabel")),
      addressLabel(window_->control("addressLabel")),
      writtenWithLabel(window_->control("writtenWithLabel")),
      componentsLabel(window_->control("componentsLabel")),
      okButton(window_->control("okButton")),
      panel_(creditsPanel),
      shown_(window_->window()),
      logic_(panel_, shown_) {
    HWND window = window_->window();
    bigIcon_ = qm::LoadIconPicture("info-icon-32.png");
    smallIcon_ = qm::LoadIconPicture("info-icon-16.png");
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    qm::SetCreditsLines(creditsPanel, qm::RollLines());
    SendMessageW(okButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);

    qm::SetClickHandler(creditsPanel, [this] { CreditsPanelDoubleClicked(); });
    qm::SetClickHandler(okButton, [this] { OkClicked(); });
    qm::SetKeyPreview(window, [this](WPARAM key) { KeyPressed(key); });
    qm::SetWindowHook(window, [this, window](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
            case DM_GETDEFID:
                result = DefaultButtonForEnter(window, okButton);
                return true;
            case WM_CLOSE:
                // The logic hears of the close while the window is still visible; then the window
                // is hidden, not destroyed.
                qm::RunReportingErrors(window, [this] { DialogClosed(); });
                ShowWindow(window, SW_HIDE);
                return true;
            case WM_SHOWWINDOW:
                // Shown by the program, not brought back from a minimise.
                if (wParam && lParam == 0) qm::RunReportingErrors(window, [this] { DialogShown(); });
                return false;
            default:
                return false;
        }
    });
    qm::AddModelessWindow(window);
    SetFocus(okButton);
}

InfoDialog::~InfoDialog() {
    HWND window = window_->window();
    // The key preview and the hook capture `this`, so both are taken off before the window is
    // destroyed.
    qm::SetKeyPreview(window, nullptr);
    qm::SetWindowHook(window, nullptr);
    qm::RemoveModelessWindow(window);
    window_.reset();
    // WM_SETICON leaves the icons with their maker, and the window uses them while it lives; they
    // are freed only after it is gone.
    DestroyIcon(bigIcon_);
    DestroyIcon(smallIcon_);
}

void InfoDialog::KeyPressed(WPARAM key) {
    // The high bit of GetKeyState says that the key is down; the low bit is only its toggle state.
    const auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    qm::ModifierKey pressed = qm::ModifierKey::None;
    switch (key) {
        case VK_SHIFT:
            pressed = qm::ModifierKey::Shift;
            break;
        case VK_CONTROL:
            pressed = qm::ModifierKey::Ctrl;
            break;
        case VK_MENU:
            pressed = qm::ModifierKey::Alt;
            break;
        default:
            break;
    }
    // The logic gets both the keys held and the one just pressed: Alt pressed while Ctrl is down
    // gives ctrl and alt true, with Alt as `pressed`. A key other than the three arrives as None.
    logic_.KeyPressed({.shift = held(VK_SHIFT), .ctrl = held(VK_CONTROL), .alt = held(VK_MENU)}, pressed);
}

void InfoDialog::CreditsPanelDoubleClicked() {
    logic_.CreditsPanelDoubleClicked();
}

void InfoDialog::OkClicked() {
    logic_.OkClicked();
}

void InfoDialog::DialogClosed() {
    logic_.DialogClosed();
}

void InfoDialog::DialogShown() {
    logic_.DialogShown();
}
