#pragma once
// The settings store on a Qt window: its controls found by object name, their persisted properties read
// and set through Qt's own property system, the window's placement, and the store hooked to the window's
// show, close and destruction.
//
// Check boxes: the store sets a box with setChecked, which emits QCheckBox::toggled when the state
// changes, just as a user's click does (clicked is emitted only for the user). Window logic that must
// also run after a restore, such as the dependent-field rule, connects to toggled.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "settings/form_access.h"
#include "settings/form_storage.h"

// FormAccess on a QWidget window. A control is a descendant widget with that object name; its properties
// are its Qt properties matched without regard to case: a bool property is a truth ("Checked" of a check
// box), a QString property a text ("Text" of an edit), a QStringList property or a QListWidget's "Items"
// a list.
class QtFormAccess : public qm::FormAccess {
  public:
    QtFormAccess(QWidget* window, bool applicationMainWindow);

    std::unique_ptr<qm::FormControl> findControl(const std::string& name) override;
    qm::WindowPlacement placement() const override;
    // Moves the window to the rectangle's top-left corner; the window's size stays its own.
    void setPlacement(const qm::WindowPlacement& placement) override;
    qm::WindowSize clientSize() const override;
    void setClientSize(qm::WindowSize size) override;
    void setWindowState(qm::WindowState state) override;
    bool isApplicationMainWindow() const override { return applicationMainWindow_; }
    bool isApplicationMinimized() const override;
    qm::WindowSize screenSize() const override;
    int pixelsPerInch() const override;

  private:
    QPointer<QWidget> window_;
    bool applicationMainWindow_;
};

// A window's settings store. It restores whenever the window turns from hidden to shown (a non-spontaneous
// show event; a de-minimise arrives as a spontaneous one and restores nothing), saves after the window's
// own close handling has allowed a close, and saves at destruction when it has not saved since its last
// restore.
//
// Own it as the window's last data member, not as a QObject child: members are destroyed in reverse order,
// so its destructor then runs first, while the window and its controls still stand, and makes the
// destroy-time save. (Or call aboutToDestroy() first thing in the window's destructor.)
class QtSettingsStore : public QObject {
    Q_OBJECT
  public:
    enum class RestoreAt {
        EveryShow,
        // Also at once, so that the values apply before the window is first shown (the options dialog).
        CreationAndEveryShow,
    };

    // Build it once the window has its controls.
    QtSettingsStore(QWidget* window, qm::FormStorageLayout layout, std::shared_ptr<qm::KeyStore> keys,
                    std::shared_ptr<qm::SecretStore> secrets, qm::ErrorReport report,
                    bool applicationMainWindow, RestoreAt restoreAt = RestoreAt::EveryShow);
    ~QtSettingsStore() override;

    void restore();
    void save();
    // The save of an allowed close: none when the last restore could not read the store.
    void closeAccepted();
    // The destroy-time save; runs once, later calls and the destructor do nothing more.
    void aboutToDestroy();

    qm::FormStorage& storage() { return *storage_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void guarded(void (qm::FormStorage::*step)());

    QPointer<QWidget> window_;
    QtFormAccess access_;
    qm::ErrorReport report_;
    std::unique_ptr<qm::FormStorage> storage_;
    bool destroyed_ = false;
};
