// The printer-device transport against stand-ins for /dev/lpN: a pseudo-terminal (whose far
// side the test reads, or leaves unread so it fills up, or closes) and a FIFO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/transports/transports.h"
#include "tests/support/files.h"
#include "tests/support/printer_transport.h"

namespace {

// The far side of a pseudo-terminal stands in for the printer; the transport opens the near
// side by its path, as it would open /dev/lp0.
struct StandInPrinter {
    int far_side = -1;
    std::string path;
};

StandInPrinter open_stand_in() {
    StandInPrinter printer;
    printer.far_side = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (printer.far_side < 0 || grantpt(printer.far_side) != 0 || unlockpt(printer.far_side) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return printer;
    }
    // Raw, so the bytes arrive as sent (no line-end translation).
    termios mode;
    tcgetattr(printer.far_side, &mode);
    cfmakeraw(&mode);
    tcsetattr(printer.far_side, TCSANOW, &mode);
    printer.path = ptsname(printer.far_side);
    return printer;
}

std::string drain(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

class PrinterDevice : public ::testing::Test {
  protected:
    void use_path(const std::string& path) {
        transport_testing_use_device_path(0, path.c_str());
        transport_select(0);
    }
    void TearDown() override {
        transport_testing_use_device_path(0, nullptr);
        transport_select(0);
    }
};

TEST(LpStatus, StatusBitsOfTheLpDriver) {
    struct Case {
        int status;
        bool busy_bit_reliable;
        PrinterLine line;
    };
    // 0x80 not busy, 0x20 paper out, 0x10 on line, 0x08 no error.
    const std::vector<Case> cases = {
        {0x98, true, PrinterLine::Ready},  {0x18, true, PrinterLine::Busy},
        {0x18, false, PrinterLine::Ready}, {0xB8, true, PrinterLine::Busy},
        {0x38, true, PrinterLine::Busy},   {0x88, true, PrinterLine::Busy},
        {0x90, true, PrinterLine::Busy},   {0x08, false, PrinterLine::Busy},
        {0xDF, true, PrinterLine::Ready},  {0x00, true, PrinterLine::Busy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lp_status_line(c.status, c.busy_bit_reliable), c.line)
            << "status " << std::hex << c.status << (c.busy_bit_reliable ? "" : " (usb)");
    }
}

TEST_F(PrinterDevice, ReadyStandInReceivesTheExactBytes) {
    StandInPrinter printer = open_stand_in();
    ASSERT_GE(printer.far_side, 0);
    use_path(printer.path);
    const std::string report = std::string(32, ' ') + "POP-OUT RESULTS\n\r\n\r\x0c";
    EXPECT_TRUE(send_when_ready(report));
    EXPECT_EQ(drain(printer.far_side), report);
    close(printer.far_side);
}

TEST_F(PrinterDevice, UnreadStandInIsBusyUntilItIsReadAgainAndLosesNothing) {
    StandInPrinter printer = open_stand_in();
    ASSERT_GE(printer.far_side, 0);
    use_path(printer.path);
    std::string sent;
    // The far side never reads, so its buffer fills and the line turns busy.
    PrinterLine line = transport_status();
    for (int i = 0; i < (4 << 20) && line == PrinterLine::Ready; ++i) {
        char c = static_cast<char>('A' + i % 26);
        ASSERT_TRUE(transport_send(static_cast<uint8_t>(c)));
        sent += c;
        line = transport_status();
    }
    ASSERT_EQ(line, PrinterLine::Busy) << "still ready after " << sent.size() << " bytes";
    // A busy line stays busy for as long as nobody reads: the driver's time-out decides.
    for (int i = 0; i < 50; ++i) {
        usleep(1000);
        ASSERT_EQ(transport_status(), PrinterLine::Busy);
    }
    std::string received;
    for (int i = 0; i < 1000 && transport_status() != PrinterLine::Ready; ++i) {
        received += drain(printer.far_side);
        usleep(1000);
    }
    ASSERT_EQ(transport_status(), PrinterLine::Ready);
    EXPECT_TRUE(send_when_ready("END"));
    sent += "END";
    for (int i = 0; i < 100 && received.size() < sent.size(); ++i) {
        received += drain(printer.far_side);
        usleep(1000);
    }
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes lost or out of order";
    close(printer.far_side);
}

TEST_F(PrinterDevice, StandInGoneMidReportIsNotReady) {
    StandInPrinter printer = open_stand_in();
    ASSERT_GE(printer.far_side, 0);
    use_path(printer.path);
    EXPECT_TRUE(send_when_ready("HALF A REP"));
    EXPECT_EQ(drain(printer.far_side), "HALF A REP");
    close(printer.far_side);
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
    EXPECT_FALSE(transport_send('O'));
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
}

TEST_F(PrinterDevice, FifoIsReadyOnlyWhileSomeoneReadsIt) {
    std::string path = fresh_test_dir("printer-fifo") + "/lp";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    use_path(path);
    EXPECT_EQ(transport_status(), PrinterLine::NotReady) << "no reader yet";

    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(send_when_ready("LINE\n\r"));
    EXPECT_EQ(drain(reader), "LINE\n\r");

    // The reader goes away: a write would raise SIGPIPE, which must not end the program.
    close(reader);
    EXPECT_FALSE(transport_send('X'));
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
}

TEST_F(PrinterDevice, MissingOrOrdinaryPathsAreNotReadyAndNeverWritten) {
    std::string dir = fresh_test_dir("printer-paths");
    std::string file = dir + "/lp0";
    std::ofstream(file) << "untouched";
    for (const std::string& path : {dir + "/absent", file, dir}) {
        SCOPED_TRACE(path);
        use_path(path);
        EXPECT_EQ(transport_status(), PrinterLine::NotReady);
        EXPECT_FALSE(transport_send('X'));
    }
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "untouched");
    EXPECT_FALSE(std::filesystem::exists(dir + "/absent"));
}

}  // namespace
