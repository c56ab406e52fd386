#pragma once
// The wait dialog: shown by Cancel and by closing the main window, it stays until the
// main window's process component is ready, and at least for one tick of its own timer.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <functional>
#include <memory>

#include "conversion/window_roles.h"
#include "win32/built_window.h"
#include "win32/role_adapters.h"
#include "window_logic/wait_dialog_logic.h"

class WaitWindow : public qm::WaitDialog {
  public:
    // `processReady` tells whether no process component of the conversion waits for a run. The dialog is
    // owned by `mainWindow`, centred on it and kept above every window.
    WaitWindow(HWND mainWindow, std::function<bool()> processReady);
    ~WaitWindow() override;
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;

    // Modeless, centred on the main window, on top; each showing from hidden starts the bar and the timer.
    void show() override;
    qm::BuiltWindow& window() { return *window_; }

  private:
    HWND mainWindow_;
    std::unique_ptr<qm::BuiltWindow> window_;

  public:
    HWND waitProgress;
    HWND waitLabel;
    std::unique_ptr<qm::WindowTimer> readyCheckTimer;

    // One tick: the bar 2 further (up to 100), and the dialog hides once the component is ready.
    void ReadyCheckTick();

  private:
    qm::WaitDialogLogic rule_;
};
