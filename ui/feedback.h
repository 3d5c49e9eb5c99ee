// The green tick and the red cross over the right page, with their tones and pauses.
#pragma once

void show_tick();
void show_cross();
