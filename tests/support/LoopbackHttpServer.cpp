/*
 * A server thread takes connections one at a time, reads one request from each, records it, and
 * sends back what the handler returns or parks the socket. The constructor opens the listener and
 * the wake pipe before starting that thread. The destructor writes to the pipe, joins, and only
 * then closes the descriptors. The list of seen requests is shared with the test's thread under
 * the mutex.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace dltest {
namespace {

// A TCP socket bound to a free port of 127.0.0.1, listening or not.
int bindOnLoopback(int& port, bool listen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listen && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

int listenOnLoopback(int& port) { return bindOnLoopback(port, true); }

void sendAll(int fd, const std::string& data) {
    std::size_t at = 0;
    while (at < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = listenOnLoopback(port_);
    if (listener_ < 0 || ::pipe(wake_) != 0) std::abort();
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 1;
    (void)::write(wake_[1], &stop, 1);
    // The thread uses held_ and the descriptors without a lock, so they may be closed only after
    // the join.
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string LoopbackHttpServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<SeenRequest> LoopbackHttpServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

RefusingPort::RefusingPort() {
    fd_ = bindOnLoopback(port_, false);
    if (fd_ < 0) std::abort();
}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string RefusingPort::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake pipe is checked before the listener, so a connection still waiting at shutdown
        // is not taken up.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) answer(client);
        }
    }
}

void LoopbackHttpServer::answer(int client) {
    std::string in;
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    char buffer[4096];
    for (;;) {
        pollfd fd{client, POLLIN, 0};
        // Five seconds of silence end the reading, and whatever has arrived is still recorded and
        // passed to the handler.
        if (::poll(&fd, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        in.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = in.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = in.substr(0, headerEnd);
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const std::size_t cl = lower.find("content-length:");
                // 15 is the length of "content-length:", and strtoul skips the space after it.
                // Without the header the length stays 0.
                if (cl != std::string::npos) length = std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
            }
        }
        // With the blank line found at 40 and a length of 5, the request is complete at 49 bytes.
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
    }
    SeenRequest request;
    const std::size_t sp1 = in.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? sp1 : in.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) {
        request.method = in.substr(0, sp1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the target "/a".
        request.target = in.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    if (headerEnd != std::string::npos) request.body = in.substr(headerEnd + 4, length);
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(request);
    }
    // The lock is released by now, so a handler may call seen() and finds this request already in
    // it.
    const CannedAnswer a = handler_(request);
    if (!a.answer) {
        held_.push_back(client);
        return;
    }
    sendAll(client, "HTTP/1.1 " + std::to_string(a.status) + " Canned\r\nContent-Length: " +
                        std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
    ::close(client);
}

}  // namespace dltest
