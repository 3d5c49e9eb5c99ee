#include "printer/printer.h"

#include <cstdint>
#include <cstring>

#include "platform/devices.h"

namespace {

// Port 4 goes through the print service, which is asked whether it is ready before each
// character instead of waiting out a busy line.
bool uses_print_service = false;

}  // namespace

void select_printer_port(int index) {
    if (index < 0 || index > 3) index = 0;
    printer_port_select(index);
    uses_print_service = index == 3;
}

void printer_reset() {
    uses_print_service = false;
}

int print_char(int c) {
    if (uses_print_service) return bios_print_char(c);
    PrinterLine line = printer_port_status();
    for (int pauses = 0; line == PrinterLine::Busy; ++pauses) {
        if (pauses == PRINT_TIMEOUT_POLLS) return -1;
        delay_ms(1);
        line = printer_port_status();
    }
    if (line != PrinterLine::Ready) return -1;
    return printer_port_send(static_cast<uint8_t>(c)) ? 0 : -1;
}

bool bios_printer_ready() {
    return printer_port_status() == PrinterLine::Ready;
}

int bios_print_char(int c) {
    if (!bios_printer_ready()) return -1;
    // The service's answer is examined after all: a byte it cannot take is a failed report.
    return printer_port_send(static_cast<uint8_t>(c)) ? 0 : -1;
}

int print_text(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (print_char(static_cast<unsigned char>(*p)) == -1) return 0;
    }
    return 1;
}

int print_spaces(int count) {
    for (int i = 0; i < count; ++i) {
        if (print_char(' ') == -1) return 0;
    }
    return 1;
}

int print_centred_line(const char* text, int line_ends) {
    int pad = (80 - static_cast<int>(std::strlen(text))) / 2;
    if (!print_spaces(pad)) return 0;
    if (!print_text(text)) return 0;
    for (int i = 0; i < line_ends; ++i) {
        if (!print_text("\n\r")) return 0;
    }
    return 1;
}

int print_indented(int indent, const char* text) {
    return print_spaces(indent) && print_text(text);
}
