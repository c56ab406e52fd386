/*
 * Answers key messages for top-level windows through one map from window handle to binding, which
 * SetWindowKeys fills and RemoveWindowKeys empties. HandleWindowKeys finds the binding by the root
 * window of the message's target. F1 and Esc pass through KeyOf and RunCommand, an Alt letter
 * becomes a click on a flat button. A false result leaves the message to the caller.
 */
#include "win32/window_keys.h"

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "win32/built_window.h"
#include "win32/controls.h"
#include "window_logic/window_keys.h"

namespace qm {
namespace {

struct Binding {
    BuiltWindow* window;
    FormId form;
    std::function<void()> openManual;
};

std::map<HWND, Binding>& Bindings() {
    static std::map<HWND, Binding> bindings;
    return bindings;
}

// The high bit tells that the key is down; the low bit is only the toggle state and must not
// count.
bool Held(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

std::optional<WindowKey> KeyOf(WPARAM key) {
    switch (key) {
        case VK_F1:
            return WindowKey::F1;
        case VK_ESCAPE:
            return WindowKey::Escape;
        default:
            return std::nullopt;
    }
}

// `binding` refers into the map, and both the handler and the close can lead to RemoveWindowKeys,
// so it must not be read after either has run.
bool RunCommand(HWND window, const Binding& binding, WindowKey key) {
    switch (CommandForKey(binding.form, key)) {
        case KeyCommand::OpenManual:
            if (binding.openManual) {
                const std::function<void()> open = binding.openManual;  // it may end the binding
                RunReportingErrors(window, open);
            }
            return true;
        case KeyCommand::CloseWindow:
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        case KeyCommand::None:
            break;
    }
    return false;
}

}  // namespace

void SetWindowKeys(BuiltWindow& window, FormId form, std::function<void()> openManual) {
    Bindings()[window.window()] = Binding{&window, form, std::move(openManual)};
}

void RemoveWindowKeys(HWND window) {
    Bindings().erase(window);
}

bool HandleWindowKeys(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSCHAR) return false;
    HWND window = GetAncestor(message.hwnd, GA_ROOT);
    const auto found = Bindings().find(window);
    if (found == Bindings().end()) return false;
    const Binding& binding = found->second;
    if (message.message == WM_KEYDOWN) {
        const std::optional<WindowKey> key = KeyOf(message.wParam);
        // Alt needs no test of its own: without Ctrl, a key pressed with Alt held arrives as
        // WM_SYSKEYDOWN, which was turned away above.
        if (!key || Held(VK_CONTROL) || Held(VK_SHIFT)) return false;
        return RunCommand(window, binding, *key);
    }
    // Alt and a letter: the flat button that underlines it. The dialog manager never presses a flat
    // button, so a letter typed without Alt presses none.
    const std::optional<std::string_view> name =
        FlatButtonForAltLetter(binding.form, static_cast<char32_t>(message.wParam));
    if (!name) return false;
    HWND button = binding.window->control(*name);
    // IsWindowVisible is also false when a parent is hidden, so a button on a hidden panel leaves
    // its letter unanswered.
    if (!IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
    SendMessageW(button, BM_CLICK, 0, 0);
    return true;
}

}  // namespace qm
