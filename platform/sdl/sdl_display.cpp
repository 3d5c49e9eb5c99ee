// The screen, keyboard and mouse through SDL: a full-screen (or windowed) letterboxed 4:3
// picture scaled by nearest neighbour, and the window's events as PC key codes and 640 x 480
// pointer positions.
//
// Display failures as graphics result codes:
//   video subsystem fails to start, no display, or only a driver that draws into memory
//                                                  -> GR_NOT_DETECTED
//   no render driver built in at all               -> GR_FILE_NOT_FOUND
//   no render driver works with the window         -> GR_INVALID_DRIVER
//   the screen texture cannot be made              -> GR_NO_LOAD_MEM
//   the window or the logical size is refused      -> GR_ERROR
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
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

// The palette as ARGB8888, opaque.
constexpr uint32_t argb(int colour) {
    return 0xFF000000u | palette_rgb[colour];
}

// The pointer: '#' black outline, 'o' white inside, hot spot at the top-left corner.
constexpr const char* POINTER_SHAPE[] = {
    "#           ", "##          ", "#o#         ", "#oo#        ", "#ooo#       ", "#oooo#      ",
    "#ooooo#     ", "#oooooo#    ", "#ooooooo#   ", "#oooooooo#  ", "#ooooo##### ", "#oo#oo#     ",
    "#o# #oo#    ", "##  #oo#    ", "#    #oo#   ", "     #oo#   ", "      ##    ",
};
constexpr int POINTER_WIDTH = 12;

struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    const uint8_t* framebuffer = nullptr;
    std::vector<uint32_t> upload;  // what the texture holds: the picture with the pointer on it
    std::vector<uint8_t> uploaded_picture;  // the picture under the pointer in the texture
    bool uploaded = false;
    // SDL's software renderer draws into the window's own memory, which keeps the picture
    // between presents: once all of it is drawn at a size, a present need only redraw the part
    // that changed and send that.
    bool draws_in_window_memory = false;
    bool whole_drawn = false;
    int drawn_width = 0;
    int drawn_height = 0;
    bool pointer_uploaded = false;
    int uploaded_pointer_x = 0;
    int uploaded_pointer_y = 0;
    bool fullscreen = false;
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
            display.upload[static_cast<size_t>(y) * WIDTH + x] =
                c == '#' ? argb(BLACK) : argb(WHITE);
        }
    }
}

SDL_Rect pointer_area(int px, int py) {
    return {px, py, POINTER_WIDTH, static_cast<int>(std::size(POINTER_SHAPE))};
}

