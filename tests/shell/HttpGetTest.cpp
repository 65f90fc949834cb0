/*
 * Tests the HTTP client against servers on the loopback interface: the exact request it sends, the
 * answers that give a body, and the failure reported otherwise. Each LoopbackHttpServer has one
 * fixed answer and records the requests, so a test makes its request first and then checks both
 * the result and Requests(). HttpGetDetailed gives the kind of failure beside the optional body,
 * HttpGet only the optional body.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "platform/HttpGet.h"
#include "shell/VersionCheck.h"

namespace tessel {
namespace {

using platform::HttpFailure;
using platform::HttpGetDetailed;
using test::HttpResponse;
using test::LoopbackHttpServer;

// Points the proxy variables of the environment at a refusing port for the life of the object:
// a request that honoured them would fail.
class ProxyEnvironment {
  public:
    // Both spellings of each name are set, since programs differ in which one they read; the final
    // 1 replaces a value that is already there. The port has to stay refused as long as this
    // object lives, so its RefusingPort is declared first.
    explicit ProxyEnvironment(int port) {
        const std::string proxy = "http://127.0.0.1:" + std::to_string(port);
        for (const char* name : kNames) setenv(name, proxy.c_str(), 1);
    }
    ~ProxyEnvironment() {
        for (const char* name : kNames) unsetenv(name);
    }

  private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
};

// Splits at each CRLF and skips empty lines, so the blank line that ends the head adds nothing:
// "A\r\nB\r\n\r\n" gives "A" and "B". Text after the last CRLF is dropped.
std::vector<std::string> HeaderLines(const std::string& request) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = request.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end > start) lines.push_back(request.substr(start, end - start));
    return lines;
}

TEST(HttpGet, VersionQueryGoesStraightToServerWithExactRequestLineAndHeaders) {
    LoopbackHttpServer server(HttpResponse(200, "VER. 2.006"));
    test::RefusingPort deadProxy;
    ProxyEnvironment proxy(deadProxy.Port());

    const auto body = platform::HttpGet(VersionQueryUrl(server.HostPort()));

    ASSERT_EQ(body, "VER. 2.006");
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::vector<std::string> lines = HeaderLines(server.Requests()[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /home/download/GetversionSW.asp?nomesw=CX4810 HTTP/1.0");
    const std::vector<std::string> headers(lines.begin() + 1, lines.end());
    // The whole list is compared, so an added, missing or reordered header fails too.
    EXPECT_EQ(headers,
              (std::vector<std::string>{
                  "Host: " + server.HostPort(),
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
                  "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
              }));
}

// What the server sends back, and what the caller gets.
TEST(HttpGet, ServerAnswersGiveBodyOnlyForSuccess) {
    // The limit is inclusive: a body of exactly kHttpMaxBody bytes is delivered, one byte more is
    // refused.
    const std::string big(platform::kHttpMaxBody + 1, 'x');
    const std::string exact(platform::kHttpMaxBody, 'x');
    // The 500 answer carries a plausible version text, so a client that ignored the status would
    // return it and fail the case.
    struct Case {
        const char* what;
        std::string response;
        HttpFailure failure;
        std::optional<std::string> body;
    } cases[] = {
        {"200", HttpResponse(200, "VER. 2.006\r\n"), HttpFailure::None, "VER. 2.006\r\n"},
        {"200 empty", HttpResponse(200, ""), HttpFailure::None, ""},
        {"200 at the limit", HttpResponse(200, exact, false), HttpFailure::None, exact},
        {"500", HttpResponse(500, "VER. 9.999"), HttpFailure::Status, std::nullopt},
        {"404", HttpResponse(404, "not found"), HttpFailure::Status, std::nullopt},
        {"redirect not followed",
         HttpResponse(302, "", true, "Location: /home/download/other.asp\r\n"), HttpFailure::Status,
         std::nullopt},
        {"over the limit, length announced", HttpResponse(200, big), HttpFailure::TooLarge,
         std::nullopt},
        {"over the limit, no length", HttpResponse(200, big, false), HttpFailure::TooLarge,
         std::nullopt},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.response);
        const auto result = HttpGetDetailed("http://" + server.HostPort() + "/v.asp");
        EXPECT_EQ(result.failure, c.failure) << c.what;
        EXPECT_EQ(result.body, c.body) << c.what;
        // A followed redirect or a retry would show up here as a second request.
        EXPECT_EQ(server.Requests().size(), 1u) << c.what;
    }
}

TEST(HttpGet, ServerThatNeverAnswersEndsInTimeOut) {
    LoopbackHttpServer server(std::string(), /*silent=*/true);
    platform::HttpLimits limits;
    // The server accepts and reads the request but sends nothing, so this limit on the whole
    // exchange is what ends the call.
    limits.totalTimeout = std::chrono::milliseconds(300);

    const auto result = HttpGetDetailed("http://" + server.HostPort() + "/v.asp", limits);

    server.Release();
    EXPECT_EQ(result.failure, HttpFailure::Timeout);
    EXPECT_FALSE(result.body);
    // The request did arrive, so the time ran out waiting for the answer and not while connecting.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpGet, UnreachableOrForeignTargetsGiveNoValue) {
    // Keeps the port bound during the test, so no other program can start listening on it.
    test::RefusingPort closed;
    struct Case {
        std::string url;
        HttpFailure failure;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closed.Port()) + "/v.asp", HttpFailure::Connect},
        {"file:///etc/hostname", HttpFailure::Other},
        {"", HttpFailure::Other},
    };
    // The file URL must not be read from the local disk, and the empty one must fail like any
    // other target instead of throwing.
    for (const Case& c : cases) {
        const auto result = HttpGetDetailed(c.url);
        EXPECT_EQ(result.failure, c.failure) << c.url;
        EXPECT_FALSE(result.body) << c.url;
        EXPECT_FALSE(platform::HttpGet(c.url)) << c.url;
    }
}

}  // namespace
}  // namespace tessel
