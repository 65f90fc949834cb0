#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessel::test {

// "HTTP/1.0 <status> X\r\n..." with the body; with a Content-Length unless `withLength` is false,
// in which case the body ends when the connection closes.
std::string HttpResponse(int status, const std::string& body, bool withLength = true,
                         const std::string& extraHeaders = {});

// A one-thread HTTP server on 127.0.0.1 at a port the system picks. For each connection it reads
// the request head, records it and sends `response`; a silent server records the request and
// then holds the connection open without a byte until Release() or destruction.
class LoopbackHttpServer {
  public:
    explicit LoopbackHttpServer(std::string response, bool silent = false);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Requests() const;
    void Release();

  private:
    void Run();
    void Serve(int client);

    std::string response_;
    bool silent_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A loopback port that refuses connections: bound but not listening, held for the object's life.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace tessel::test