// The smallest rectangle holding every pixel where the new picture differs from the one in the
// texture; empty when none does. Comparing costs far less than converting and uploading all.
SDL_Rect changed_area(const uint8_t* pixels) {
    int top = HEIGHT;
    int bottom = -1;
    int left = WIDTH;
    int right = -1;
    for (int y = 0; y < HEIGHT; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * WIDTH;
        const uint8_t* old_row = display.uploaded_picture.data() + static_cast<size_t>(y) * WIDTH;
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

// Takes the new picture and pointer into the texture, converting and uploading only the part
// that differs from what it holds; returns that part.
SDL_Rect update_texture(const uint8_t* pixels, const FrameToShow& frame) {
    const SDL_Rect whole{0, 0, WIDTH, HEIGHT};
    SDL_Rect area = !display.uploaded ? whole : pixels ? changed_area(pixels) : SDL_Rect{};
    if (display.pointer_uploaded) {
        area = united(area, pointer_area(display.uploaded_pointer_x, display.uploaded_pointer_y));
    }
    if (frame.pointer_visible) area = united(area, pointer_area(frame.pointer_x, frame.pointer_y));
    display.pointer_uploaded = frame.pointer_visible;
    display.uploaded_pointer_x = frame.pointer_x;
    display.uploaded_pointer_y = frame.pointer_y;
    if (!SDL_IntersectRect(&area, &whole, &area)) return {0, 0, 0, 0};
    for (int y = area.y; y < area.y + area.h; ++y) {
        size_t start = static_cast<size_t>(y) * WIDTH + area.x;
        if (pixels) std::memcpy(&display.uploaded_picture[start], pixels + start, area.w);
        for (size_t i = start; i < start + area.w; ++i) {
            display.upload[i] = argb(display.uploaded_picture[i] & 15);
        }
    }
    if (frame.pointer_visible) draw_pointer(frame.pointer_x, frame.pointer_y);
    size_t first = static_cast<size_t>(area.y) * WIDTH + area.x;
    SDL_UpdateTexture(display.texture, &area, &display.upload[first], WIDTH * 4);
    return area;
}

bool make_texture() {
    display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
    // Every pixel is opaque: copied, not blended.
    if (display.texture) SDL_SetTextureBlendMode(display.texture, SDL_BLENDMODE_NONE);
    return display.texture != nullptr;
}

// When the last picture went to the display server: the call that sends it begins here.
TimePoint picture_sent{};

void show_texture() {
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    if (display.uploaded) SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
    picture_sent = SteadyClock::now();
    SDL_RenderPresent(display.renderer);
    display.whole_drawn = display.draws_in_window_memory && display.uploaded;
    SDL_GetRendererOutputSize(display.renderer, &display.drawn_width, &display.drawn_height);
}

// The whole number the letterboxed picture is scaled by in an area of this size, or 0 when the
// scale is not whole: then every renderer spreads the picture's pixels over the screen's in its
// own way.
int whole_scale(int width, int height) {
    int scale = std::min(width / WIDTH, height / HEIGHT);
    bool whole = scale >= 1 && (width == scale * WIDTH || height == scale * HEIGHT);
    return whole ? scale : 0;
}

// Draws and sends only the part of the picture that changed, where the window's memory holds
// the rest at the same size and the picture is scaled by a whole number, so that a part lands on
// exactly the pixels it has within the whole; false where it cannot.
bool show_part(const SDL_Rect& area) {
    if (!display.whole_drawn) return false;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(display.renderer, &width, &height);
    if (width != display.drawn_width || height != display.drawn_height) return false;
    int scale = whole_scale(width, height);
    if (scale == 0) return false;
    if (SDL_RectEmpty(&area)) return true;
    if (SDL_RenderCopy(display.renderer, display.texture, &area, &area) != 0) return false;
    SDL_RenderFlush(display.renderer);
    SDL_Rect sent{(width - WIDTH * scale) / 2 + area.x * scale,
                  (height - HEIGHT * scale) / 2 + area.y * scale, area.w * scale, area.h * scale};
    picture_sent = SteadyClock::now();
    return SDL_UpdateWindowSurfaceRects(display.window, &sent, 1) == 0;
}

void upload_and_show() {
    SDL_UpdateTexture(display.texture, nullptr, display.upload.data(), WIDTH * 4);
    display.uploaded = true;
    show_texture();
}

// After the renderer lost its textures: a new one with the last picture.
void recover_texture() {
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (!make_texture()) return;
    if (display.uploaded) upload_and_show();
}

// Full screen is asked of the window manager; without one the request does nothing, so the
// window is also given the display's size (and its own size back when it leaves full screen).
void enter_fullscreen() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(display.window), &bounds) == 0) {
        SDL_SetWindowPosition(display.window, bounds.x, bounds.y);
        SDL_SetWindowSize(display.window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(display.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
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

void toggle_fullscreen() {
    if (display.fullscreen) {
        leave_fullscreen();
    } else {
        enter_fullscreen();
    }
    show_texture();
}

// Window coordinates in the logical 640 x 480 picture, clamped to it (the letterbox bars give
// positions outside).
void to_screen(int window_x, int window_y, int& x, int& y) {
    float logical_x = 0;
    float logical_y = 0;
    SDL_RenderWindowToLogical(display.renderer, window_x, window_y, &logical_x, &logical_y);
    x = std::clamp(static_cast<int>(logical_x), 0, WIDTH - 1);
    y = std::clamp(static_cast<int>(logical_y), 0, HEIGHT - 1);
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
    if (enter && (key.keysym.mod & KMOD_ALT)) {
        if (!key.repeat) toggle_fullscreen();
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
            show_texture();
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
        case SDL_MOUSEMOTION:
            push_pointer(BackendEventKind::MouseMove, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = button_bit(event.button.button);
            if (bit == 0) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                display.buttons |= bit;
            } else {
                display.buttons &= ~bit;
            }
            push_pointer(BackendEventKind::MouseButtons, event.button.x, event.button.y);
            break;
        }
        case SDL_WINDOWEVENT:
            on_window_event(event.window);
            break;
        case SDL_RENDER_DEVICE_RESET:
            recover_texture();
            break;
        default:
            break;
    }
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

// OpenGL drawn by the processor (Mesa's llvmpipe, softpipe or swrast, as under a virtual X
// server or in a machine without a graphics driver).
bool drawn_by_processor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string || !SDL_GL_GetCurrentContext()) return false;
    const char* name = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
    if (!name) return false;
    for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, rasteriser)) return true;
    }
    return false;
}

