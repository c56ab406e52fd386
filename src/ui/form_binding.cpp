/*
 * Ties stored settings to a live Qt window. QtSettingsStore watches the window's show and close
 * events and its own destruction, and runs the matching FormStorage step for each. That step works
 * through QtFormAccess, which reports and sets the window's geometry and wraps a control found by
 * name in a QtControl, where Qt properties are read and written. The window and its controls are
 * held by QPointer, so once they are gone reads give defaults and writes do nothing.
 */
#include "ui/form_binding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMetaProperty>
#include <QScreen>
#include <QStringList>

#include "settings/persisted_layout.h"
#include "settings/registry_file.h"

namespace {

// A descendant widget of the window and its Qt properties.
class QtControl : public qm::FormControl {
  public:
    explicit QtControl(QWidget* widget) : widget_(widget) {}

    // nullopt stands for a property that is missing, read-only or of an unsupported type.
    // "Checked" on a check box finds the bool property `checked` and gives Truth; the int `value`
    // of a spin box gives nullopt.
    std::optional<qm::PropertyKind> propertyKind(const std::string& property) const override {
        // The rows of a QListWidget are not a Qt property, so this test has to come before the
        // lookup, which would not find them.
        if (isListItems(property)) return qm::PropertyKind::List;
        const QMetaProperty meta = find(property);
        if (!meta.isValid() || !meta.isWritable()) return std::nullopt;
        switch (meta.typeId()) {
            case QMetaType::Bool:
                return qm::PropertyKind::Truth;
            case QMetaType::QString:
                return qm::PropertyKind::Text;
            case QMetaType::QStringList:
                return qm::PropertyKind::List;
            default:
                return std::nullopt;
        }
    }

    // A missing property reads as an invalid QVariant, which turns into false here and into an
    // empty string in text().
    bool truth(const std::string& property) const override { return read(property).toBool(); }
    void setTruth(const std::string& property, bool value) override { write(property, value); }
    std::string text(const std::string& property) const override {
        return read(property).toString().toStdString();
    }
    void setText(const std::string& property, const std::string& text) override {
        write(property, QString::fromStdString(text));
    }

    // List rows come out from top to bottom, so setItems() with the result restores the same
    // order.
    std::vector<std::string> items(const std::string& property) const override {
        QStringList list;
        if (auto* box = listItemsOf(property)) {
            for (int i = 0; i < box->count(); ++i) list << box->item(i)->text();
        } else {
            list = read(property).toStringList();
        }
        std::vector<std::string> items;
        for (const QString& item : list) items.push_back(item.toStdString());
        return items;
    }

    void setItems(const std::string& property, const std::vector<std::string>& items) override {
        QStringList list;
        for (const std::string& item : items) list << QString::fromStdString(item);
        if (auto* box = listItemsOf(property)) {
            // Without clearing first, each restore would append the stored rows to those already
            // shown.
            box->clear();
            box->addItems(list);
        } else {
            write(property, list);
        }
    }

  private:
    QListWidget* listItemsOf(const std::string& property) const {
        return isListItems(property) ? qobject_cast<QListWidget*>(widget_.data()) : nullptr;
    }
    // When the widget is gone the cast gives null, so this is false and the property path, which
    // also checks for the widget, takes over.
    bool isListItems(const std::string& property) const {
        return qobject_cast<QListWidget*>(widget_.data()) &&
               QString::fromStdString(property).compare("Items", Qt::CaseInsensitive) == 0;
    }

    QMetaProperty find(const std::string& property) const {
        // A default QMetaProperty is invalid; callers test isValid() before using the result.
        if (!widget_) return {};
        const QString wanted = QString::fromStdString(property);
        const QMetaObject* meta = widget_->metaObject();
        // From the most derived class up: a property a class declares hides one of that name in its base.
        for (int i = meta->propertyCount() - 1; i >= 0; --i) {
            const QMetaProperty candidate = meta->property(i);
            if (wanted.compare(QLatin1String(candidate.name()), Qt::CaseInsensitive) == 0) return candidate;
        }
        return {};
    }
    QVariant read(const std::string& property) const {
        const QMetaProperty meta = find(property);
        return meta.isValid() ? meta.read(widget_.data()) : QVariant();
    }
    // An unknown property is skipped silently, and the result of the Qt write is not passed on.
    void write(const std::string& property, const QVariant& value) {
        const QMetaProperty meta = find(property);
        if (meta.isValid()) meta.write(widget_.data(), value);
    }

