// Text reports on the printer, one character at a time.
//
// A report is one pass from title to form feed. Every sending operation stops at the first
// character the printer does not take, so after a failure nothing more goes out.
#pragma once

constexpr const char* PRINTER_NOT_READY = "PRINTER NOT READY!";
constexpr int FORM_FEED = 12;
// 1-ms pauses given to a busy printer before a character is given up (about two seconds).
constexpr int PRINT_TIMEOUT_POLLS = 2000;

// index 0..3: the port number minus one; 3 is the system's print service. The platform's
// printer line carries the characters, so no port address is kept.
void select_printer_port(int index);
// The choice as at start-up, before the command line is read.
void printer_reset();
int print_char(int c);                                    // 0 sent, -1 not sent
int print_text(const char* text);                         // 1 all sent, 0 at the first failure
int print_centred_line(const char* text, int line_ends);  // 1 or 0
bool bios_printer_ready();
int bios_print_char(int c);

// count spaces, one print_char each: 1, or 0 at the first space not sent.
int print_spaces(int count);
// An indented line: indent spaces then text (the text carries its own line ends). 1 or 0.
int print_indented(int indent, const char* text);
