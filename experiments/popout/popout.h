#pragma once

namespace popout {

// Runs a whole class through the experiment; returns to the contents menu when it ends.
void run_popout_experiment();
// Empties the tables the displays are built in, as at start-up.
void reset_popout();

}  // namespace popout
