// The screen, keyboard and mouse through SDL: a full-screen (or windowed) letterboxed 4:3
// picture scaled by nearest neighbour into the window's own memory, and the window's events as
// PC key codes and 640 x 480 pointer positions.
//
// Display failures as graphics result codes:
//   video subsystem fails to start, no display, or only a driver that draws into memory
//                                                  -> GR_NOT_DETECTED
//   the window's memory cannot be had              -> GR_INVALID_DRIVER
//   the window is refused                          -> GR_ERROR
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/keymap.h"
#include "platform/sdl/picture_onset.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_observer.h"

namespace {

constexpr int WIDTH = SCREEN_WIDTH;
constexpr int HEIGHT = SCREEN_HEIGHT;

// The pointer: '#' black outline, 'o' white inside, hot spot at the top-left corner.
constexpr const char* POINTER_SHAPE[] = {
    "#           ", "##          ", "#o#         ", "#oo#        ", "#ooo#       ", "#oooo#      ",
    "#ooooo#     ", "#oooooo#    ", "#ooooooo#   ", "#oooooooo#  ", "#ooooo##### ", "#oo#oo#     ",
    "#o# #oo#    ", "##  #oo#    ", "#    #oo#   ", "     #oo#   ", "      ##    ",
};
constexpr int POINTER_WIDTH = 12;

struct Display {
    SDL_Window* window = nullptr;
    // The window's own memory, which keeps the picture between presents, so that a present
    // scales and sends only the screen pixels of what changed.
    SDL_Surface* surface = nullptr;
    const uint8_t* framebuffer = nullptr;
    std::vector<uint8_t> shown_picture;  // the picture as the window holds it, without pointer
    std::vector<uint8_t> shown;          // the picture with the pointer on it
    bool drawn = false;
    // The largest 4:3 area of the window, centred, and the picture pixel of each of its
    // columns and rows: the one whose span holds the screen pixel's centre.
    int area_left = 0;
    int area_top = 0;
    int area_width = 0;
    int area_height = 0;
    std::vector<int> picture_column;
    std::vector<int> picture_row;
    // The first screen offset in the area of each picture column and row, and one past the last.
    std::vector<int> first_column;
    std::vector<int> first_row;
    uint32_t surface_colours[16] = {};
    bool pointer_shown = false;
    int shown_pointer_x = 0;
    int shown_pointer_y = 0;
    bool fullscreen = false;
    // What Alt+Enter asked for. A switch may wait 100 ms for a window manager, so it is made
    // only once the events waiting have been taken: a burst of presses costs one switch to the
    // state its last press asked for, and the keys typed among them are not held up behind it.
    bool fullscreen_wanted = false;
    // Alt at the key press being translated, as the window system told it; else SDL's own.
    bool press_alt_known = false;
    bool press_alt_held = false;
    bool initial_pointer_sent = false;
    int buttons = 0;
    int pointer_x = 0;
    int pointer_y = 0;
    std::deque<BackendEvent> pending;
    // When the event being translated came out of SDL: what its backend events are stamped with.
    TimePoint received{};
};

Display display;

struct DisplayChoice {
    int number = 0;  // from 1; 0 the display that holds the pointer
    bool windowed = false;
};
DisplayChoice display_choice;

void draw_pointer(int px, int py) {
    int rows = static_cast<int>(std::size(POINTER_SHAPE));
    for (int dy = 0; dy < rows; ++dy) {
        int y = py + dy;
        if (y < 0 || y >= HEIGHT) continue;
        for (int dx = 0; POINTER_SHAPE[dy][dx] != '\0'; ++dx) {
            int x = px + dx;
            char c = POINTER_SHAPE[dy][dx];
            if (x < 0 || x >= WIDTH || c == ' ') continue;
            display.shown[static_cast<size_t>(y) * WIDTH + x] = c == '#' ? BLACK : WHITE;
        }
    }
}

SDL_Rect pointer_area(int px, int py) {
    return {px, py, POINTER_WIDTH, static_cast<int>(std::size(POINTER_SHAPE))};
}

// The smallest rectangle holding every pixel where the new picture differs from the one the
// window holds; empty when none does. Comparing costs far less than scaling and sending all.
SDL_Rect changed_area(const uint8_t* pixels) {
    int top = HEIGHT;
    int bottom = -1;
    int left = WIDTH;
    int right = -1;
    for (int y = 0; y < HEIGHT; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * WIDTH;
        const uint8_t* old_row = display.shown_picture.data() + static_cast<size_t>(y) * WIDTH;
        if (std::memcmp(row, old_row, WIDTH) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        int first = 0;
        while (row[first] == old_row[first]) ++first;
        int last = WIDTH - 1;
        while (row[last] == old_row[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
    if (SDL_RectEmpty(&a)) return b;
    if (SDL_RectEmpty(&b)) return a;
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// The picture pixel at this offset into a span of screen pixels showing count picture pixels:
// the one whose span holds the screen pixel's centre, the second of the two where the centre
// falls on their border (as OpenGL drawn by the processor mostly chose).
int picture_pixel(int offset, int span, int count) {
    return (2 * offset + 1) * count / (2 * span);
}

void map_axis(int span, int count, std::vector<int>& picture_of, std::vector<int>& first_of) {
    picture_of.resize(static_cast<size_t>(span));
    first_of.assign(static_cast<size_t>(count) + 1, span);
    for (int offset = span - 1; offset >= 0; --offset) {
        int pixel = picture_pixel(offset, span, count);
        picture_of[static_cast<size_t>(offset)] = pixel;
        first_of[static_cast<size_t>(pixel)] = offset;
    }
    // A picture pixel that no screen pixel shows (a window smaller than the picture) starts
    // where the next one does.
    for (int pixel = count - 1; pixel >= 0; --pixel) {
        first_of[pixel] = std::min(first_of[pixel], first_of[pixel + 1]);
    }
}

// The area and maps for the window's present size, and the palette in its memory's format.
void place_picture(int width, int height) {
    if (static_cast<long>(width) * HEIGHT >= static_cast<long>(height) * WIDTH) {
        display.area_width = height * WIDTH / HEIGHT;
        display.area_height = height;
    } else {
        display.area_width = width;
        display.area_height = width * HEIGHT / WIDTH;
    }
    display.area_left = (width - display.area_width) / 2;
    display.area_top = (height - display.area_height) / 2;
    map_axis(display.area_width, WIDTH, display.picture_column, display.first_column);
    map_axis(display.area_height, HEIGHT, display.picture_row, display.first_row);
    for (int colour = 0; colour < 16; ++colour) {
        uint32_t rgb = palette_rgb[colour];
        display.surface_colours[colour] =
            SDL_MapRGB(display.surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
}

void put_pixel(uint8_t* at, int bytes_per_pixel, uint32_t value) {
    switch (bytes_per_pixel) {
        case 4:
            std::memcpy(at, &value, 4);
            break;
        case 2: {
            auto value16 = static_cast<uint16_t>(value);
            std::memcpy(at, &value16, 2);
            break;
        }
        default:
            for (int i = 0; i < bytes_per_pixel; ++i)
                at[i] = static_cast<uint8_t>(value >> (8 * i));
            break;
    }
}

// Scales a part of the shown picture into the window's memory; returns the screen rectangle it
// covers. Each picture row is scaled once and copied to the screen rows that repeat it.
SDL_Rect scale_part(const SDL_Rect& part) {
    SDL_Surface* surface = display.surface;
    int from_x = display.first_column[part.x];
    int to_x = display.first_column[part.x + part.w];
    int from_y = display.first_row[part.y];
    int to_y = display.first_row[part.y + part.h];
    if (from_x >= to_x || from_y >= to_y) return {0, 0, 0, 0};
    int bytes_per_pixel = surface->format->BytesPerPixel;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    size_t row_bytes = static_cast<size_t>(to_x - from_x) * bytes_per_pixel;
    const uint8_t* scaled_row = nullptr;
    int scaled_picture_row = -1;
    for (int y = from_y; y < to_y; ++y) {
        uint8_t* out = pixels + static_cast<size_t>(display.area_top + y) * surface->pitch +
                       static_cast<size_t>(display.area_left + from_x) * bytes_per_pixel;
        int picture_y = display.picture_row[y];
        if (picture_y == scaled_picture_row) {
            std::memcpy(out, scaled_row, row_bytes);
            continue;
        }
        const uint8_t* source = display.shown.data() + static_cast<size_t>(picture_y) * WIDTH;
        if (bytes_per_pixel == 4) {
            auto* out32 = reinterpret_cast<uint32_t*>(out);
            for (int x = from_x; x < to_x; ++x) {
                out32[x - from_x] = display.surface_colours[source[display.picture_column[x]] & 15];
            }
        } else {
            for (int x = from_x; x < to_x; ++x) {
                put_pixel(out + static_cast<size_t>(x - from_x) * bytes_per_pixel, bytes_per_pixel,
                          display.surface_colours[source[display.picture_column[x]] & 15]);
            }
        }
        scaled_row = out;
        scaled_picture_row = picture_y;
    }
    return {display.area_left + from_x, display.area_top + from_y, to_x - from_x, to_y - from_y};
}

// The window's memory for its present size, found again after the window changed size.
bool take_surface() {
    display.surface = SDL_GetWindowSurface(display.window);
    if (!display.surface || !display.surface->pixels) return false;
    place_picture(display.surface->w, display.surface->h);
    return true;
}

// When the last picture went to the display server: the call that sends it begins here.
TimePoint picture_sent{};

// All of the window drawn again and sent: the picture and the black bars around it.
void show_whole_picture() {
    if (!display.window) return;
    if (!take_surface()) return;
    SDL_FillRect(display.surface, nullptr, display.surface_colours[BLACK]);
    if (display.drawn) scale_part({0, 0, WIDTH, HEIGHT});
    picture_sent = SteadyClock::now();
    SDL_UpdateWindowSurface(display.window);
}

// Takes the new picture and pointer into the window, scaling and sending only the screen
// pixels of the part that differs from what it holds.
void show_frame(const uint8_t* pixels, const FrameToShow& frame) {
    const SDL_Rect whole{0, 0, WIDTH, HEIGHT};
    SDL_Rect area = !display.drawn ? whole : pixels ? changed_area(pixels) : SDL_Rect{};
    if (display.pointer_shown) {
        area = united(area, pointer_area(display.shown_pointer_x, display.shown_pointer_y));
    }
    if (frame.pointer_visible) area = united(area, pointer_area(frame.pointer_x, frame.pointer_y));
    display.pointer_shown = frame.pointer_visible;
    display.shown_pointer_x = frame.pointer_x;
    display.shown_pointer_y = frame.pointer_y;
    bool first = !display.drawn;
    display.drawn = true;
    if (!SDL_IntersectRect(&area, &whole, &area)) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
        size_t start = static_cast<size_t>(y) * WIDTH + area.x;
        if (pixels) std::memcpy(&display.shown_picture[start], pixels + start, area.w);
        std::memcpy(&display.shown[start], &display.shown_picture[start], area.w);
    }
    if (frame.pointer_visible) draw_pointer(frame.pointer_x, frame.pointer_y);
    if (first || !display.surface) {
        show_whole_picture();
        return;
    }
    SDL_Rect sent = scale_part(area);
    if (SDL_RectEmpty(&sent)) return;
    picture_sent = SteadyClock::now();
    // A window that changed size has new memory, to be drawn whole.
    if (SDL_UpdateWindowSurfaceRects(display.window, &sent, 1) != 0) {
        show_whole_picture();
    }
}

// Full screen is asked of the window manager; without one the request does nothing, so the
// window is also given the display's size (and its own size back when it leaves full screen).
void enter_fullscreen() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(display.window), &bounds) == 0) {
        SDL_SetWindowPosition(display.window, bounds.x, bounds.y);
        SDL_SetWindowSize(display.window, bounds.w, bounds.h);
    }
    // Without a window manager the window at the display's size is full screen already, and
    // asking for it would wait 100 ms for an answer at show and again at close.
    if (sdl_window_manager_runs(display.window)) {
        SDL_SetWindowFullscreen(display.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    display.fullscreen = true;
}

// The window centred on the display it is on, not sent back to the first one.
void leave_fullscreen() {
    int index = std::max(0, SDL_GetWindowDisplayIndex(display.window));
    SDL_SetWindowFullscreen(display.window, 0);
    SDL_SetWindowSize(display.window, WIDTH, HEIGHT);
    SDL_SetWindowPosition(display.window, SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(index));
    display.fullscreen = false;
}

void switch_if_asked() {
    if (!display.window || display.fullscreen_wanted == display.fullscreen) return;
    if (display.fullscreen) {
        leave_fullscreen();
    } else {
        enter_fullscreen();
    }
    show_whole_picture();
    if (sdl_observer.switched) sdl_observer.switched(display.fullscreen);
}

// Window coordinates as the picture pixel shown there; over the bars, the nearest edge's.
void to_screen(int window_x, int window_y, int& x, int& y) {
    if (display.picture_column.empty() || display.picture_row.empty()) {
        x = std::clamp(window_x, 0, WIDTH - 1);
        y = std::clamp(window_y, 0, HEIGHT - 1);
        return;
    }
    int column = std::clamp(window_x - display.area_left, 0, display.area_width - 1);
    int row = std::clamp(window_y - display.area_top, 0, display.area_height - 1);
    x = display.picture_column[static_cast<size_t>(column)];
    y = display.picture_row[static_cast<size_t>(row)];
}

void push_pointer(BackendEventKind kind, int x, int y) {
    display.pointer_x = std::clamp(x, 0, WIDTH - 1);
    display.pointer_y = std::clamp(y, 0, HEIGHT - 1);
    BackendEvent event;
    event.kind = kind;
    event.x = display.pointer_x;
    event.y = display.pointer_y;
    event.buttons = display.buttons;
    event.stamp = display.received;
    display.pending.push_back(event);
}

void push_key(uint16_t code) {
    BackendEvent event;
    event.kind = BackendEventKind::Key;
    event.key_code = code;
    event.stamp = display.received;
    display.pending.push_back(event);
}

// Keys that type no text; printable keys arrive as text input, which knows shift and caps lock.
uint16_t named_key_code(SDL_Keycode sym, uint16_t mod) {
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return keymap::function_key(sym - SDLK_F1 + 1);
    switch (sym) {
        case SDLK_ESCAPE:
            return keymap::ESC;
        case SDLK_BACKSPACE:
            return keymap::BACKSPACE;
        case SDLK_TAB:
            return keymap::TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keymap::ENTER;
        case SDLK_UP:
            return keymap::UP;
        case SDLK_DOWN:
            return keymap::DOWN;
        case SDLK_LEFT:
            return keymap::LEFT;
        case SDLK_RIGHT:
            return keymap::RIGHT;
        case SDLK_DELETE:
            return keymap::DELETE_KEY;
        case SDLK_HOME:
            return keymap::HOME;
        case SDLK_END:
            return keymap::END;
        case SDLK_PAGEUP:
            return keymap::PAGE_UP;
        case SDLK_PAGEDOWN:
            return keymap::PAGE_DOWN;
        case SDLK_INSERT:
            return keymap::INSERT;
        default:
            break;
    }
    // Without num lock the keypad is a second cursor block.
    if (mod & KMOD_NUM) return 0;
    switch (sym) {
        case SDLK_KP_8:
            return keymap::UP;
        case SDLK_KP_2:
            return keymap::DOWN;
        case SDLK_KP_4:
            return keymap::LEFT;
        case SDLK_KP_6:
            return keymap::RIGHT;
        case SDLK_KP_7:
            return keymap::HOME;
        case SDLK_KP_1:
            return keymap::END;
        case SDLK_KP_9:
            return keymap::PAGE_UP;
        case SDLK_KP_3:
            return keymap::PAGE_DOWN;
        case SDLK_KP_0:
            return keymap::INSERT;
        case SDLK_KP_PERIOD:
            return keymap::DELETE_KEY;
        default:
            return 0;
    }
}

void on_key_down(const SDL_KeyboardEvent& key) {
    SDL_Keycode sym = key.keysym.sym;
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    bool alt = display.press_alt_known ? display.press_alt_held : (key.keysym.mod & KMOD_ALT) != 0;
    display.press_alt_known = false;
    if (enter && alt) {
        if (!key.repeat) display.fullscreen_wanted = !display.fullscreen_wanted;
        return;
    }
    if (sym == SDLK_PRINTSCREEN) {
        if (!key.repeat) {
            BackendEvent event;
            event.kind = BackendEventKind::Capture;
            event.stamp = display.received;
            display.pending.push_back(event);
        }
        return;
    }
    uint16_t code = named_key_code(sym, key.keysym.mod);
    if (code != 0) push_key(code);
}

void on_text(const char* text) {
    // Only ASCII has PC key codes; the bytes of other characters are all 0x80 or above.
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) continue;
        uint16_t code = keymap::for_char(*c);
        if (code != 0) push_key(code);
    }
}

int button_bit(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

void on_window_event(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            show_whole_picture();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A release outside the window may never arrive; do not leave a button held.
            if (display.buttons != 0) {
                display.buttons = 0;
                push_pointer(BackendEventKind::MouseButtons, display.pointer_x, display.pointer_y);
            }
            break;
        default:
            break;
    }
}

// SDL's own timestamps are whole milliseconds of its own clock, so each event is stamped on the
// steady clock as it comes out of SDL, which reads the connection just before.
void translate(const SDL_Event& event) {
    display.received = SteadyClock::now();
    switch (event.type) {
        case SDL_QUIT:
            sdl_end_program();
        case SDL_KEYDOWN:
            on_key_down(event.key);
            break;
        case SDL_TEXTINPUT:
            on_text(event.text.text);
            break;
        case SDL_MOUSEMOTION: {
            int x = 0;
            int y = 0;
            to_screen(event.motion.x, event.motion.y, x, y);
            push_pointer(BackendEventKind::MouseMove, x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = button_bit(event.button.button);
            if (bit == 0) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                display.buttons |= bit;
            } else {
                display.buttons &= ~bit;
            }
            int x = 0;
            int y = 0;
            to_screen(event.button.x, event.button.y, x, y);
            push_pointer(BackendEventKind::MouseButtons, x, y);
            break;
        }
        case SDL_WINDOWEVENT:
            on_window_event(event.window);
            break;
        case SDL_SYSWMEVENT:
            if (event.syswm.msg) {
                display.press_alt_known =
                    sdl_x11_key_press_alt(*event.syswm.msg, display.press_alt_held);
            }
            break;
        default:
            break;
    }
}

// Translates the window's events until one gives the program something; when none is left,
// makes the switch Alt+Enter asked for.
void take_events() {
    SDL_Event event;
    while (display.pending.empty() && display.window && SDL_PollEvent(&event)) translate(event);
    if (display.pending.empty()) switch_if_asked();
}

// Sleeps on the window's connection for up to wait_ms; true when an event came, which is then
// translated.
bool wait_on_connection(int wait_ms) {
    SDL_Event event;
    bool came = SDL_WaitEventTimeout(&event, wait_ms) == 1;
    if (came) translate(event);
    sdl_note_wake();
    return came;
}

// Where the pointer already is when the display opens, before it first moves.
void send_initial_pointer() {
    display.initial_pointer_sent = true;
    int global_x = 0;
    int global_y = 0;
    int window_x = 0;
    int window_y = 0;
    SDL_GetGlobalMouseState(&global_x, &global_y);
    SDL_GetWindowPosition(display.window, &window_x, &window_y);
    int x = 0;
    int y = 0;
    to_screen(global_x - window_x, global_y - window_y, x, y);
    push_pointer(BackendEventKind::MouseMove, x, y);
}

// The drivers that draw into memory only are taken when no screen answers; a screen nobody
// can see is no screen, unless one of them was asked for by name.
bool invisible_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The display asked for, else the one under the pointer, else the first.
int chosen_display_index() {
    int count = SDL_GetNumVideoDisplays();
    if (display_choice.number >= 1 && display_choice.number <= count) {
        return display_choice.number - 1;
    }
    SDL_Point pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) {
            return index;
        }
    }
    return 0;
}

int fail_open(int result) {
    backend_close_display();
    return result;
}

}  // namespace

int backend_open_display(const uint8_t* framebuffer) {
    if (display.window) backend_close_display();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    sdl_quit_at_exit();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return GR_NOT_DETECTED;
    // After the driver has opened its connections, so that ours is the handler in force
    // whatever the driver set up.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) sdl_end_when_x_display_lost();
    display = Display{};
    display.framebuffer = framebuffer;
    display.shown_picture.assign(static_cast<size_t>(WIDTH) * HEIGHT, BLACK);
    display.shown.assign(static_cast<size_t>(WIDTH) * HEIGHT, BLACK);
    if (SDL_GetNumVideoDisplays() < 1 || invisible_driver()) return fail_open(GR_NOT_DETECTED);
    // X11 gives the window's memory as a shared image that the server copies from; otherwise
    // SDL would make it an OpenGL texture, drawn and sent whole at every update, with a
    // renderer's threads and memory for the whole run.
    if (driver && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    int index = chosen_display_index();
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return fail_open(GR_NOT_DETECTED);
    if (display_choice.windowed) {
        bounds = {static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)),
                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)), WIDTH, HEIGHT};
    }
    display.window = SDL_CreateWindow("Quorvane", bounds.x, bounds.y, bounds.w, bounds.h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!display.window) return fail_open(GR_ERROR);
    if (!take_surface()) return fail_open(GR_INVALID_DRIVER);
    if (!display_choice.windowed) enter_fullscreen();
    display.fullscreen_wanted = display.fullscreen;
    SDL_ShowWindow(display.window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    sdl_audio_open();
    // Black until the first present.
    display.drawn = true;
    show_whole_picture();
    return GR_OK;
}

