// The X display going away: its server ended, or the window's connection was closed (xkill, a
// window manager's force quit). Xlib's own handler calls exit, whose teardown of SDL waits on the
// dead connection for ever; here the program says so in one line and ends at once, with no
// teardown and nothing more sent to the connection.
#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/sdl/sdl_internal.h"

namespace {

constexpr char DISPLAY_LOST[] = "quorvane: the display was lost; ending\n";

// Xlib may call this with its locks held, from whichever thread found the connection dead:
// only calls that are safe anywhere, and the print jobs' cancel, which touches no display.
int end_on_lost_display(Display*) {
    ssize_t written = write(STDERR_FILENO, DISPLAY_LOST, sizeof DISPLAY_LOST - 1);
    static_cast<void>(written);
    sdl_end_print_jobs();
    _exit(0);
}

}  // namespace

void sdl_end_when_x_display_lost() {
    XSetIOErrorHandler(end_on_lost_display);
}
