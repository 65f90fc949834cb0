// HTTP GET for the version check: HTTP/1.0, time-outs, no proxy (libcurl, or WinHTTP on Windows).
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tessel::platform {

// The request runs in the window thread, so a server that accepts and never answers may hold the
// window only this long.
inline constexpr std::chrono::milliseconds kHttpConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kHttpTotalTimeout{5000};
// Larger answers are refused: the resources we ask for are a few bytes of text.
inline constexpr std::size_t kHttpMaxBody = 64 * 1024;

inline constexpr const char* kHttpAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

struct HttpLimits {
    std::chrono::milliseconds connectTimeout = kHttpConnectTimeout;
    std::chrono::milliseconds totalTimeout = kHttpTotalTimeout;
    std::size_t maxBody = kHttpMaxBody;
};

enum class HttpFailure {
    None,      // a 2xx answer; the body is set
    Connect,   // refused, unreachable, name not resolved
    Timeout,   // connect or total time-out
    Status,    // the server answered with a status outside 2xx (redirects are not followed)
    TooLarge,  // the body exceeds the limit
    Other,     // any other transfer or set-up error
};

struct HttpResult {
    std::optional<std::string> body;
    HttpFailure failure = HttpFailure::Other;
    long status = 0;  // the HTTP status when the server answered, else 0
};

// One synchronous GET of a text resource: HTTP/1.0, the Accept and User-Agent headers above, no
// cookies, no proxy (the proxy variables of the environment are ignored), no redirects followed.
// Only http and https URLs are accepted.
HttpResult HttpGetDetailed(const std::string& url, const HttpLimits& limits = {});

// The body of a 2xx answer; every failure gives no value.
std::optional<std::string> HttpGet(const std::string& url);

}  // namespace tessel::platform
