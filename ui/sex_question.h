// The question of a subject's sex, asked once the subject's trials are over.
#pragma once

#include <cstdint>

constexpr int16_t SEX_NO_ANSWER = 0;  // the escape dialog restarted the subject or ended the run
constexpr int16_t SEX_FEMALE = 1;
constexpr int16_t SEX_MALE = 2;

// Asks on the right page with the buttons F1 Female and F2 Male. Leaves the screen as it is:
// the caller clears or redraws the pages next. After SEX_NO_ANSWER, escape_action says why.
int16_t ask_sex();
