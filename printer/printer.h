// Text reports on the printer, one character at a time.
#pragma once

// index 0..3: the port number minus one; 3 is the system's print service.
int select_printer_port(int index);
int print_char(int c);                       // 0 sent, -1 not sent
int print_text(const char* text);            // 1 all sent, 0 at the first failure
int print_centred_line(const char* text, int line_ends);  // 1 or 0
bool bios_printer_ready();
int bios_print_char(int c);

// Ends a report: on success sends the form feed and returns 1; on failure shows
// "PRINTER NOT READY!" and returns 0.
int finish_report(bool body_sent);
