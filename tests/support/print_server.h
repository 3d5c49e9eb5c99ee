// A private print server for tests, and a stand-in that sits between it and its clients.
//
// The server is the system's cupsd started on loopback in a temporary folder: its own
// configuration, spool, logs and a capture backend that writes each job to a file. The
// system's own printing is never addressed.
//
// The stand-in listens on a socket of its own and passes every request through to the server,
// except the first request of each chosen operation, which it holds (reads it, never answers),
// drops (reads it, then closes the connection), trickles (passes it on and hands the answer
// back one byte every 50 ms) or passes on and keeps the answer. A rule can also make the
// stand-in fall silent after its request, holding every later one until it is told to pass
// again, and run something of the test's as the request arrives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

struct PrivateServer {
    std::string dir;
    std::string socket;
    pid_t pid = -1;
    std::string error;  // why it could not start
    // Lines added to the server's configuration, set before it starts.
    std::string extra_configuration;

    std::string out() const { return dir + "/out"; }
    std::string log() const;
};

// The capture queue that the private server's setup makes its default destination.
extern const char* const CAPTURE_QUEUE;

// Starts cupsd in a fresh temporary folder and waits until it answers.
bool start_server(PrivateServer& server);
// Starts cupsd again in the folder of a server that was stopped or killed, with what it had kept
// there (its queues, its jobs).
bool restart_server(PrivateServer& server);
// Adds the capture queue, accepting and enabled, as the default destination.
bool add_capture_queue(PrivateServer& server);
void stop_server(PrivateServer& server);
// Removes the server's folder.
void remove_server_files(PrivateServer& server);

// Runs a client tool of the print service to its end, aimed at the server by name; its exit
// status, -1 when it did not run.
int run_admin_tool(const PrivateServer& server, std::vector<std::string> args);

struct ServerJob {
    int id = 0;
    int state = 0;  // ipp_jstate_t
    std::string format;
};

// The capture queue's jobs of any state, asked of the server directly (never through a
// stand-in), by id.
std::vector<ServerJob> server_jobs(const PrivateServer& server);

// HoldAnswer passes the request on, so that the server acts on it, and never answers.
enum class ProxyAction { Pass, Hold, Drop, Trickle, HoldAnswer };

struct ProxyRule {
    int operation = 0;  // an IPP operation id
    ProxyAction action = ProxyAction::Pass;
    // From this request on, every request on every connection is held.
    bool then_silent = false;
    // Run as the request arrives, before the action.
    std::function<void()> on_arrival;
    bool arrived = false;
};

struct PrintProxy {
    std::string socket;  // where clients connect
    std::string upstream;
    std::vector<ProxyRule> rules;
    bool silent = false;

    int listener = -1;
    int stop_event = -1;
    std::thread acceptor;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread> connections;
    // Of the first rule's request.
    bool chosen_arrived = false;
    std::chrono::steady_clock::time_point chosen_arrived_at{};
};

// Listens at socket_path and serves until stop_proxy; operation is an IPP operation id.
bool start_proxy(PrintProxy& proxy, const std::string& socket_path, const std::string& upstream,
                 int operation, ProxyAction action);
bool start_proxy(PrintProxy& proxy, const std::string& socket_path, const std::string& upstream,
                 std::vector<ProxyRule> rules);
// Waits until the first rule's request has come in whole; false at the timeout.
bool wait_for_chosen_request(PrintProxy& proxy, std::chrono::milliseconds timeout);
// Whether every rule's request has come.
bool all_rules_met(PrintProxy& proxy);
// Holds every request from now on, as a rule's then_silent does.
void proxy_fall_silent(PrintProxy& proxy);
// Ends the silence: requests from now on pass (those already held stay held).
void proxy_pass_again(PrintProxy& proxy);
void stop_proxy(PrintProxy& proxy);
