// HttpClient: HTTP and HTTPS requests over libcurl, sent on a worker thread, answered
// on the main thread.
//
//   HttpClient client(engine::context().mainQueue);
//   HttpRequest request;
//   request.url = "http://127.0.0.1:8080/page.jsp?a=1";
//   client.send(std::move(request), [](const HttpResponse& r) { ... });  // main thread, later
//
// Every client owns one worker thread that runs all its transfers at once. A finished
// transfer posts its completion to the main-thread queue, which the stage drains once a
// frame, so completions run on the main thread in the order the transfers finished.
//
// Time-outs are always finite: a request that cannot connect within its connect
// time-out, or is not over within its total time-out, completes as a failure. Only
// http:// and https:// addresses are fetched (redirects included); anything else
// completes as a failure without touching the network. An answer longer than the
// request's maxBodyBytes (8 MiB unless changed) fails too.
//
// Lifetime: destroying the client (main thread) stops its transfers, waits for its
// worker, and drops every completion not run yet, so a completion never runs after its
// client is gone. An owner that dies with its client is therefore never called back.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class MainThreadQueue;

enum class HttpMethod { Get, Post };

struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string body;  // sent with POST (may be empty)
    std::string tag;   // handed back in the response
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    // A longer answer is cut off and the request fails: a server cannot fill the memory.
    std::size_t maxBodyBytes = 8u << 20;
};

struct HttpResponse {
    std::string tag;        // the request's tag
    bool succeeded = false; // the transfer completed with a 2xx status
    long status = 0;        // the HTTP status, 0 when no answer came
    std::string body;       // the whole body, zero bytes included (empty when too long)
    std::string error;      // why it failed (empty on success)
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // Completions are posted to `queue` (usually context().mainQueue), which must
    // outlive the client. Main thread.
    explicit HttpClient(MainThreadQueue* queue);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request on the worker and returns at once. The completion runs later on
    // the main thread (inside MainThreadQueue::runPending), exactly once, unless the
    // client is destroyed first. Main thread.
    void send(HttpRequest request, Completion completion);

    // Requests sent whose completion has not run (or been dropped) yet. Main thread.
    std::size_t pendingCount() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
