#pragma once
// The user-interface thread of the Win32 windows: tasks posted from any thread reach a message-only window
// as messages and run there in posting order; the wait runs the thread's message loop.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui_thread.h"

namespace qm {

class Win32UiThread : public UiThread {
  public:
    // On the thread whose message loop runs the windows.
    Win32UiThread();
    ~Win32UiThread() override;
    Win32UiThread(const Win32UiThread&) = delete;
    Win32UiThread& operator=(const Win32UiThread&) = delete;

    // An exception that leaves a task is shown as an error message and the program goes on. After
    // shutdown the task is dropped unrun (RunOnUiThreadAndWait then returns false).
    void post(std::function<void()> task) override;

    // Runs the message loop until `done()` holds. A quit message does not cut it short: it is posted
    // again when the wait ends, for the loop outside.
    void processEventsUntil(const std::function<bool()>& done) override;

    // Drops the tasks still queued; later posts are dropped too. On the user-interface thread.
    void shutdown();

  private:
    struct Queue;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::shared_ptr<Queue> queue_;
};

// A modeless window whose controls take Tab and Alt+letter while a Win32UiThread waits, or while the
// program's message loop runs.
void AddModelessWindow(HWND window);
void RemoveModelessWindow(HWND window);

// Every key pressed in the window or one of its controls reaches `preview` first (the virtual key), before
// the control with the focus sees it. None: the window's preview ends.
void SetKeyPreview(HWND window, std::function<void(WPARAM key)> preview);

// What the program's message loop does with a message before dispatching it: the key previews, the
// windows' own keys (window_keys.h), and Tab, Enter and Alt+letter for the windows' controls. True: handled,
// not to be dispatched.
bool HandleDialogKeys(MSG& message);

// The program's message loop, until a quit message; its exit code.
int RunMessageLoop();

}  // namespace qm
