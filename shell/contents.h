// The CONTENTS page: the program's home and the only place experiments are started from.
#pragma once

#include "ui/buttons.h"

using ExperimentEntry = void (*)();

struct ContentsEntry {
    ExperimentEntry run;  // nullptr for Quit
    Button button;
    const char* label;
};

constexpr int CONTENTS_ENTRIES = 9;
extern const ContentsEntry experiment_table[CONTENTS_ENTRIES];

void run_contents();
void draw_contents();
