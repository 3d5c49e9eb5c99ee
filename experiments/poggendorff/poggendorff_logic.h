// The decisions of the Poggendorff experiment, free of screen and keyboard: the condition order,
// the alignment error and the lines of the printed report.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int POGGENDORFF_CLASS_SIZE = 40;
constexpr int CONDITION_COUNT = 3;
// The row at which the moving line continues the fixed one exactly.
constexpr int16_t ALIGNED_ROW = 213;

enum PoggendorffCondition : int { Control = 0, Block = 1, Circles = 2 };

// The probing rule: from start (0..2) onwards, cyclically, the first condition not yet done.
// At least one must be left.
int probe_condition(int start, const bool done[CONDITION_COUNT]);
// random mod 3 as the start of the probe.
int pick_condition(const bool done[CONDITION_COUNT]);

// Positive when the line was set too high on the screen.
int alignment_error(int16_t row);

// A printed report line for subject n (1-based) and, when recorded, subject n + 1; n moves past
// the subjects put on the line.
constexpr size_t POGGENDORFF_LINE_SIZE = 256;
void format_poggendorff_report_line(char* line, size_t size, const int16_t* control_ends,
                                    const int16_t* block_ends, const int16_t* circles_ends, int& n);
// Whether the report goes on with subject n (1-based).
bool poggendorff_report_continues(const int16_t* control_ends, int n);
