/*
 * Runs a small HTTP server and holds a refusing port, both on 127.0.0.1. The server listens before
 * its thread starts, so a client can connect as soon as the object exists. The thread takes one
 * connection at a time: it reads the head, records it, then sends the fixed answer or waits for
 * Release(). mutex_ guards the recorded requests and the release flag, which the test's thread
 * uses too.
 */
#include "LoopbackHttpServer.h"

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessel::test {
namespace {

// Also the longest a waiting loop goes before it looks at stop_ again.
constexpr int kPollMs = 20;

// Port 0 lets the system choose, and getsockname tells which port it was. The caller owns the
// descriptor; it is not listening yet.
int BoundLoopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Also true after a hang-up or an error, which the following accept or recv then meets.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, kPollMs) > 0;
}

}  // namespace

std::string HttpResponse(int status, const std::string& body, bool withLength,
                         const std::string& extraHeaders) {
    std::string head = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: text/html\r\n";
    if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Each extra header must bring its own CRLF, since only the blank line is added here.
    return head + extraHeaders + "\r\n" + body;
}

LoopbackHttpServer::LoopbackHttpServer(std::string response, bool silent)
    : response_(std::move(response)), silent_(silent) {
    listener_ = BoundLoopbackSocket(port_);
    if (::listen(listener_, 4) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen");
    }
    thread_ = std::thread([this] { Run(); });
}

// The order matters: Release() wakes a silent Serve, which join() would otherwise wait for without
// end, and the listener is closed only when the thread no longer uses it.
LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    Release();
    thread_.join();
    ::close(listener_);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::Release() {
    std::lock_guard lock(mutex_);
    isReleased_ = true;
    released_.notify_all();
}

void LoopbackHttpServer::Run() {
    while (!stop_) {
        if (!Readable(listener_)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Serve(client);
        ::close(client);
    }
}

void LoopbackHttpServer::Serve(int client) {
    std::string request;
    char buffer[1024];
    // The head may come in pieces, so the end is sought in all the text so far.
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
        if (!Readable(client)) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    if (silent_) {
        // The wait gives up the mutex, so Requests() works meanwhile; the flag covers a Release()
        // that came earlier.
        released_.wait(lock, [this] { return isReleased_; });
        return;
    }
    lock.unlock();
    std::size_t sent = 0;
    // send may take only part of the data. MSG_NOSIGNAL makes a closed connection an error result
    // instead of a signal that ends the test program.
    while (sent < response_.size()) {
        const ssize_t n =
            ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up (a body over its limit)
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(client, SHUT_WR);
}

RefusingPort::RefusingPort() {
    fd_ = BoundLoopbackSocket(port_);
}

RefusingPort::~RefusingPort() {
    ::close(fd_);
}

}  // namespace tessel::test
