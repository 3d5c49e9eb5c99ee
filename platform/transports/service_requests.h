// The print service's requests as the transport and its clean-up both make them: connections
// with one deadline for each request, and the questions about one job. Only for
// platform/transports.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using ServiceClock = std::chrono::steady_clock;

constexpr const char* REPORT_JOB_NAME = "Quorvane report";

// Where the service is reached and as whom, as the thread that made a job saw it: the library
// keeps these per thread, and a job's clean-up runs on a thread of its own.
struct ServiceAddress {
    std::string server;  // a socket path or a host name
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    std::string user;
};

ServiceAddress current_service_address();

struct ServiceConnection {
    http_t* http = nullptr;
    ServiceClock::time_point deadline{};  // of the request under way
};

// False when no connection was made by the deadline.
bool service_connect(ServiceConnection& connection, const ServiceAddress& address,
                     ServiceClock::time_point deadline);
void service_disconnect(ServiceConnection& connection);

// Runs request (a call of the library on the connection) to its end or to the deadline,
// whichever comes first; false when the deadline cut it off, and the connection is then closed.
bool run_before(ServiceConnection& connection, ServiceClock::time_point deadline,
                void (*request)(void* context), void* context);

template <typename Request>
bool within_deadline(ServiceConnection& connection, ServiceClock::time_point deadline,
                     Request request) {
    return run_before(
        connection, deadline, [](void* context) { (*static_cast<Request*>(context))(); }, &request);
}

bool successful(ipp_t* response);

// A request about one job, by its printer and id.
ipp_t* job_request(ipp_op_t operation, const ServiceAddress& address, const std::string& printer,
                   int job);

enum class CancelAnswer {
    None,  // no answer by the deadline
    Cancelled,
    Ended,    // refused because the job had already ended, or was gone
    Refused,  // refused for another reason
};

struct CancelResult {
    CancelAnswer answer = CancelAnswer::None;
    // The job was already completed, in the words of the refusal.
    bool said_completed = false;
};

// On a fresh connection, as are the questions below: the one a lost answer came on is in no
// known state.
CancelResult cancel_job(const ServiceAddress& address, const std::string& printer, int job,
                        ServiceClock::time_point deadline);

struct JobFacts {
    bool answered = false;
    bool found = false;
    int state = 0;  // ipp_jstate_t
    std::string name;
    std::string user;
};

JobFacts job_facts(const ServiceAddress& address, const std::string& printer, int job,
                   ServiceClock::time_point deadline);

// --- the jobs this program made and has not seen end ---

// From the job's creation until the report's own thread has settled it.
void report_job_opened(int job, const std::string& printer, const ServiceAddress& address);
// Printed, or cancelled before it could print: nothing more to do.
void report_job_closed(int job);
// The report failed with the job still held: the clean-up cancels it.
void report_job_left_held(int job);
// The report failed without knowing whether the release took effect: the clean-up cancels it,
// or finds it printed, in which case a retry of the same report is not printed again.
void report_job_left_released(int job, const std::vector<uint8_t>& report);
// Whether the same report, counted as not printed before, turned out printed: waits until the
// deadline for the clean-up to settle such a job. True once for each such report.
bool report_printed_after_all(const std::vector<uint8_t>& report,
                              ServiceClock::time_point deadline);
