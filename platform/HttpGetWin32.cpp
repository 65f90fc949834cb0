// HTTP GET through WinHTTP for the version check: HTTP/1.0, the given headers, no proxy, no
// redirects, no cookies, time-outs.
#include <windows.h>
// After windows.h, whose types it uses.
#include <winhttp.h>

#include <chrono>

#include "platform/HttpGet.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Closes a WinHTTP handle.
class Internet {
  public:
    // Takes ownership of the handle. A null one, from a failed open, is allowed: callers test it
    // with the bool conversion and the destructor skips it.
    explicit Internet(HINTERNET h) : h_(h) {}
    Internet(const Internet&) = delete;
    Internet& operator=(const Internet&) = delete;
    ~Internet() {
        if (h_) ::WinHttpCloseHandle(h_);
    }
    HINTERNET Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

  private:
    HINTERNET h_;
};

// Maps a GetLastError code, so it has to be called straight after the failing WinHTTP call.
// TooLarge and Status have no system code here; ReadBody and HttpGetDetailed set them.
HttpFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
            return HttpFailure::Timeout;
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return HttpFailure::Connect;
        default:
            return HttpFailure::Other;
    }
}

int Milliseconds(Clock::duration span) {
    // The cast drops fractions, so 0.4 ms left becomes 0, which WinHTTP takes as no time limit at
    // all; hence the floor of 1.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    return ms < 1 ? 1 : static_cast<int>(ms);
}

// The parts of an http or https URL; false for anything else.
struct UrlParts {
    bool secure = false;
    INTERNET_PORT port = 0;
    std::wstring host;
    std::wstring pathAndQuery;
};

bool CrackUrl(const std::string& url, UrlParts& parts) {
    const std::wstring wide = win32::Wide(url);
    URL_COMPONENTS c{};
    c.dwStructSize = sizeof c;
    // A length of -1 with a null pointer asks WinHTTP to point into the given text instead of
    // copying. The parts are therefore not zero-terminated, and `wide` must live until they have
    // been assigned below.
    c.dwHostNameLength = static_cast<DWORD>(-1);
    c.dwUrlPathLength = static_cast<DWORD>(-1);
    c.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &c)) return false;
    if (c.nScheme != INTERNET_SCHEME_HTTP && c.nScheme != INTERNET_SCHEME_HTTPS) return false;
    parts.secure = c.nScheme == INTERNET_SCHEME_HTTPS;
    parts.port = c.nPort;
    parts.host.assign(c.lpszHostName, c.dwHostNameLength);
    parts.pathAndQuery.assign(c.lpszUrlPath, c.dwUrlPathLength);
    if (c.lpszExtraInfo) parts.pathAndQuery.append(c.lpszExtraInfo, c.dwExtraInfoLength);
    if (parts.pathAndQuery.empty()) parts.pathAndQuery = L"/";
    return !parts.host.empty();
}

// Sends the request and reads the status; false with `result.failure` set when it fails.
bool SendRequest(HINTERNET request, HttpResult& result) {
    // The header goes in here because the request is opened without accept types. Its length is
    // counted in characters, not bytes.
    const std::wstring accept = L"Accept: " + win32::Wide(kHttpAccept);
    if (!::WinHttpSendRequest(request, accept.c_str(), static_cast<DWORD>(accept.size()),
                              WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request, nullptr)) {
        result.failure = FailureOf(::GetLastError());
        return false;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    // The number flag makes WinHTTP write the status as a DWORD instead of text, so `size` is the
    // size of that variable in bytes.
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                               WINHTTP_NO_HEADER_INDEX)) {
        result.failure = HttpFailure::Other;
        return false;
    }
    // Stored before the body is read, so a result that fails later still carries the server's
    // status.
    result.status = static_cast<long>(status);
    return true;
}

// Reads the body within the total time limit and the size limit.
bool ReadBody(HINTERNET request, Clock::time_point deadline, const HttpLimits& limits,
              HttpResult& result, std::string& body) {
    char buffer[4096];
    for (;;) {
        // WinHTTP's receive time-out covers a single wait, so a server sending a few bytes at a
        // time could stretch the transfer without end. Each pass therefore allows only what is
        // left: with a 5000 ms limit and 4200 ms gone, the next read waits at most 800 ms.
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            result.failure = HttpFailure::Timeout;
            return false;
        }
        DWORD receiveTimeout = static_cast<DWORD>(Milliseconds(left));
        ::WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &receiveTimeout,
                           sizeof receiveTimeout);
        DWORD got = 0;
        if (!::WinHttpReadData(request, buffer, sizeof buffer, &got)) {
            result.failure = FailureOf(::GetLastError());
            return false;
        }
        // A successful read of zero bytes marks the end of the body.
        if (got == 0) return true;
        // The body never grows past maxBody, so the subtraction cannot wrap. With a limit of 65536
        // and 65000 bytes held, 536 more are accepted and 537 are refused.
        if (got > limits.maxBody - body.size()) {
            result.failure = HttpFailure::TooLarge;
            return false;
        }
        body.append(buffer, got);
    }
}

}  // namespace

// Until SendRequest is reached, every early return leaves the defaults in place: failure Other,
// status 0 and no body.
HttpResult HttpGetDetailed(const std::string& url, const HttpLimits& limits) {
    HttpResult result;
    UrlParts parts;
    if (!CrackUrl(url, parts)) return result;
    // The clock starts before the connection is made, so time spent connecting and sending is
    // taken from what ReadBody may use.
    const auto deadline = Clock::now() + limits.totalTimeout;

    // No proxy, whatever the system's settings say.
    Internet session(::WinHttpOpen(win32::Wide(kHttpUserAgent).c_str(),
                                   WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return result;
    // The connect limit serves both name resolution and connecting, the total limit both sending
    // and receiving; ReadBody narrows the receive limit later.
    const int connect = Milliseconds(limits.connectTimeout);
    const int total = Milliseconds(limits.totalTimeout);
    ::WinHttpSetTimeouts(session.Get(), connect, connect, total, total);
    // Session, connection and request are declared in this order so that they close in reverse,
    // each child handle before its parent.
    Internet connection(::WinHttpConnect(session.Get(), parts.host.c_str(), parts.port, 0));
    if (!connection) return result;
    Internet request(::WinHttpOpenRequest(
        connection.Get(), L"GET", parts.pathAndQuery.c_str(), L"HTTP/1.0", WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return result;
    // With redirects off, a 301 comes back as an ordinary answer and ends as failure Status below.
    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects);
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);

    if (!SendRequest(request.Get(), result)) return result;
    std::string body;
    if (!ReadBody(request.Get(), deadline, limits, result, body)) return result;
    // Checked after the body has been read, so a 404 whose body exceeds the limit is reported as
    // TooLarge, with status 404.
    if (result.status < 200 || result.status > 299) {
        result.failure = HttpFailure::Status;
        return result;
    }
    result.failure = HttpFailure::None;
    result.body = std::move(body);
    return result;
}

}  // namespace tessel::platform
