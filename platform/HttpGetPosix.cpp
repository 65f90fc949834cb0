// HTTP GET with libcurl for the version check: HTTP/1.0, time-outs, no proxy.
#include <memory>
#include <mutex>
#include <utility>

#include <curl/curl.h>

#include "platform/HttpGet.h"

namespace tessel::platform {
namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct BodySink {
    std::string body;
    std::size_t maxBody = 0;
    bool overflow = false;
};

// Returning less than offered makes libcurl abort the transfer with CURLE_WRITE_ERROR.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    if (bytes > sink->maxBody - sink->body.size()) {
        sink->overflow = true;
        return 0;
    }
    sink->body.append(data, bytes);
    return bytes;
}

HttpFailure FailureOf(CURLcode code, const BodySink& sink) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::Connect;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_WRITE_ERROR:
            return sink.overflow ? HttpFailure::TooLarge : HttpFailure::Other;
        default:
            return HttpFailure::Other;
    }
}

// Every option that shapes what the server sees, and the limits.
void SetOptions(CURL* h, const std::string& url, curl_slist* headers, BodySink& sink,
                const HttpLimits& limits) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kHttpUserAgent);
    curl_easy_setopt(h, CURLOPT_PROXY, "");  // empty: no proxy, whatever the environment says
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
}

}  // namespace

HttpResult HttpGetDetailed(const std::string& url, const HttpLimits& limits) {
    GlobalInitOnce();
    HttpResult result;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) return result;

    // libcurl sends Host itself; only Accept replaces its default.
    const std::string accept = std::string("Accept: ") + kHttpAccept;
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, accept.c_str()));
    if (!headers) return result;

    BodySink sink;
    sink.maxBody = limits.maxBody;
    SetOptions(handle.get(), url, headers.get(), sink, limits);

    const CURLcode code = curl_easy_perform(handle.get());
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.failure = FailureOf(code, sink);
    if (result.failure != HttpFailure::None) return result;
    if (result.status < 200 || result.status > 299) {
        result.failure = HttpFailure::Status;
        return result;
    }
    result.body = std::move(sink.body);
    return result;
}

}  // namespace tessel::platform
