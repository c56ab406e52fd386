#pragma once
// The settings store on a Win32 window built from its layout: its controls found by name, their persisted
// properties read and set through the window handles, the window's placement, and the store hooked to the
// window's show, allowed close and destruction.

#include <windows.h>
#undef MessageBox  // the engine's role of that name

#include <memory>

#include "settings/form_access.h"
#include "settings/form_storage.h"
#include "win32/built_window.h"

namespace qm {

// FormAccess on a built window: a check box has "Checked", an edit, a folder or file field and a number
// field have "Text", the list box has "Items". Setting a check box to another state sends its click, as
// a user's click would.
class Win32FormAccess : public FormAccess {
  public:
    Win32FormAccess(const BuiltWindow& window, bool applicationMainWindow)
        : window_(window), applicationMainWindow_(applicationMainWindow) {}

    std::unique_ptr<FormControl> findControl(const std::string& name) override;
    WindowPlacement placement() const override;
    // Sets the normal rectangle and the minimised and maximised positions, in the coordinates placement()
    // reads them in; a window that would lie off every monitor goes onto the nearest one.
    void setPlacement(const WindowPlacement& placement) override;
    WindowSize clientSize() const override;
    // Sized while normal, as the store does before it sets the state; the window's smallest size holds.
    void setClientSize(WindowSize size) override;
    void setWindowState(WindowState state) override;
    bool isApplicationMainWindow() const override { return applicationMainWindow_; }
    bool isApplicationMinimized() const override;
    WindowSize screenSize() const override;
    int pixelsPerInch() const override;

  private:
    const BuiltWindow& window_;
    bool applicationMainWindow_;
};

// A window's settings store: restores whenever the window turns from hidden to shown (not at a
// de-minimise), saves after the window's own close handling allowed a close, and at destruction when it
// has not saved since its last restore. The window calls the three notifications.
class Win32SettingsStore {
  public:
    enum class RestoreAt { EveryShow, CreationAndEveryShow };

    Win32SettingsStore(const BuiltWindow& window, FormStorageLayout layout, std::shared_ptr<KeyStore> keys,
                       std::shared_ptr<SecretStore> secrets, ErrorReport report, bool applicationMainWindow,
                       RestoreAt restoreAt = RestoreAt::EveryShow);
    ~Win32SettingsStore();
    Win32SettingsStore(const Win32SettingsStore&) = delete;
    Win32SettingsStore& operator=(const Win32SettingsStore&) = delete;

    void windowShown();
    void closeAccepted();
    // The destroy-time save; runs once.
    void aboutToDestroy();
    // The destroy-time save at the session's end, which may end the program without destroying the window.
    void sessionEnding();

    FormStorage& storage() { return *storage_; }

  private:
    void guarded(void (FormStorage::*step)());

    Win32FormAccess access_;
    ErrorReport report_;
    std::unique_ptr<FormStorage> storage_;
    bool destroyed_ = false;
};

}  // namespace qm
