// The print-service transport against a private print server that each test starts on
// loopback in a temporary folder: its own configuration, spool, logs and a capture backend
// that writes each job to a file. The system's own printing is never addressed.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/transports/transports.h"
#include "tests/support/files.h"
#include "tests/support/printer_transport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const CUPSD_PATHS[] = {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"};
const char* const SYSTEM_SERVER_BIN = "/usr/lib/cups";
const char* const QUEUE = "capture";

// Each job lands in OUT/job-<id>, OUT being the path of the device URI capture:OUT.
const char* const CAPTURE_BACKEND = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Test capture"'
    exit 0
fi
out="${DEVICE_URI#capture:}/job-$1"
if [ $# -ge 6 ]; then cat "$6" > "$out"; else cat > "$out"; fi
)";

bool write_text(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    return chmod(path.c_str(), mode) == 0;
}

int free_loopback_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

pid_t spawn(const std::vector<std::string>& args, bool search_path) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = search_path ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                             : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    return failed ? -1 : pid;
}

// Runs a client tool of the print service to its end; its exit status, -1 when it did not run.
int run_tool(const std::vector<std::string>& args) {
    pid_t pid = spawn(args, true);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PrivateServer {
    std::string dir;
    std::string socket;
    pid_t pid = -1;
    std::string error;  // why it could not start

    std::string out() const { return dir + "/out"; }
    std::string log() const { return read_text(dir + "/log/error_log"); }
};

std::string cupsd_path() {
    for (const char* path : CUPSD_PATHS) {
        if (access(path, X_OK) == 0) return path;
    }
    return "";
}

bool write_configuration(PrivateServer& server, int port) {
    const std::string& d = server.dir;
    for (const char* sub :
         {"conf", "state", "spool", "spool/tmp", "cache", "log", "bin", "bin/backend", "out"}) {
        fs::create_directories(d + "/" + sub);
    }
    // The backends run as the print service's own user, which must reach and fill out/.
    chmod(d.c_str(), 0755);
    chmod((d + "/out").c_str(), 0777);
    for (const char* sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"}) {
        std::error_code ignored;
        fs::create_directory_symlink(std::string(SYSTEM_SERVER_BIN) + "/" + sub, d + "/bin/" + sub,
                                     ignored);
    }
    std::string conf =
        "LogLevel debug\n"
        "Listen 127.0.0.1:" +
        std::to_string(port) + "\nListen " + server.socket +
        "\n"
        "Browsing Off\nWebInterface No\nDefaultAuthType None\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
        "</Policy>\n";
    std::string files = "ServerRoot " + d + "/conf\nStateDir " + d + "/state\nRequestRoot " + d +
                        "/spool\nTempDir " + d + "/spool/tmp\nCacheDir " + d +
                        "/cache\nServerBin " + d +
                        "/bin\nDataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n"
                        "ErrorLog " +
                        d + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                        "/log/page_log\nPrintcap " + d +
                        "/printcap\nSystemGroup root\n"
                        "FileDevice No\n";
    return write_text(d + "/cupsd.conf", conf, 0644) &&
           write_text(d + "/cups-files.conf", files, 0644) &&
           write_text(d + "/bin/backend/capture", CAPTURE_BACKEND, 0755);
}

bool server_answers(const PrivateServer& server) {
    http_t* http = httpConnect2(server.socket.c_str(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 200, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

bool start_server(PrivateServer& server) {
    std::string cupsd = cupsd_path();
    if (cupsd.empty()) {
        server.error = "cupsd not found: install the cups package (tools/deps.sh)";
        return false;
    }
    char pattern[] = "/tmp/quorvane-cups-XXXXXX";
    if (!mkdtemp(pattern)) {
        server.error = std::string("no temporary folder: ") + std::strerror(errno);
        return false;
    }
    server.dir = pattern;
    server.socket = server.dir + "/cups.sock";
    int port = free_loopback_port();
    if (port == 0 || !write_configuration(server, port)) {
        server.error = "could not write the configuration in " + server.dir;
        return false;
    }
    server.pid = spawn(
        {cupsd, "-f", "-c", server.dir + "/cupsd.conf", "-s", server.dir + "/cups-files.conf"},
        false);
    if (server.pid < 0) {
        server.error = "could not start " + cupsd;
        return false;
    }
    auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!server_answers(server)) {
        int status = 0;
        if (waitpid(server.pid, &status, WNOHANG) == server.pid) {
            server.pid = -1;
            server.error = "cupsd exited at start; its log:\n" + server.log();
            return false;
        }
        if (std::chrono::steady_clock::now() > give_up) {
            server.error = "cupsd did not answer within 10 s; its log:\n" + server.log();
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void stop_server(PrivateServer& server) {
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        auto give_up = std::chrono::steady_clock::now() + 5s;
        int status = 0;
        while (waitpid(server.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > give_up) {
                kill(server.pid, SIGKILL);
                waitpid(server.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        server.pid = -1;
    }
}

struct SavedVariable {
    std::string name;
    bool was_set = false;
    std::string value;
};

SavedVariable save_variable(const char* name) {
    SavedVariable saved;
    saved.name = name;
    if (const char* value = getenv(name)) {
        saved.was_set = true;
        saved.value = value;
    }
    return saved;
}

void restore_variable(const SavedVariable& saved) {
    if (saved.was_set) {
        setenv(saved.name.c_str(), saved.value.c_str(), 1);
    } else {
        unsetenv(saved.name.c_str());
    }
}

struct Job {
    int id;
    std::string format;
    std::string bytes;
};

const std::string REPORT = std::string(34, ' ') + "BSRI RESULTS\n\r\n\r" +
                           "         #1   4.50 3.25 4.10 +1.25   F\n\r\n\r" +
                           "         #2   3.00 5.75 4.40 -2.75   M\n\r\n\r" + "\x0c";

class PrintService : public ::testing::Test {
  protected:
    PrivateServer server;
    std::vector<SavedVariable> saved;

    void SetUp() override {
        for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER"}) {
            saved.push_back(save_variable(name));
        }
        ASSERT_TRUE(start_server(server)) << server.error;
        // Clients here, and the tools the tests run, see the private server only.
        setenv("CUPS_SERVER", server.socket.c_str(), 1);
        setenv("CUPS_SERVERROOT", (server.dir + "/conf").c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        transport_testing_use_print_server(server.socket.c_str());
        ASSERT_STREQ(cupsServer(), server.socket.c_str());
        ASSERT_EQ(admin({"lpadmin", "-p", QUEUE, "-v", "capture:" + server.out(), "-E"}), 0)
            << server.log();
        ASSERT_EQ(admin({"lpadmin", "-d", QUEUE}), 0);
        transport_select(3);
    }

    void TearDown() override {
        transport_select(0);
        stop_server(server);
        cupsSetServer(nullptr);
        for (const SavedVariable& variable : saved) restore_variable(variable);
        if (!server.dir.empty() && !HasFailure()) fs::remove_all(server.dir);
        if (HasFailure() && !server.dir.empty()) {
            std::cerr << "private print server kept in " << server.dir << "\n";
        }
    }

    // A client tool, aimed at the private server by name as well as by the environment.
    int admin(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"-h", server.socket});
        return run_tool(args);
    }

    // Waits until the queue has no job left to do; the jobs it took, by id.
    std::vector<Job> finished_jobs() {
        std::vector<Job> jobs;
        auto give_up = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            cups_job_t* list = nullptr;
            int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, QUEUE, 0, CUPS_WHICHJOBS_ALL);
            bool active = false;
            jobs.clear();
            for (int i = 0; i < count; ++i) {
                if (list[i].state < IPP_JSTATE_CANCELED) active = true;
                jobs.push_back({list[i].id, list[i].format ? list[i].format : "", ""});
            }
            cupsFreeJobs(count, list);
            if (!active || std::chrono::steady_clock::now() > give_up) break;
            std::this_thread::sleep_for(20ms);
        }
        std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
        for (Job& job : jobs)
            job.bytes = read_text(server.out() + "/job-" + std::to_string(job.id));
        return jobs;
    }
};

TEST_F(PrintService, ReportArrivesAsOnePlainTextJobWithItsExactBytes) {
    ASSERT_EQ(transport_status(), PrinterLine::Ready) << cupsLastErrorString();
    ASSERT_TRUE(send_when_ready(REPORT)) << cupsLastErrorString() << "\n" << server.log();
    std::vector<Job> jobs = finished_jobs();
    ASSERT_EQ(jobs.size(), 1u) << server.log();
    EXPECT_EQ(jobs[0].format, "text/plain");
    EXPECT_TRUE(jobs[0].bytes == REPORT) << "received " << jobs[0].bytes.size() << " bytes:\n"
                                         << jobs[0].bytes;
}

TEST_F(PrintService, StoppedRejectingOrMissingDestinationIsNotReady) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> make, undo;
    };
    const std::vector<Case> cases = {
        {"stopped queue", {{"cupsdisable", QUEUE}}, {{"cupsenable", QUEUE}}},
        {"queue rejecting jobs", {{"cupsreject", QUEUE}}, {{"cupsaccept", QUEUE}}},
        {"no default destination",
         {{"lpadmin", "-p", "spare", "-v", "capture:" + server.out(), "-E"},
          {"lpadmin", "-d", "spare"},
          {"lpadmin", "-x", "spare"}},
         {{"lpadmin", "-d", QUEUE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(transport_status(), PrinterLine::Ready);
        for (const auto& command : c.make) ASSERT_EQ(admin(command), 0);
        EXPECT_EQ(transport_status(), PrinterLine::NotReady);
        EXPECT_FALSE(send_when_ready(REPORT));
        for (const auto& command : c.undo) ASSERT_EQ(admin(command), 0);
        EXPECT_EQ(transport_status(), PrinterLine::Ready);
    }
    EXPECT_TRUE(finished_jobs().empty());
}

TEST_F(PrintService, ReportThatFailsPartWayIsNeverSubmitted) {
    // Refused when the form feed would submit it.
    ASSERT_TRUE(send_when_ready("FIRST REPORT, REFUSED AT THE END\n\r"));
    ASSERT_EQ(admin({"cupsreject", QUEUE}), 0);
    EXPECT_FALSE(send_when_ready("\x0c"));
    ASSERT_EQ(admin({"cupsaccept", QUEUE}), 0);

    // The queue stops while the report is being sent; the service is asked again within a
    // second.
    ASSERT_TRUE(send_when_ready("SECOND REPORT, QUEUE STOPPED\n\r"));
    ASSERT_EQ(admin({"cupsdisable", QUEUE}), 0);
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
    ASSERT_EQ(admin({"cupsenable", QUEUE}), 0);

    ASSERT_TRUE(send_when_ready(REPORT));
    std::vector<Job> jobs = finished_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].bytes == REPORT) << jobs[0].bytes;
}

TEST_F(PrintService, ReportGivenUpWithoutFormFeedIsDroppedByTheNextOne) {
    ASSERT_TRUE(send_when_ready("ABANDONED REPORT"));
    std::this_thread::sleep_for(2200ms);
    ASSERT_TRUE(send_when_ready(REPORT));
    std::vector<Job> jobs = finished_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].bytes == REPORT) << jobs[0].bytes;
}

TEST_F(PrintService, ServerThatStopsAnsweringMidReportRefusesTheReport) {
    ASSERT_TRUE(send_when_ready("HALF A REPORT"));
    ASSERT_EQ(kill(server.pid, SIGSTOP), 0);
    EXPECT_FALSE(send_when_ready("\x0c"));
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
    kill(server.pid, SIGCONT);
    EXPECT_EQ(transport_status(), PrinterLine::Ready);
    EXPECT_TRUE(finished_jobs().empty());
}

TEST_F(PrintService, StoppedServerIsNotReady) {
    ASSERT_TRUE(send_when_ready("HALF A REPORT"));
    stop_server(server);
    EXPECT_FALSE(send_when_ready("\x0c"));
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
}

// A server that takes the connection and then never answers.
TEST(SilentPrintService, ServiceThatNeverAnswersIsNotReady) {
    char pattern[] = "/tmp/quorvane-silent-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/cups.sock";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);

    transport_testing_use_print_server(path.c_str());
    transport_select(3);
    EXPECT_EQ(transport_status(), PrinterLine::NotReady);
    EXPECT_FALSE(transport_send('\x0c'));

    transport_select(0);
    cupsSetServer(nullptr);
    close(listener);
    fs::remove_all(pattern);
}

}  // namespace
