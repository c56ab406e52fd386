#pragma once
// The info dialog: the program's name and version, the tools it builds on, and a credits roll that a
// double-click on the panel starts after Ctrl and Alt were pressed together.

#include <windows.h>

#include <memory>

#include "win32/built_window.h"
#include "win32/role_adapters.h"
#include "window_logic/info_dialog_logic.h"

class InfoDialog {
  public:
    // Created hidden, owned by `mainWindow`, over which it is first centred.
    explicit InfoDialog(HWND mainWindow);
    ~InfoDialog();
    InfoDialog(const InfoDialog&) = delete;
    InfoDialog& operator=(const InfoDialog&) = delete;

    qm::BuiltWindow& window() { return *window_; }

  private:
    std::unique_ptr<qm::BuiltWindow> window_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;

  public:
    HWND uprightPicture;
    HWND badgePicture;
    HWND creditsPanel;
    HWND nameLabel;
    HWND addressLabel;
    HWND writtenWithLabel;
    HWND componentsLabel;
    HWND okButton;

    // Every key pressed while the dialog is active, before the control with the focus sees it.
    void KeyPressed(WPARAM key);
    void CreditsPanelDoubleClicked();
    void OkClicked();
    void DialogClosed();
    void DialogShown();

  private:
    class Panel : public qm::CreditsRoll {
      public:
        explicit Panel(HWND panel) : panel_(panel) {}
        void setActive(bool active) override;

      private:
        HWND panel_;
    };
    Panel panel_;
    qm::TopLevelWindow shown_;
    qm::InfoDialogLogic logic_;
};
