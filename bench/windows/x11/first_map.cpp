// The start-up of Windows programs under Wine as the window system sees it: from the start of the process
// to the X server's MapNotify of a top-level window with the program's title. The programs take turns in
// rounds, each started once first so that Wine is warm; the best round of each counts. Each is closed as a
// window manager closes it (WM_DELETE_WINDOW) before the next starts.
//   first_map ROUNDS WINE BASELINE-TITLE BASELINE-EXE TITLE EXE [TITLE EXE ...]
// Prints the best times and the ratio of each further program to the first.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

double Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Display {
  public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "first_map: cannot connect to the X display\n");
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Every window mapped on the root, whoever maps it.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        netName_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
        protocols_ = Atom("WM_PROTOCOLS");
        deleteWindow_ = Atom("WM_DELETE_WINDOW");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The next top-level window mapped with that title, or nothing after `seconds`.
    std::optional<xcb_window_t> NextMapped(const std::string& title, double seconds) {
        const double end = Now() + seconds;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Reply<xcb_generic_event_t> owned(event, &std::free);
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == root_ && Title(map->window) == title) return map->window;
            }
            if (xcb_connection_has_error(connection_)) return std::nullopt;
            const double left = end - Now();
            if (left <= 0) return std::nullopt;
            pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(left * 1000) + 1);
        }
    }

    void Close(xcb_window_t window) {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

  private:
    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::string Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, 256),
                                   nullptr),
            &std::free);
        if (!reply) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    std::string Title(xcb_window_t window) {
        std::string title = Property(window, netName_, utf8_);
        return title.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t netName_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

// Seconds from the start of `exe` under `wine` to its window's map; the program is closed again.
double StartUp(Display& display, const char* wine, const char* exe, const std::string& title) {
    char* argv[] = {const_cast<char*>(wine), const_cast<char*>(exe), nullptr};
    const double t0 = Now();
    pid_t child = 0;
    if (::posix_spawn(&child, wine, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "first_map: cannot start %s\n", wine);
        std::exit(1);
    }
    const std::optional<xcb_window_t> window = display.NextMapped(title, 60);
    const double seconds = Now() - t0;
    if (!window) {
        std::fprintf(stderr, "first_map: no window \"%s\" of %s came up\n", title.c_str(), exe);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::exit(1);
    }
    display.Close(*window);
    int status = 0;
    const double end = Now() + 30;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Now() > end) {
            std::fprintf(stderr, "first_map: %s did not close; killed\n", exe);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s ROUNDS WINE BASELINE-TITLE BASELINE-EXE TITLE EXE [TITLE EXE ...]\n",
                     argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char* wine = argv[2];
    struct Program {
        const char* title;
        const char* exe;
        double best = 1e9;
    };
    std::vector<Program> programs;
    for (int i = 3; i + 1 < argc; i += 2) programs.push_back({argv[i], argv[i + 1]});
    Display display;
    // Wine warm, and each program's files in the page cache.
    for (const Program& p : programs) StartUp(display, wine, p.exe, p.title);
    // Each round starts the programs in a turned order, so that none always follows the same one.
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
            p.best = std::min(p.best, StartUp(display, wine, p.exe, p.title));
        }
    }
    std::printf(
        "5. start-up under a warm Wine: process start to the window's MapNotify (best of %d rounds)\n",
        rounds);
    for (const Program& p : programs)
        std::printf("   %-38s %7.1f ms   %5.3f\n", p.title, 1000 * p.best, p.best / programs.front().best);
    return 0;
}
