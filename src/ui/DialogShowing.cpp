/*
 * Gives dialogs their window style and size, places and shows them, and turns Enter into a button
 * press. SetUpDialogWindow should come before the first ShowDialog, because the centring uses the
 * dialog's size. Whether a dialog has been placed is remembered on the dialog itself.
 */
#include "ui/DialogShowing.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "widgets/Fonts.h"

namespace {

// Set on a dialog once it has been given its first place.
constexpr char kPlacedProperty[] = "qmDialogPlaced";

// The virtual geometry spans all screens of the desktop, so a dialog may follow its main window to
// a second one. Without any screen the result is empty.
QRect DesktopOf(const QWidget* mainWindow) {
    QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->virtualGeometry() : QRect();
}

}  // namespace

// Centres the outer frame: over a main window at 100 and 800 wide, a dialog 300 wide starts at 100
// + 500 / 2 = 350. Only the left and top edges are held inside the desktop, which matters when the
// dialog is larger than the window.
QPoint FirstDialogPlace(const QWidget* dialog, const QWidget* mainWindow) {
    const QRect desktop = DesktopOf(mainWindow);
    QRect over = mainWindow != nullptr ? mainWindow->frameGeometry() : desktop;
    // A dialog never shown has no frame yet; the window manager gives it the main window's borders.
    QSize borders;
    if (mainWindow != nullptr) borders = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    const QSize outer = dialog->isVisible() ? dialog->frameGeometry().size() : dialog->size() + borders;
    if (over.isEmpty()) over = desktop;
    const int left = over.left() + (over.width() - outer.width()) / 2;
    const int top = over.top() + (over.height() - outer.height()) / 2;
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

void ShowDialog(QWidget* dialog, QWidget* mainWindow) {
    if (dialog == nullptr) return;
    // A property never set reads as false, so only the first showing moves the dialog; later it
    // reappears where the user left it.
    if (!dialog->property(kPlacedProperty).toBool()) {
        dialog->move(FirstDialogPlace(dialog, mainWindow));
        dialog->setProperty(kPlacedProperty, true);
    }
    dialog->show();
    // For a dialog already open, show() changes nothing; these two calls bring it to the front and
    // ask for the focus.
    dialog->raise();
    dialog->activateWindow();
}

void SetUpDialogWindow(QWidget* dialog, int clientWidth, int clientHeight) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The main window alone decides when the program ends.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setFont(qm::DialogFont());
}

// Returns true only when a button was clicked, so the caller can pass other events on. A focused
// button takes precedence over the default one, and if it is hidden or disabled nothing is
// pressed, not even the default.
bool PressButtonForEnter(QWidget* dialog, const QKeyEvent* event, QPushButton* defaultButton) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
    QPushButton* pressed = focused != nullptr ? focused : defaultButton;
    if (pressed == nullptr || !pressed->isVisible() || !pressed->isEnabled()) return false;
    pressed->click();
    return true;
}
