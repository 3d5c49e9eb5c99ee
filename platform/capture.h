// Saving the picture on the screen to a file, for the teacher's handouts and slides.
#pragma once

#include <cstdint>
#include <string>

// Where captures go: the user's pictures folder ($XDG_PICTURES_DIR in the user's dirs file),
// else ~/Pictures when it exists, else the home folder.
std::string pictures_folder();

// Writes the 640 x 480 picture as a PNG named by the calendar time into pictures_folder() and
// returns its path, or "" when it could not be written.
std::string save_screen_capture(const uint8_t* pixels, int64_t calendar_seconds);
