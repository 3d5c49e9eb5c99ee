#include "shell/startup.h"

#include <cstdlib>
#include <cstring>

#include "experiments/estimation/estimation.h"
#include "experiments/popout/popout.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "printer/printer.h"
#include "shell/contents.h"
#include "shell/title.h"
#include "ui/book.h"
#include "ui/input.h"
#include "ui/reset.h"
#include "ui/timing.h"

int parse_printer_port(int argc, char** argv, const char** error) {
    *error = nullptr;
    if (argc > 2) {
        *error = "Illegal number of parameters.";
        return 0;
    }
    if (argc < 2) return 1;
    const char* argument = argv[1];
    long port = std::strtol(argument, nullptr, 10);
    if (port == 0 || port > 4 || std::strlen(argument) > 1) {
        *error = "Illegal parallel port number";
        return 0;
    }
    return static_cast<int>(port);
}

const char* graphics_failure_message(int result) {
    switch (result) {
        case GR_NOT_DETECTED:
            return "Cannot detect graphics card\n\r";
        case GR_FILE_NOT_FOUND:
            return "Cannot find graphics driver file\n\r";
        case GR_INVALID_DRIVER:
            return "Invalid graphics driver\n\r";
        case GR_NO_LOAD_MEM:
            return "Insufficient memory\n\r";
        default:
            return "Cannot open the graphics screen\n\r";
    }
}

void program_reset() {
    platform_reset();
    graphics_reset();
    random_seed(1);
    ui_reset();
    printer_reset();
    popout::reset_popout();
    estimation::reset_estimation();
}

int quorvane_main(int argc, char** argv) {
    calibrate_timing();

    const char* error = nullptr;
    int port = parse_printer_port(argc, argv, &error);
    if (error) {
        console_write(error);
        return 1;
    }

    int result = initgraph();
    if (result != GR_OK) {
        console_write(graphics_failure_message(result));
        return 0;
    }

    select_printer_port(port - 1);
    mouse_init();
    random_seed(static_cast<uint32_t>(calendar_seconds() & 0xFFFF));
    random_next();

    show_title_screen();
    draw_book();
    show_edition_page();
    run_contents();

    mouse_hide();
    closegraph();
    return 0;
}
