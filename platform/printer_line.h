// The state of the printer port's line, as the port reports it before each byte.
#pragma once

enum class PrinterLine { Ready, Busy, NotReady };
