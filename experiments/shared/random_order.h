// Random orders built the one way every experiment builds them: a random start, then forward
// cyclically to the next item not yet taken.
#pragma once

// From start (0..count-1) onwards, wrapping from count-1 to 0, the first item not taken. At
// least one must be left.
int first_untaken(int start, const bool* taken, int count);
// random mod count as the start.
int draw_untaken(const bool* taken, int count);
