#pragma once
// What the three user dialogs share on Win32: the first place they are shown at, showing without being
// modal, and which button Enter presses.

#include <windows.h>

namespace qm {
class BuiltWindow;
}

// Shows the dialog without making it modal and brings it to the front. The first time, it is centred over
// the main window; later it reappears where it was.
void ShowDialog(qm::BuiltWindow* dialog, HWND mainWindow);

// The dialog's answer to the dialog manager's DM_GETDEFID at Enter: the button Enter presses, by the rule
// the Linux windows follow too, or none. `defaultButton` may be null.
LRESULT DefaultButtonForEnter(HWND dialog, HWND defaultButton);