std::vector<DisplayInfo> backend_list_displays() {
    std::vector<DisplayInfo> list;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_quit_at_exit();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return list;
    int count = invisible_driver() ? 0 : SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) != 0) continue;
        const char* name = SDL_GetDisplayName(index);
        list.push_back({name ? name : "", bounds.x, bounds.y, bounds.w, bounds.h});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return list;
}

void backend_choose_display(int display_number, bool windowed) {
    display_choice = {display_number, windowed};
}

void backend_close_display() {
    sdl_keep_libraries_loaded();
    if (display.window) {
        // SDL wakes a wait on the connection through the window of the last wait, at the next
        // event added from anywhere; once the window is gone that wake is an X error, which ends
        // the program with status 1. An event added now spends it while the window is there.
        SDL_Event spent;
        SDL_zero(spent);
        spent.type = SDL_USEREVENT;
        SDL_PushEvent(&spent);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(display.window);
    }
    bool video_started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    display = Display{};
    if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TimePoint backend_present(const FrameToShow& frame) {
    if (!display.window) return SteadyClock::now();
    static PresentGaps gaps;
    const uint8_t* pixels = frame.pixels ? frame.pixels : display.framebuffer;
    picture_sent = TimePoint{};
    show_frame(pixels, frame);
    TimePoint shown = sdl_picture_onset(picture_sent, SteadyClock::now(), gaps);
    if (sdl_observer.presented) sdl_observer.presented(shown);
    return shown;
}

bool backend_poll_event(BackendEvent& event) {
    if (display.window && !display.initial_pointer_sent) send_initial_pointer();
    take_events();
    if (display.pending.empty()) return false;
    event = display.pending.front();
    display.pending.pop_front();
    return true;
}

void backend_wait_for_event(TimePoint deadline) {
    TimePoint now = SteadyClock::now();
    if (!display.window || !display.pending.empty()) {
        sdl_sleep_until(std::min(deadline, now + std::chrono::milliseconds(1)));
        return;
    }
    if (deadline <= now) return;
    auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    if (wait_on_connection(static_cast<int>(wait_ms))) take_events();
}

// No spin at the end, unlike a timed wait: a program spinning here held the processor that the
// display server had been woken on, so a key sent in a step's last millisecond reached it only
// after the step's end. The answer's step comes from its stamp, so a wait that ends up to a
// millisecond after its deadline changes no count.
void backend_watch_input_until(TimePoint deadline) {
    if (!display.window) {
        backend_sleep_until(deadline);
        return;
    }
    while (display.pending.empty() && SteadyClock::now() < deadline) {
        backend_wait_for_event(deadline);
    }
}

bool backend_mouse_present() {
    return display.window != nullptr;
}

TimePoint sdl_send_arrow_key(bool right) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = right ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    event.key.keysym.sym = right ? SDLK_RIGHT : SDLK_LEFT;
    TimePoint sent = SteadyClock::now();
    SDL_PushEvent(&event);
    return sent;
}

bool sdl_sleep_on_window(TimePoint until) {
    if (!display.window) return false;
    auto wait_ms =
        std::chrono::floor<std::chrono::milliseconds>(until - SteadyClock::now()).count();
    if (wait_ms <= 0) return true;
    if (wait_on_connection(static_cast<int>(wait_ms))) sdl_pump_while_waiting();
    return true;
}

void sdl_pump_while_waiting() {
    if (!display.window) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        translate(event);
    }
    switch_if_asked();
}