int render_driver_index(const char* name) {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && std::strcmp(info.name, name) == 0) {
            return index;
        }
    }
    return -1;
}

// The system's renderer, unless it is OpenGL drawn by the processor: that scales and sends the
// whole window through a software OpenGL at every present, where SDL's own software renderer
// writes straight to the window's memory at a fraction of the cost. Only where the display
// scales the picture by a whole number (and a window at 1 x), so that both put each picture
// pixel on the same screen pixels. SDL_RENDER_DRIVER still picks one by name.
SDL_Renderer* make_renderer(SDL_Window* window, const SDL_Rect& display_bounds) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || std::getenv("SDL_RENDER_DRIVER") ||
        whole_scale(display_bounds.w, display_bounds.h) == 0 || !drawn_by_processor(renderer)) {
        return renderer;
    }
    int software = render_driver_index("software");
    if (software < 0) return renderer;
    SDL_DestroyRenderer(renderer);
    // Else the window's memory would itself be an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, software, 0);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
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
    display.upload.assign(static_cast<size_t>(WIDTH) * HEIGHT, argb(BLACK));
    display.uploaded_picture.assign(static_cast<size_t>(WIDTH) * HEIGHT, BLACK);
    if (SDL_GetNumVideoDisplays() < 1 || invisible_driver()) return fail_open(GR_NOT_DETECTED);
    if (SDL_GetNumRenderDrivers() < 1) return fail_open(GR_FILE_NOT_FOUND);
    int index = chosen_display_index();
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return fail_open(GR_NOT_DETECTED);
    const SDL_Rect display_bounds = bounds;
    if (display_choice.windowed) {
        bounds = {static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)),
                  static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(index)), WIDTH, HEIGHT};
    }
    display.window = SDL_CreateWindow("Quorvane", bounds.x, bounds.y, bounds.w, bounds.h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!display.window) return fail_open(GR_ERROR);
    // The renderer may remake the window for its own kind of drawing; it is shown only after
    // that, so that no key typed early goes to a window about to vanish.
    display.renderer = make_renderer(display.window, display_bounds);
    if (!display.renderer) return fail_open(GR_INVALID_DRIVER);
    SDL_RendererInfo info;
    display.draws_in_window_memory = SDL_GetRendererInfo(display.renderer, &info) == 0 &&
                                     std::strcmp(info.name, "software") == 0;
    if (SDL_RenderSetLogicalSize(display.renderer, WIDTH, HEIGHT) != 0) return fail_open(GR_ERROR);
    if (!make_texture()) return fail_open(GR_NO_LOAD_MEM);
    if (!display_choice.windowed) enter_fullscreen();
    SDL_ShowWindow(display.window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    sdl_audio_open();
    upload_and_show();
    return GR_OK;
}

std::vector<BackendDisplayInfo> backend_list_displays() {
    std::vector<BackendDisplayInfo> list;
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
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (display.renderer) SDL_DestroyRenderer(display.renderer);
    if (display.window) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(display.window);
    }
    bool video_started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    display = Display{};
    if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TimePoint backend_present(const FrameToShow& frame) {
    if (!display.renderer || !display.texture) return SteadyClock::now();
    static PresentGaps gaps;
    const uint8_t* pixels = frame.pixels ? frame.pixels : display.framebuffer;
    SDL_Rect changed = update_texture(pixels, frame);
    display.uploaded = true;
    picture_sent = TimePoint{};
    if (!show_part(changed)) show_texture();
    TimePoint shown = sdl_picture_onset(picture_sent, SteadyClock::now(), gaps);
    if (sdl_observer.presented) sdl_observer.presented(shown);
    return shown;
}

bool backend_poll_event(BackendEvent& event) {
    if (display.window && !display.initial_pointer_sent) send_initial_pointer();
    SDL_Event sdl_event;
    while (display.pending.empty() && display.window && SDL_PollEvent(&sdl_event)) {
        translate(sdl_event);
    }
    if (display.pending.empty()) return false;
    event = display.pending.front();
    display.pending.pop_front();
    return true;
}

void backend_wait_for_event(TimePoint deadline) {
    TimePoint now = SteadyClock::now();
    if (!display.window || !display.pending.empty()) {
        std::this_thread::sleep_until(std::min(deadline, now + std::chrono::milliseconds(1)));
        return;
    }
    if (deadline <= now) return;
    auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)) == 1) translate(event);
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

void sdl_pump_while_waiting() {
    if (!display.window) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        translate(event);
    }
}
