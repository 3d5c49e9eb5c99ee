#pragma once

// The toolkit's state as at start-up: no escape answer pending, no mouse found, no calibration.
void ui_reset();
