/*
 * Brings work from other threads onto the user-interface thread and runs that thread's message
 * loops. post queues a task under a lock and sends a message to a hidden window, whose procedure
 * takes out one task and runs it unlocked. Both loops pass a message through the key previews, the
 * windows' own keys and the dialog keys before dispatching it.
 */
#include "win32/ui_thread.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/os_error.h"
#include "win32/controls.h"
#include "win32/dialogs.h"
#include "win32/window_keys.h"

namespace qm {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kClassName[] = L"QmUiThread";

std::vector<HWND>& ModelessWindows() {
    static std::vector<HWND> windows;
    return windows;
}

std::map<HWND, std::function<void(WPARAM)>>& KeyPreviews() {
    static std::map<HWND, std::function<void(WPARAM)>> previews;
    return previews;
}

void PreviewKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return;
    // A key message names the control with the focus, while previews are kept by top-level window.
    HWND window = GetAncestor(message.hwnd, GA_ROOT);
    auto found = KeyPreviews().find(window);
    if (found == KeyPreviews().end()) return;
    // A copy, because the preview may call SetKeyPreview and so replace or erase the stored
    // function while it runs.
    const std::function<void(WPARAM)> preview = found->second;
    try {
        preview(message.wParam);
    } catch (const std::exception& error) {
        ShowErrorMessage(window, error.what());
    }
}

bool IsModelessMessage(MSG& message) {
    PreviewKey(message);
    if (HandleWindowKeys(message)) return true;
    // The search ends at the first window that takes the message, as IsDialogMessageW has then
    // already processed it.
    for (HWND window : ModelessWindows()) {
        if (IsWindow(window) && IsDialogMessageW(window, &message)) return true;
    }
    return false;
}

}  // namespace

// The mutex guards both the tasks and the window handle, as post reads the handle on other
// threads.
struct Win32UiThread::Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    HWND window = nullptr;  // null once shut down
};

Win32UiThread::Win32UiThread() : queue_(std::make_shared<Queue>()) {
    queue_->window = CreateMessageWindow(kClassName, Procedure, queue_.get());
}

Win32UiThread::~Win32UiThread() {
    shutdown();
}

void Win32UiThread::shutdown() {
    std::deque<std::function<void()>> dropped;
    HWND window = nullptr;
    {
        std::lock_guard lock(queue_->mutex);
        // Taken out under the lock and let go after it. A second call, such as the destructor's
        // after an explicit shutdown, finds no window and no tasks and does nothing.
        dropped.swap(queue_->tasks);
        std::swap(window, queue_->window);
    }
    if (window) DestroyWindow(window);
    // `dropped` goes out of scope here, outside the lock: a dropped task may own what wakes its poster.
}

void Win32UiThread::post(std::function<void()> task) {
    std::unique_lock lock(queue_->mutex);
    if (!queue_->window) {
        lock.unlock();
        return;  // the task is destroyed unrun
    }
    // The lock is held until the message is posted, so shutdown cannot take the window away
    // between the check above and the post.
    queue_->tasks.push_back(std::move(task));
    // One message a task; each runs the oldest queued task, which keeps the posting order.
    PostMessageW(queue_->window, kRunTask, 0, 0);
}

LRESULT CALLBACK Win32UiThread::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunTask) return DefWindowProcW(window, message, wParam, lParam);
    auto* queue = reinterpret_cast<Queue*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::function<void()> task;
    {
        std::lock_guard lock(queue->mutex);
        if (queue->tasks.empty()) return 0;
        // Moved out so that it runs without the lock; a task that posts another would otherwise
        // block on the mutex its own thread holds.
        task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
    }
    try {
        task();
    } catch (const std::exception& error) {
        ShowErrorMessage(nullptr, error.what());
    }
    return 0;
}

void Win32UiThread::processEventsUntil(const std::function<bool()>& done) {
    std::optional<WPARAM> quit;
    // The condition is looked at again only after a message has arrived, since GetMessageW sleeps
    // until then. Whatever makes it true must therefore also bring this thread a message, as a
    // posted task does.
    while (!done()) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) ThrowLastOsError();
        if (got == 0) {
            // Only noted, because the wait goes on; the exit code is kept for the loop outside.
            quit = message.wParam;
            continue;
        }
        if (IsModelessMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (quit) PostQuitMessage(static_cast<int>(*quit));
}

void AddModelessWindow(HWND window) {
    // A window added twice is kept once, so a single removal is enough.
    std::vector<HWND>& windows = ModelessWindows();
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void RemoveModelessWindow(HWND window) {
    std::vector<HWND>& windows = ModelessWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

}  // namespace qm

namespace qm {

bool HandleDialogKeys(MSG& message) {
    return IsModelessMessage(message);
}

void SetKeyPreview(HWND window, std::function<void(WPARAM key)> preview) {
    if (preview) {
        KeyPreviews()[window] = std::move(preview);
    } else {
        KeyPreviews().erase(window);
    }
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) ThrowLastOsError();
        if (got == 0) return static_cast<int>(message.wParam);
        if (IsModelessMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace qm
