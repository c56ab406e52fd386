#pragma once
// The keys a Win32 window answers beyond its controls, by the windows' shared rule
// (window_logic/window_keys.h): F1, Esc, and Alt with a flat button's letter. The message loop asks here
// before the dialog manager sees a key.

#include <windows.h>

#include <functional>

#include "window_logic/window_layout.h"

namespace qm {

class BuiltWindow;

// The window answers the keys of `form`; `openManual` is what F1 does. The window must outlive the
// binding: RemoveWindowKeys ends it.
void SetWindowKeys(BuiltWindow& window, FormId form, std::function<void()> openManual);
void RemoveWindowKeys(HWND window);

// True when the message was one of those keys and is done with: it goes no further.
bool HandleWindowKeys(const MSG& message);

}  // namespace qm
