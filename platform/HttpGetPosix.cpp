// HTTP GET with libcurl for the version check: HTTP/1.0, time-outs, no proxy.
#include <dlfcn.h>

#include <memory>
#include <optional>
#include <utility>

#include <curl/curl.h>

#include "platform/HttpGet.h"

namespace tessel::platform {
namespace {

// libcurl is loaded when the first request is made, not with the program: it brings some thirty
// libraries (TLS, Kerberos, LDAP, ...) whose loading took a good part of the window's start, and
// most runs never ask a server anything.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setOption = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getInfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_slist_append) listAppend = nullptr;
    decltype(&curl_slist_free_all) listFree = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Curl> OpenCurl() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // kept for the run
    if (library == nullptr) return std::nullopt;
    Curl curl;
    if (!Resolve(library, "curl_global_init", curl.globalInit) ||
        !Resolve(library, "curl_easy_init", curl.easyInit) ||
        !Resolve(library, "curl_easy_setopt", curl.setOption) ||
        !Resolve(library, "curl_easy_perform", curl.perform) ||
        !Resolve(library, "curl_easy_getinfo", curl.getInfo) ||
        !Resolve(library, "curl_easy_cleanup", curl.cleanup) ||
        !Resolve(library, "curl_slist_append", curl.listAppend) ||
        !Resolve(library, "curl_slist_free_all", curl.listFree) ||
        curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return std::nullopt;
    }
    return curl;
}

// libcurl, loaded and set up once; null when the system has none.
const Curl* LoadedCurl() {
    static const std::optional<Curl> curl = OpenCurl();
    return curl ? &*curl : nullptr;
}

struct EasyDeleter {
    void operator()(CURL* h) const { LoadedCurl()->cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { LoadedCurl()->listFree(l); }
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
void SetOptions(const Curl& curl, CURL* h, const std::string& url, curl_slist* headers,
                BodySink& sink, const HttpLimits& limits) {
    curl.setOption(h, CURLOPT_URL, url.c_str());
    curl.setOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.setOption(h, CURLOPT_HTTPGET, 1L);
    curl.setOption(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl.setOption(h, CURLOPT_HTTPHEADER, headers);
    curl.setOption(h, CURLOPT_USERAGENT, kHttpUserAgent);
    curl.setOption(h, CURLOPT_PROXY, "");  // empty: no proxy, whatever the environment says
    curl.setOption(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.setOption(h, CURLOPT_NOSIGNAL, 1L);
    curl.setOption(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl.setOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl.setOption(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
    curl.setOption(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.setOption(h, CURLOPT_WRITEDATA, &sink);
}

}  // namespace

HttpResult HttpGetDetailed(const std::string& url, const HttpLimits& limits) {
    HttpResult result;
    const Curl* curl = LoadedCurl();
    if (curl == nullptr) return result;
    std::unique_ptr<CURL, EasyDeleter> handle(curl->easyInit());
    if (!handle) return result;

    // libcurl sends Host itself; only Accept replaces its default.
    const std::string accept = std::string("Accept: ") + kHttpAccept;
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl->listAppend(nullptr, accept.c_str()));
    if (!headers) return result;

    BodySink sink;
    sink.maxBody = limits.maxBody;
    SetOptions(*curl, handle.get(), url, headers.get(), sink, limits);

    const CURLcode code = curl->perform(handle.get());
    curl->getInfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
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
