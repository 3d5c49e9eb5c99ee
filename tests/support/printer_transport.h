// Driving the real printer transports from a test.
#pragma once

#include <string>

// Sends bytes the way the printer driver does: a status check, then the byte. False at the
// first byte that found the line not ready or could not be handed over.
bool send_when_ready(const std::string& bytes);
