// Start-up as a user sees it: the time from starting the program to its main window's first frame on the
// X display, against a minimal Qt program that shows one empty window, measured in the same run in
// alternating rounds. A frame counts once a pixel inside the window differs from the bare display's
// background, read back from the X server. Also the program's peak resident memory.
// Usage: bench_startup PROGRAM [ROUNDS]; run through scripts/test-session (a display of its own).
// "--minimal" makes this program the baseline window itself.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double milliseconds = -1;
    long peakKilobytes = 0;
};

// The top-level window just mapped, or 0.
xcb_window_t MappedWindow(xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) return 0;
    return reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
}

// Whether the window shows anything but black (the empty display's background) at a few points.
bool Drawn(xcb_connection_t* x, xcb_window_t window) {
    auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    if (!geometry || geometry->width < 4 || geometry->height < 4) return false;
    for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, std::pair{0.1, 0.1}, std::pair{0.9, 0.9}}) {
        const auto px = static_cast<int16_t>(geometry->width * fx),
                   py = static_cast<int16_t>(geometry->height * fy);
        auto image = std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)>(
            xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, px, py, 1, 1, ~0u),
                                nullptr),
            &std::free);
        if (!image) return false;
        const uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < xcb_get_image_data_length(image.get()); ++i)
            if (data[i] != 0) return true;
    }
    return false;
}

Sample StartOnce(xcb_connection_t* x, const std::vector<std::string>& argv, const std::string& config) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) environment.emplace_back(*entry);
    environment.push_back("XDG_CONFIG_HOME=" + config);
    environment.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return {};
    Sample sample;
    xcb_window_t window = 0;
    while (sample.milliseconds < 0 && Clock::now() - start < std::chrono::seconds(20)) {
        xcb_flush(x);
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if (window == 0) window = MappedWindow(event);
            std::free(event);
        }
        if (window != 0 && Drawn(x, window)) {
            sample.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        struct timespec pause {
            0, 200000
        };
        nanosleep(&pause, nullptr);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    sample.peakKilobytes = usage.ru_maxrss;
    return sample;
}

int MinimalWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("minimal");
    window.resize(662, 460);
    window.setStyleSheet("background: #d0d8e8");
    window.show();
    return app.exec();
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0) return MinimalWindow(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display: run through scripts/test-session\n");
        return 77;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);

    char pattern[] = "/tmp/qm-startup-XXXXXX";
    const std::string config = mkdtemp(pattern);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::vector<std::string> program{argv[1]}, minimal{self, "--minimal"};
    // Warm: libraries, fonts and the settings file as after the first start.
    StartOnce(x, program, config);
    StartOnce(x, minimal, config);
    std::vector<double> ours, baseline;
    long peak = 0;
    for (int round = 0; round < rounds; ++round) {
        const Sample a = StartOnce(x, program, config);
        const Sample b = StartOnce(x, minimal, config);
        if (a.milliseconds < 0 || b.milliseconds < 0) {
            std::fprintf(stderr, "a window did not show within 20 s\n");
            return 1;
        }
        ours.push_back(a.milliseconds);
        baseline.push_back(b.milliseconds);
        peak = std::max(peak, a.peakKilobytes);
    }
    std::filesystem::remove_all(config);
    std::printf("start to first frame, %d rounds (best / median)\n", rounds);
    std::printf("   minimal Qt window (baseline)   %7.1f ms / %7.1f ms\n", Best(baseline), Median(baseline));
    std::printf("   Quillmere, main window         %7.1f ms / %7.1f ms   (target <= 150 ms)\n", Best(ours),
                Median(ours));
    std::printf("     ratio to the minimal window  %7.2f   / %7.2f\n", Best(ours) / Best(baseline),
                Median(ours) / Median(baseline));
    std::printf("   peak resident memory           %7.1f MB\n", static_cast<double>(peak) / 1024.0);
    xcb_disconnect(x);
    return 0;
}
