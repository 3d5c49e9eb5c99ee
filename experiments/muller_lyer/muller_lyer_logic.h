// The decisions of the Muller-Lyer experiment, free of screen and keyboard: the task order,
// lengths and percentages of the standard, and the lines of the printed report.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MULLER_LYER_CLASS_SIZE = 40;
constexpr int STANDARD_LENGTH = 166;
// The fixed ends the moving lines are measured from.
constexpr int16_t MULLER_LYER_JUNCTION_ROW = 266;
constexpr int16_t HORIZON_BASE_ROW = 380;

// Task numbers.
constexpr int MULLER_LYER_TASK = 1;
constexpr int HORIZON_TASK = 2;

// The two tasks in the order given, from random mod 2: non-zero puts Muller-Lyer first.
void task_order(int remainder, int order[2]);

int muller_lyer_length(int16_t end_row);
int horizon_length(int16_t top_row);
// length / 1.66, the divisor being the single-precision 1.66 widened to double.
double percent_of_standard(int length);

// A percentage in "%#6.2f%%"; out holds at least 16 characters.
void format_percent(char* out, size_t size, int length);

// A printed report line for subject n (1-based) and, when recorded, subject n + 1; n moves past
// the subjects put on the line.
constexpr size_t MULLER_LYER_LINE_SIZE = 256;
void format_muller_lyer_report_line(char* line, size_t size, const int16_t* muller_lyer_ends,
                                    const int16_t* horizon_ends, int& n);
// Whether the report goes on with subject n (1-based).
bool muller_lyer_report_continues(const int16_t* muller_lyer_ends, int n);
