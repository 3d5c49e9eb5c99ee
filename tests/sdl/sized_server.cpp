#include "tests/sdl/sized_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

Placement placement_on(int screen_width, int screen_height) {
    if (screen_width * 480 >= screen_height * 640) {
        int width = screen_height * 640 / 480;
        return {(screen_width - width) / 2, 0, width, screen_height};
    }
    int height = screen_width * 480 / 640;
    return {0, (screen_height - height) / 2, screen_width, height};
}

int picture_pixel(int offset, int span, int count) {
    return (2 * offset + 1) * count / (2 * span);
}

RgbImage picture_on_screen(const RgbImage& picture, int screen_width, int screen_height) {
    Placement area = placement_on(screen_width, screen_height);
    RgbImage screen;
    screen.width = screen_width;
    screen.height = screen_height;
    screen.pixels.assign(static_cast<size_t>(screen_width) * screen_height, 0);
    for (int y = 0; y < area.height; ++y) {
        int picture_y = picture_pixel(y, area.height, picture.height);
        for (int x = 0; x < area.width; ++x) {
            screen.pixels[static_cast<size_t>(area.top + y) * screen_width + area.left + x] =
                picture.at(picture_pixel(x, area.width, picture.width), picture_y);
        }
    }
    return screen;
}

bool SizedXServer::start(int width, int height) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(pipe_ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    if (pid < 0) {
        close(pipe_ends[0]);
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (number.empty()) return false;
    const char* previous = std::getenv("DISPLAY");
    had_display = previous != nullptr;
    if (previous) previous_display = previous;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

SizedXServer::~SizedXServer() {
    if (pid <= 0) return;
    if (had_display) {
        setenv("DISPLAY", previous_display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool DamageWatch::start() {
    XSetErrorHandler(ignore_x_errors);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    connection = display;
    int error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) return false;
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);
    return true;
}

std::vector<ScreenRect> DamageWatch::take(int quiet_ms) {
    std::vector<ScreenRect> drawn;
    auto* display = static_cast<Display*>(connection);
    if (!display) return drawn;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            drawn.push_back({damage.area.x, damage.area.y, damage.area.width, damage.area.height});
        }
        pollfd connection_fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection_fd, 1, quiet_ms) <= 0) return drawn;
    }
}

DamageWatch::~DamageWatch() {
    if (connection) XCloseDisplay(static_cast<Display*>(connection));
}
