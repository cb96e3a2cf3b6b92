// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client: it listens on a
// free port of the loopback address only, answers each request from its handler on
// its own thread, and records the requests it saw. A handler can also leave a request
// unanswered (the connection stays open until the server stops).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dltest {

struct SeenRequest {
    std::string method;  // "GET", "POST"
    std::string target;  // "/page.jsp?a=1"
    std::string body;
};

struct CannedAnswer {
    int status = 200;
    std::string body;
    bool answer = true;  // false: never answer
};

class LoopbackHttpServer {
public:
    using Handler = std::function<CannedAnswer(const SeenRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string address() const;
    std::vector<SeenRequest> seen() const;

private:
    void serve();
    void answer(int client);

    Handler handler_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    std::vector<int> held_;  // connections left unanswered
};

// A loopback port that refuses every connection for as long as this object lives: a
// socket bound to it that never listens, so no other program can take the port
// meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string address() const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace dltest
