#include "experiments/muller_lyer/muller_lyer_logic.h"

#include <cstdio>
#include <cstring>

void task_order(int remainder, int order[2]) {
    order[0] = remainder != 0 ? MULLER_LYER_TASK : HORIZON_TASK;
    order[1] = remainder != 0 ? HORIZON_TASK : MULLER_LYER_TASK;
}

int muller_lyer_length(int16_t end_row) {
    return MULLER_LYER_JUNCTION_ROW - end_row;
}

int horizon_length(int16_t top_row) {
    return HORIZON_BASE_ROW - top_row;
}

double percent_of_standard(int length) {
    return static_cast<double>(length) / static_cast<double>(1.66f);
}

void format_percent(char* out, size_t size, int length) {
    std::snprintf(out, size, "%#6.2f%%", percent_of_standard(length));
}

bool muller_lyer_report_continues(const int16_t* muller_lyer_ends, int n) {
    return n < MULLER_LYER_CLASS_SIZE && muller_lyer_ends[n - 1] != 0;
}

void format_muller_lyer_report_line(char* line, size_t size, const int16_t* muller_lyer_ends,
                                    const int16_t* horizon_ends, int& n) {
    int used = std::snprintf(line, size, "        #%-2d      %#6.2f%%    %#6.2f%%", n,
                             percent_of_standard(muller_lyer_length(muller_lyer_ends[n - 1])),
                             percent_of_standard(horizon_length(horizon_ends[n - 1])));
    n++;
    if (n <= MULLER_LYER_CLASS_SIZE && muller_lyer_ends[n - 1] != 0) {
        std::snprintf(line + used, size - used, "             #%-2d      %#6.2f%%    %#6.2f%%", n,
                      percent_of_standard(muller_lyer_length(muller_lyer_ends[n - 1])),
                      percent_of_standard(horizon_length(horizon_ends[n - 1])));
        n++;
    }
    std::strncat(line, "\n\r\n\r", size - std::strlen(line) - 1);
}
