// The print service's requests about jobs, and the clean-up that sees every job this program
// made end cancelled or printed, across a lost answer, a service that stops answering and the
// program's own end.
#include "platform/transports/service_requests.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/transports/transports.h"

namespace {

using namespace std::chrono_literals;
using Clock = ServiceClock;

constexpr auto CONNECT_TIME = 3s;
// The library's longest wait on the connection before it looks at the deadline again, seconds.
constexpr double WAIT_STEP_S = 0.1;
// Each question of the clean-up, and the pause between its rounds while a job is left to settle.
constexpr auto CLEAN_UP_ANSWER_TIME = 500ms;
constexpr auto CLEAN_UP_PAUSE = 500ms;

// The library asks this whenever a wait on the connection ran out; 0 gives the request up.
int before_deadline(http_t*, void* deadline) {
    return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

struct RequestWatch {
    std::mutex mutex;
    std::condition_variable ended;
    bool request_ended = false;
    bool cut_off = false;
};

enum class JobStage {
    InReport,  // its report's thread is at work on it
    Held,
    Released,
    LeftBefore,  // in the record of an earlier run
};

struct OpenJob {
    int id = 0;
    std::string printer;
    ServiceAddress address;
    JobStage stage = JobStage::InReport;
    std::vector<uint8_t> report;  // Released: to know its retry
    bool being_settled = false;
};

// Never destroyed: the clean-up's thread may be at work when the program ends.
struct OpenJobs {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<OpenJob> jobs;
    // Reports counted as not printed that the service printed after all.
    std::vector<std::vector<uint8_t>> printed_late;
    std::string record_path;
    bool cleaner_started = false;
    bool hurry = false;
    bool ended = false;
};

OpenJobs& open_jobs() {
    static OpenJobs* made = new OpenJobs;
    return *made;
}

OpenJob* find_job(OpenJobs& book, int id) {
    for (OpenJob& job : book.jobs) {
        if (job.id == id) return &job;
    }
    return nullptr;
}

bool makes_folders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// One line a job: id, port, user, printer, server. Written whole under a new name and moved
// over the old, so that a program that ends at any moment leaves one or the other.
void write_record(OpenJobs& book) {
    if (book.record_path.empty()) return;
    std::string text;
    for (const OpenJob& job : book.jobs) {
        text += std::to_string(job.id) + "\t" + std::to_string(job.address.port) + "\t" +
                job.address.user + "\t" + job.printer + "\t" + job.address.server + "\n";
    }
    if (text.empty()) {
        unlink(book.record_path.c_str());
        return;
    }
    if (!makes_folders(book.record_path)) return;
    std::string fresh = book.record_path + ".new";
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written || rename(fresh.c_str(), book.record_path.c_str()) != 0) unlink(fresh.c_str());
}

void read_record(OpenJobs& book) {
    std::ifstream file(book.record_path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        OpenJob job;
        std::string id, port;
        if (!std::getline(fields, id, '\t') || !std::getline(fields, port, '\t') ||
            !std::getline(fields, job.address.user, '\t') ||
            !std::getline(fields, job.printer, '\t') || !std::getline(fields, job.address.server)) {
            continue;
        }
        job.id = std::atoi(id.c_str());
        job.address.port = std::atoi(port.c_str());
        job.address.encryption = cupsEncryption();
        job.stage = JobStage::LeftBefore;
        if (job.id > 0 && !find_job(book, job.id)) book.jobs.push_back(job);
    }
}

enum class Verdict { Unknown, Ended, PrintedAfterAll };

// A refusal of the cancel tells that the job had ended, not how; its state tells that, and
// when it cannot be asked the refusal's own words.
Verdict ended_how(const OpenJob& job, const CancelResult& cancel, Clock::time_point deadline) {
    JobFacts facts = job_facts(job.address, job.printer, job.id, deadline);
    if (facts.answered) {
        return facts.found && facts.state == IPP_JSTATE_COMPLETED ? Verdict::PrintedAfterAll
                                                                  : Verdict::Ended;
    }
    return cancel.said_completed ? Verdict::PrintedAfterAll : Verdict::Ended;
}

Verdict settle(const OpenJob& job) {
    Clock::time_point deadline = Clock::now() + CLEAN_UP_ANSWER_TIME;
    if (job.stage == JobStage::LeftBefore) {
        // Only a job still held, made by this program for this user, is touched.
        JobFacts facts = job_facts(job.address, job.printer, job.id, deadline);
        if (!facts.answered) return Verdict::Unknown;
        if (!facts.found || facts.state != IPP_JSTATE_HELD || facts.name != REPORT_JOB_NAME ||
            facts.user != job.address.user) {
            return Verdict::Ended;
        }
        deadline = Clock::now() + CLEAN_UP_ANSWER_TIME;
    }
    CancelResult cancel = cancel_job(job.address, job.printer, job.id, deadline);
    switch (cancel.answer) {
        case CancelAnswer::None:
            return Verdict::Unknown;
        case CancelAnswer::Cancelled:
        case CancelAnswer::Refused:
            return Verdict::Ended;
        case CancelAnswer::Ended:
            break;
    }
    if (job.stage != JobStage::Released) return Verdict::Ended;
    return ended_how(job, cancel, Clock::now() + CLEAN_UP_ANSWER_TIME);
}

bool settleable(const OpenJob& job) {
    return job.stage != JobStage::InReport && !job.being_settled;
}

// Rounds over the jobs left to settle, until none is; then it waits for the next one.
void clean_up(OpenJobs* book) {
    std::unique_lock<std::mutex> lock(book->mutex);
    for (;;) {
        book->changed.wait(
            lock, [book] { return std::any_of(book->jobs.begin(), book->jobs.end(), settleable); });
        book->hurry = false;
        std::vector<int> ids;
        for (const OpenJob& job : book->jobs) {
            if (settleable(job)) ids.push_back(job.id);
        }
        bool left = false;
        for (int id : ids) {
            OpenJob* job = find_job(*book, id);
            if (!job || !settleable(*job)) continue;
            job->being_settled = true;
            OpenJob copy = *job;
            lock.unlock();
            Verdict verdict = settle(copy);
            lock.lock();
            job = find_job(*book, id);
            if (!job) continue;
            job->being_settled = false;
            if (verdict == Verdict::Unknown) {
                left = true;
                continue;
            }
            if (verdict == Verdict::PrintedAfterAll) book->printed_late.push_back(job->report);
            book->jobs.erase(book->jobs.begin() + (job - book->jobs.data()));
            write_record(*book);
            book->changed.notify_all();
        }
        if (left) {
            book->changed.wait_for(lock, CLEAN_UP_PAUSE, [book] { return book->hurry; });
        }
    }
}

// With the book's lock held.
void wake_clean_up(OpenJobs& book) {
    if (!book.cleaner_started) {
        book.cleaner_started = true;
        std::thread(clean_up, &book).detach();
    }
    book.changed.notify_all();
}

}  // namespace

