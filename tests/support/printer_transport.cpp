/*
 * Feeds a string to the transport byte by byte; an empty one succeeds without a status check.
 */
#include "tests/support/printer_transport.h"

#include <cstdint>

#include "platform/transports/transports.h"

bool send_when_ready(const std::string& bytes) {
    for (char c : bytes) {
        if (transport_status() != PrinterLine::Ready) return false;
        if (!transport_send(static_cast<uint8_t>(c))) return false;
    }
    return true;
}
