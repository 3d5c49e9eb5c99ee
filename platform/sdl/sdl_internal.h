// Shared between the files of the SDL backend; nothing outside platform/sdl includes this.
#pragma once

// Opens the audio device once; later calls do nothing. Without a device the speaker is silent.
void sdl_audio_open();

// Gives the window's event queue a turn without taking events out of it; a closed window ends
// the program here as well.
void sdl_pump_while_waiting();

// SDL is shut down when the process ends, whichever of its parts were started.
void sdl_quit_at_exit();

// Before the display closes: under the leak checker, keeps the libraries loaded so far (the
// graphics driver among them) loaded until the leak check at exit.
void sdl_keep_libraries_loaded();
