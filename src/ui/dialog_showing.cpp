/*
 * Gives the small dialogs their common window behaviour: frame and size, first position, coming to
 * the front, and the Enter key. The geometry and the choice of button are worked out by functions
 * in `qm` on plain values; the code here turns Qt objects into those values and carries out the
 * result.
 */
#include "ui/dialog_showing.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <optional>

#include "widgets/fonts.h"
#include "window_logic/dialog_showing.h"

namespace {

// Set on a dialog once it has been given its first place.
constexpr char kPlacedProperty[] = "qmDialogPlaced";

// The virtual geometry spans the monitors of one desktop, not just the one under the main window:
// two 1920-wide screens side by side give a width of 3840. Without a screen the result is an empty
// rectangle.
QRect DesktopOf(const QWidget* mainWindow) {
    QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->virtualGeometry() : QRect();
}

qm::Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// nullopt means there is no button at all, which the rule can tell from a button that is hidden or
// disabled.
std::optional<qm::PushButtonState> StateOf(const QPushButton* button) {
    if (button == nullptr) return std::nullopt;
    return qm::PushButtonState{.visible = button->isVisible(), .enabled = button->isEnabled()};
}

}  // namespace

QPoint FirstDialogPlace(const QWidget* dialog, const QWidget* mainWindow) {
    const QRect over = mainWindow != nullptr ? mainWindow->frameGeometry() : QRect();
    // A dialog never shown has no frame yet; the window manager gives it the main window's borders.
    QSize borders;
    // Example: a main window with an 816x639 frame around an 800x600 client area gives borders of
    // 16x39, so a hidden 345x230 dialog is centred as 361x269.
    if (mainWindow != nullptr) borders = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    const QSize outer = dialog->isVisible() ? dialog->frameGeometry().size() : dialog->size() + borders;
    const qm::Rect place =
        qm::FirstDialogPlace(ToRect(over), outer.width(), outer.height(), ToRect(DesktopOf(mainWindow)));
    return {place.left, place.top};
}

void ShowDialog(QWidget* dialog, QWidget* mainWindow) {
    if (dialog == nullptr) return;
    // The mark is kept on the dialog itself, so each one remembers its own placing. An unset
    // property reads as false. Moving comes before show(), so the dialog does not appear elsewhere
    // first.
    if (!dialog->property(kPlacedProperty).toBool()) {
        dialog->move(FirstDialogPlace(dialog, mainWindow));
        dialog->setProperty(kPlacedProperty, true);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SetUpDialogWindow(QWidget* dialog, int clientWidth, int clientHeight) {
    // CustomizeWindowHint switches off the default title-bar hints, so just those listed apply.
    // Call this before the dialog is shown, since setWindowFlags hides a visible window.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The main window alone decides when the program ends.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setFont(qm::DialogFont());
}

bool PressButtonForEnter(QWidget* dialog, const QKeyEvent* event, QPushButton* defaultButton) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // With a line edit in focus the cast gives null, and the rule is told that no button has the
    // focus.
    auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
    switch (qm::ButtonForEnter(StateOf(focused), StateOf(defaultButton))) {
        case qm::EnterPresses::FocusedButton:
            focused->click();
            return true;
        case qm::EnterPresses::DefaultButton:
            defaultButton->click();
            return true;
        case qm::EnterPresses::Nothing:
            break;
    }
    return false;
}