ServiceAddress current_service_address() {
    return {cupsServer(), ippPort(), cupsEncryption(), cupsUser()};
}

bool service_connect(ServiceConnection& connection, const ServiceAddress& address,
                     Clock::time_point deadline) {
    if (connection.http) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::min(deadline - Clock::now(), Clock::duration(CONNECT_TIME)));
    if (left.count() <= 0) return false;
    connection.http = httpConnect2(address.server.c_str(), address.port, nullptr, AF_UNSPEC,
                                   address.encryption, 1, static_cast<int>(left.count()), nullptr);
    if (!connection.http) return false;
    httpSetTimeout(connection.http, WAIT_STEP_S, before_deadline, &connection.deadline);
    return true;
}

void service_disconnect(ServiceConnection& connection) {
    if (connection.http) httpClose(connection.http);
    connection.http = nullptr;
}

// The library's own time-out counts only the silence between two reads, so an answer trickled
// byte by byte would hold it for minutes: a watch shuts the socket at the deadline, which ends
// any read or write on it. The watch shuts a duplicate descriptor of its own, whose number no
// other file can have taken meanwhile.
bool run_before(ServiceConnection& connection, Clock::time_point deadline,
                void (*request)(void* context), void* context) {
    if (!connection.http) return false;
    connection.deadline = deadline;
    int watched = fcntl(httpGetFd(connection.http), F_DUPFD_CLOEXEC, 0);
    RequestWatch watch;
    std::thread watcher([&watch, deadline, watched] {
        std::unique_lock<std::mutex> lock(watch.mutex);
        if (watch.ended.wait_until(lock, deadline, [&watch] { return watch.request_ended; })) {
            return;
        }
        watch.cut_off = true;
        if (watched >= 0) shutdown(watched, SHUT_RDWR);
    });
    request(context);
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.request_ended = true;
    }
    watch.ended.notify_one();
    watcher.join();
    if (watched >= 0) close(watched);
    if (watch.cut_off) service_disconnect(connection);
    return !watch.cut_off;
}

