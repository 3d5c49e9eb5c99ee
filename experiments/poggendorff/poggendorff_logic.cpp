#include "experiments/poggendorff/poggendorff_logic.h"

#include <cstdio>
#include <cstring>

#include "platform/random.h"

int probe_condition(int start, const bool done[CONDITION_COUNT]) {
    int k = start;
    while (done[k]) k = (k + 1) % CONDITION_COUNT;
    return k;
}

int pick_condition(const bool done[CONDITION_COUNT]) {
    return probe_condition(random_mod(CONDITION_COUNT), done);
}

int alignment_error(int16_t row) {
    return ALIGNED_ROW - row;
}

bool poggendorff_report_continues(const int16_t* control_ends, int n) {
    return n < POGGENDORFF_CLASS_SIZE && control_ends[n - 1] != 0;
}

void format_poggendorff_report_line(char* line, size_t size, const int16_t* control_ends,
                                    const int16_t* block_ends, const int16_t* circles_ends,
                                    int& n) {
    int i = n - 1;
    int used = std::snprintf(line, size, "    #%-2d      %-+3d     %-+3d     %-+3d", n,
                             alignment_error(control_ends[i]), alignment_error(block_ends[i]),
                             alignment_error(circles_ends[i]));
    n++;
    i = n - 1;
    if (n <= POGGENDORFF_CLASS_SIZE && control_ends[i] != 0) {
        std::snprintf(line + used, size - used,
                      "               #%-2d      %-+3d     %-+3d     %-+3d", n,
                      alignment_error(control_ends[i]), alignment_error(block_ends[i]),
                      alignment_error(circles_ends[i]));
        n++;
    }
    std::strncat(line, "\n\r\n\r", size - std::strlen(line) - 1);
}
