#pragma once

// The whole program: checks the command line, opens the screen, runs the book until Quit.
// Returns the exit status.
int quorvane_main(int argc, char** argv);
