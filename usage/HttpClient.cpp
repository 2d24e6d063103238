/*
 * Runs one HTTP transfer over libcurl and gives its reply or nothing. Both ways of sending end in
 * the same blocking function, which makes a handle for that transfer, collects the body through a
 * callback and frees the handle on return. The asynchronous way gives a detached thread copies of
 * the settings, so the thread needs nothing from the client object. Transfers share libcurl's
 * global set-up and, when one is set, an abort flag that is read before and during the transfer.
 */
#include "usage/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <system_error>
#include <thread>

namespace {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// libcurl's global set-up, once per process, before the first handle on any thread.
void InitialiseCurlOnce() {
    // A function-local static is initialised by one thread while the others wait, which matters
    // because curl_global_init is not thread-safe in every libcurl build.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

size_t AppendToBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The request's headers, and an empty "Expect:" so that a body is sent without waiting for 100-continue.
CurlList HeaderList(const HttpRequest& request) {
    curl_slist* list = nullptr;
    // curl_slist_append gives null on failure and leaves the old list intact, so only a non-null
    // result replaces list; otherwise the nodes already built would leak.
    const auto append = [&](const std::string& line) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (longer) list = longer;
    };
    for (const auto& [name, value] : request.headers) append(name + ": " + value);
    append("Expect:");
    return CurlList(list);
}

// Non-zero stops the transfer (CURLE_ABORTED_BY_CALLBACK).
int AbortWhenFlagged(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

using AbortFlag = std::shared_ptr<const std::atomic<bool>>;

std::optional<HttpReply> Perform(const HttpRequest& request, std::chrono::milliseconds connectTimeout,
                                 std::chrono::milliseconds totalTimeout, const AbortFlag& abort) {
    InitialiseCurlOnce();
    if (abort && abort->load()) return std::nullopt;
    CurlEasy curl(curl_easy_init());
    if (!curl) return std::nullopt;
    CURL* handle = curl.get();
    const CurlList headers = HeaderList(request);
    HttpReply reply;

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(request.totalTimeout.value_or(totalTimeout).count()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        // The explicit size lets the body hold NUL bytes. CURLOPT_POSTFIELDS keeps the pointer
        // without copying, so request has to outlive curl_easy_perform; it also selects POST, and
        // another method then only replaces the verb.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        if (request.method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendToBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);
    if (abort) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AbortWhenFlagged);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, abort.get());
        // libcurl calls the progress function only while CURLOPT_NOPROGRESS is 0.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    if (curl_easy_perform(handle) != CURLE_OK) return std::nullopt;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout)
    : connectTimeout_(connectTimeout), totalTimeout_(totalTimeout) {}

std::optional<HttpReply> HttpClient::Send(const HttpRequest& request) const {
    return Perform(request, connectTimeout_, totalTimeout_, abort_);
}

void HttpClient::SendAsync(HttpRequest request, Completion completion) const {
    InitialiseCurlOnce();
    // Owned by this frame as well as the thread, so that the completion is still there for the
    // catch block when std::thread throws; it then runs on the calling thread.
    auto shared =
        std::make_shared<std::pair<HttpRequest, Completion>>(std::move(request), std::move(completion));
    try {
        std::thread([shared, connect = connectTimeout_, total = totalTimeout_, abort = abort_] {
            shared->second(Perform(shared->first, connect, total, abort));
        }).detach();
    } catch (const std::system_error&) {
        shared->second(std::nullopt);  // no thread to be had: the transfer cannot be made
    }
}
