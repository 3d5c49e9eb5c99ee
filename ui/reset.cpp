#include "ui/reset.h"

#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/timing.h"

void ui_reset() {
    escape_action = EscapeAction::Continue;
    mouse_button_count = 0;
    reads_per_10ms = 0.0f;
}
