// The real printer transports behind the printer port: the Linux printer devices for ports
// 1..3 and the system's print service for port 4.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// index 0..2: /dev/lp0..2, else /dev/usb/lp0..2; 3: the print service's default destination.
void transport_select(int index);
PrinterLine transport_status();
bool transport_send(uint8_t byte);