bool successful(ipp_t* response) {
    return response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
}

ipp_t* job_request(ipp_op_t operation, const ServiceAddress& address, const std::string& printer,
                   int job) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     address.port, "/printers/%s", printer.c_str());
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 address.user.c_str());
    return request;
}

namespace {

// One request on a fresh connection; the answer, or null when none came by the deadline. The
// request is always consumed.
ipp_t* ask_in_time(const ServiceAddress& address, ipp_t* request, const char* resource,
                   Clock::time_point deadline) {
    ServiceConnection connection;
    if (!service_connect(connection, address, deadline)) {
        ippDelete(request);
        return nullptr;
    }
    ipp_t* response = nullptr;
    bool in_time = within_deadline(connection, deadline, [&] {
        response = cupsDoRequest(connection.http, request, resource);
    });
    service_disconnect(connection);
    if (in_time) return response;
    ippDelete(response);
    return nullptr;
}

}  // namespace

CancelResult cancel_job(const ServiceAddress& address, const std::string& printer, int job,
                        Clock::time_point deadline) {
    CancelResult result;
    ipp_t* request = job_request(IPP_OP_CANCEL_JOB, address, printer, job);
    ipp_t* response = ask_in_time(address, request, "/jobs", deadline);
    if (response) {
        ipp_status_t status = ippGetStatusCode(response);
        if (status <= IPP_STATUS_OK_CONFLICTING) {
            result.answer = CancelAnswer::Cancelled;
        } else if (status == IPP_STATUS_ERROR_NOT_POSSIBLE ||
                   status == IPP_STATUS_ERROR_NOT_FOUND) {
            result.answer = CancelAnswer::Ended;
            ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
            const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
            result.said_completed = text && std::strstr(text, "completed");
        } else {
            result.answer = CancelAnswer::Refused;
        }
    }
    ippDelete(response);
    return result;
}

