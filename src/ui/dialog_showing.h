#pragma once
// How the main window shows its three small dialogs, and what they share as dialog windows: each is a
// separate top-level window, shown without being modal and hidden, never destroyed, when it closes.

#include <QPoint>

class QKeyEvent;
class QPushButton;
class QWidget;

// Makes `dialog` visible and brings it to the front. The first time it is placed centred over
// `mainWindow`, its left and top edges not above or left of the screen's origin; afterwards it stays
// where it was last. A dialog that is already open is only brought to the front.
void ShowDialog(QWidget* dialog, QWidget* mainWindow);

// Where `dialog` goes the first time: its frame centred over the main window's frame, kept inside the
// desktop's top-left corner.
QPoint FirstDialogPlace(const QWidget* dialog, const QWidget* mainWindow);

// Sets up `dialog` as a dialog window: dialog frame with a close box and no other buttons, the fixed
// client size given, the dialog font, and closing it neither destroys it nor ends the program.
void SetUpDialogWindow(QWidget* dialog, int clientWidth, int clientHeight);

// Enter and Return as a dialog takes them: they press the push button that has the keyboard focus, or
// else `defaultButton` (which may be null: then nothing). True when the key was taken.
bool PressButtonForEnter(QWidget* dialog, const QKeyEvent* event, QPushButton* defaultButton);