    QPointer<QWidget> widget_;
};

// Falls back to the primary screen; the result can still be null when there is no screen, so
// callers check it.
QScreen* ScreenOf(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QtFormAccess::QtFormAccess(QWidget* window, bool applicationMainWindow)
    : window_(window), applicationMainWindow_(applicationMainWindow) {}

// The search goes through all levels, so a field inside a group box is found by its own name. An
// empty name is refused here because findChild without a name matches any child.
std::unique_ptr<qm::FormControl> QtFormAccess::findControl(const std::string& name) {
    if (!window_ || name.empty()) return nullptr;
    QWidget* widget = window_->findChild<QWidget*>(QString::fromStdString(name));
    return widget ? std::make_unique<QtControl>(widget) : nullptr;
}

qm::WindowPlacement QtFormAccess::placement() const {
    qm::WindowPlacement placement;
    if (!window_) return placement;
    // Minimised is tested first: a maximised window that has been minimised can report both states
    // and then gives 2.
    placement.showCmd = window_->isMinimized() ? 2 : window_->isMaximized() ? 3 : 1;
    // The normal geometry is the client area; the frame around it is the current one.
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QRect normal = window_->normalGeometry().isValid() ? window_->normalGeometry() : client;
    // Widens the normal client area by the current frame borders. Example: client (108, 131) sized
    // 800x600 in a frame at (100, 100) sized 816x639 gives 100, 100, 916, 739. QRect::right() is
    // left + width - 1, so the + 1 makes the right and bottom edges exclusive.
    placement.normalRect = {normal.left() - (client.left() - frame.left()),
                            normal.top() - (client.top() - frame.top()),
                            normal.right() + 1 + (frame.right() - client.right()),
                            normal.bottom() + 1 + (frame.bottom() - client.bottom())};
    return placement;
}

// move() places the frame's corner, not the client area's, which matches the rectangle from
// placement(); saving and restoring therefore does not shift the window by its borders.
void QtFormAccess::setPlacement(const qm::WindowPlacement& placement) {
    if (window_) window_->move(placement.normalRect.left, placement.normalRect.top);
}

// For a maximised window this is the size it will return to, not the size it has now.
qm::WindowSize QtFormAccess::clientSize() const {
    if (!window_) return {};
    const QSize size =
        window_->normalGeometry().isValid() ? window_->normalGeometry().size() : window_->size();
    return {size.width(), size.height()};
}

// The minimum is applied to each dimension separately: 300x200 with a minimum of 400x150 becomes
// 400x200.
void QtFormAccess::setClientSize(qm::WindowSize size) {
    if (window_) window_->resize(QSize(size.width, size.height).expandedTo(window_->minimumSize()));
}

void QtFormAccess::setWindowState(qm::WindowState state) {
    if (!window_) return;
    // Removes just these two bits, so other states such as full screen are carried over.
    const Qt::WindowStates normal = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (state) {
        case qm::WindowState::Normal:
            window_->setWindowState(normal);
            break;
        case qm::WindowState::Maximized:
            window_->setWindowState(normal | Qt::WindowMaximized);
            break;
        case qm::WindowState::Minimized: {
            window_->setWindowState(normal);
            // Minimised once it stands on the screen, as the user would: the restore runs while the
            // window is still being shown.
            QPointer<QWidget> window = window_;
            // The lambda reads windowState() when it runs, not when it is queued, so state changes
            // made in between are kept.
            QMetaObject::invokeMethod(
                window_.data(),
                [window] {
                    if (window) window->setWindowState(window->windowState() | Qt::WindowMinimized);
                },
                Qt::QueuedConnection);
            break;
        }
    }
}

bool QtFormAccess::isApplicationMinimized() const {
    return window_ && window_->isMinimized();
}

qm::WindowSize QtFormAccess::screenSize() const {
    QScreen* screen = ScreenOf(window_);
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

// 96 stands in when there is no screen, so the result does not drop to zero.
int QtFormAccess::pixelsPerInch() const {
    QScreen* screen = ScreenOf(window_);
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// `report_` takes a copy before `report` is moved into the FormStorage; guarded() needs its own.
// An immediate restore comes last, once storage and event filter are in place.
QtSettingsStore::QtSettingsStore(QWidget* window, qm::FormStorageLayout layout,
                                 std::shared_ptr<qm::KeyStore> keys, std::shared_ptr<qm::SecretStore> secrets,
                                 qm::ErrorReport report, bool applicationMainWindow, RestoreAt restoreAt)
    : window_(window), access_(window, applicationMainWindow), report_(report) {
    storage_ = std::make_unique<qm::FormStorage>(access_, std::move(keys), std::move(secrets),
                                                 std::move(layout), std::move(report));
    window->installEventFilter(this);
    if (restoreAt == RestoreAt::CreationAndEveryShow) restore();
}

QtSettingsStore::~QtSettingsStore() {
    aboutToDestroy();
}

void QtSettingsStore::restore() {
    guarded(&qm::FormStorage::restore);
}

void QtSettingsStore::save() {
    guarded(&qm::FormStorage::save);
}

void QtSettingsStore::closeAccepted() {
    guarded(&qm::FormStorage::closeAccepted);
}

void QtSettingsStore::aboutToDestroy() {
    // The flag is set before the save, so a second call or a later event cannot start another one.
    // If the window is already gone there is nothing left to read, and nothing is saved.
    if (destroyed_) return;
    destroyed_ = true;
    if (!window_) return;
    window_->removeEventFilter(this);
    guarded(&qm::FormStorage::windowDestroying);
}

// The steps started by this class all pass through here, so they share the same handling and the
// same `report_`. Start a new step this way too, not through `storage_` directly.
void QtSettingsStore::guarded(void (qm::FormStorage::*step)()) {
    qm::RunStoreStep(report_, [this, step] { ((*storage_).*step)(); });
}

bool QtSettingsStore::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || destroyed_) return false;
    if (event->type() == QEvent::Show) {
        // A de-minimise comes as a spontaneous show; restoring then would wipe the list or a typed password.
        if (!event->spontaneous()) guarded(&qm::FormStorage::windowShown);
        // The filter runs before the window's own showEvent, so that handler already sees the
        // restored values; false lets the event go on to it.
        return false;
    }
    // Calling event() directly bypasses event filters, so this does not recurse. Returning true
    // afterwards keeps Qt from delivering the same close a second time.
    if (event->type() == QEvent::Close) {
        // The window's own close handling decides first; only an allowed close saves. QObject::event is
        // public, so the window's handler is reached here, and the event is then marked as delivered.
        static_cast<QObject*>(window_.data())->event(event);
        // When the window refuses to close, it stays open and nothing is saved yet.
        if (event->isAccepted()) guarded(&qm::FormStorage::closeAccepted);
        return true;
    }
    return false;
}
