// Shared between the files of the SDL backend; nothing outside platform/sdl includes this.
#pragma once

#include <SDL.h>

#include <chrono>

struct SDL_SysWMmsg;

// Opens the audio device once; later calls do nothing. Without a device the speaker is silent.
void sdl_audio_open();

// Takes the window's events into the backend's own queue during a wait, so that the picture is
// redrawn when the desktop asks and the keys typed meanwhile are kept; a closed window ends the
// program here as well.
void sdl_pump_while_waiting();

// Sleeps to the deadline on the steady clock, counted among the backend's wakes.
void sdl_sleep_until(std::chrono::steady_clock::time_point deadline);
// Counts a return from a wait on the window's events among the backend's wakes.
void sdl_note_wake();
// Sleeps on the window's connection until an event comes (taken into the backend's queue, so
// that it is kept and answered) or, at the latest, the whole millisecond before `until`; false
// at once when no window is open.
bool sdl_sleep_on_window(std::chrono::steady_clock::time_point until);

// A closed window ends the program, with status 0.
[[noreturn]] void sdl_end_program();

// Cancels the print jobs still open, briefly, as the program ends by any way.
void sdl_end_print_jobs();

// SDL is shut down when the process ends, whichever of its parts were started.
void sdl_quit_at_exit();

// From now on a lost X display ends the program at once with status 0, skipping that shutdown.
void sdl_end_when_x_display_lost();

// Before the display closes: under the leak checker, keeps the libraries loaded so far (the
// graphics driver among them) loaded until the leak check at exit.
void sdl_keep_libraries_loaded();

// Whether a window-system message is an X key press, and if so whether Alt was held at it. SDL's
// own modifiers are brought in line with the keyboard as it is when SDL reads a pointer's entry
// into the window, not as it was then: after a switch that moved the window under the pointer,
// an Alt+Enter typed meanwhile could come out as a plain Enter.
bool sdl_x11_key_press_alt(const SDL_SysWMmsg& message, bool& alt_held);

// Whether a window manager looks after the window's screen; true where that cannot be told.
bool sdl_window_manager_runs(SDL_Window* window);
