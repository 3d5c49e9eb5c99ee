// The X display going away: its server ended, or the window's connection was closed (xkill, a
// window manager's force quit). Xlib's own handler calls exit, whose teardown of SDL waits on the
// dead connection for ever; here the program says so in one line and ends at once, with no
// teardown and nothing more sent to the connection. And the modifiers of a key press as the
// server saw them.
#include <X11/Xlib.h>
#include <unistd.h>

// SDL's headers declare the X11 part of a window-system message only where this is set.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL_syswm.h>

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

bool sdl_x11_key_press_alt(const SDL_SysWMmsg& message, bool& alt_held) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != KeyPress) return false;
    // Alt or AltGr, as SDL's own modifiers count both.
    alt_held = (message.msg.x11.event.xkey.state & (Mod1Mask | Mod5Mask)) != 0;
    return true;
}