JobFacts job_facts(const ServiceAddress& address, const std::string& printer, int job,
                   Clock::time_point deadline) {
    JobFacts facts;
    ipp_t* request = job_request(IPP_OP_GET_JOB_ATTRIBUTES, address, printer, job);
    const char* wanted[] = {"job-state", "job-name", "job-originating-user-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  wanted);
    ipp_t* response = ask_in_time(address, request, "/", deadline);
    if (response) {
        facts.answered = true;
        if (ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND) {
            facts.found = false;
        } else if (successful(response)) {
            ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
            ipp_attribute_t* name = ippFindAttribute(response, "job-name", IPP_TAG_NAME);
            ipp_attribute_t* user =
                ippFindAttribute(response, "job-originating-user-name", IPP_TAG_NAME);
            facts.found = state != nullptr;
            if (state) facts.state = ippGetInteger(state, 0);
            if (name) facts.name = ippGetString(name, 0, nullptr);
            if (user) facts.user = ippGetString(user, 0, nullptr);
        } else {
            facts.answered = false;
        }
    }
    ippDelete(response);
    return facts;
}

void report_job_opened(int job, const std::string& printer, const ServiceAddress& address) {
    OpenJobs& book = open_jobs();
    std::lock_guard<std::mutex> lock(book.mutex);
    OpenJob opened;
    opened.id = job;
    opened.printer = printer;
    opened.address = address;
    book.jobs.push_back(opened);
    write_record(book);
}

void report_job_closed(int job) {
    OpenJobs& book = open_jobs();
    std::lock_guard<std::mutex> lock(book.mutex);
    OpenJob* found = find_job(book, job);
    if (!found) return;
    book.jobs.erase(book.jobs.begin() + (found - book.jobs.data()));
    write_record(book);
    book.changed.notify_all();
}

void report_job_left_held(int job) {
    OpenJobs& book = open_jobs();
    std::lock_guard<std::mutex> lock(book.mutex);
    OpenJob* found = find_job(book, job);
    if (!found) return;
    found->stage = JobStage::Held;
    wake_clean_up(book);
}

void report_job_left_released(int job, const std::vector<uint8_t>& report) {
    OpenJobs& book = open_jobs();
    std::lock_guard<std::mutex> lock(book.mutex);
    OpenJob* found = find_job(book, job);
    if (!found) return;
    found->stage = JobStage::Released;
    found->report = report;
    wake_clean_up(book);
}

bool report_printed_after_all(const std::vector<uint8_t>& report, Clock::time_point deadline) {
    OpenJobs& book = open_jobs();
    std::unique_lock<std::mutex> lock(book.mutex);
    auto unsettled = [&book, &report] {
        return std::any_of(book.jobs.begin(), book.jobs.end(), [&report](const OpenJob& job) {
            return job.stage == JobStage::Released && job.report == report;
        });
    };
    if (unsettled()) {
        book.hurry = true;
        book.changed.notify_all();
        book.changed.wait_until(lock, deadline, [&] { return !unsettled(); });
    }
    auto printed = std::find(book.printed_late.begin(), book.printed_late.end(), report);
    if (printed == book.printed_late.end()) return false;
    book.printed_late.erase(printed);
    return true;
}

std::string default_job_record_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/quorvane/print-jobs";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/quorvane/print-jobs";
    return "";
}

void transport_keep_job_record(const std::string& path) {
    OpenJobs& book = open_jobs();
    std::lock_guard<std::mutex> lock(book.mutex);
    book.record_path = path;
    if (path.empty()) return;
    read_record(book);
    if (std::any_of(book.jobs.begin(), book.jobs.end(), settleable)) wake_clean_up(book);
}

void transport_end_of_program(std::chrono::milliseconds budget) {
    Clock::time_point deadline = Clock::now() + budget;
    OpenJobs& book = open_jobs();
    std::vector<OpenJob> jobs;
    {
        std::lock_guard<std::mutex> lock(book.mutex);
        if (book.ended) return;
        book.ended = true;
        for (const OpenJob& job : book.jobs) {
            if (job.stage != JobStage::LeftBefore) jobs.push_back(job);
        }
    }
    for (const OpenJob& job : jobs) {
        CancelAnswer answer = cancel_job(job.address, job.printer, job.id, deadline).answer;
        if (answer == CancelAnswer::None) continue;
        std::lock_guard<std::mutex> lock(book.mutex);
        OpenJob* found = find_job(book, job.id);
        if (!found) continue;
        book.jobs.erase(book.jobs.begin() + (found - book.jobs.data()));
        write_record(book);
    }
}
