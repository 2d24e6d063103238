// A small HTTP client over libcurl: one request, its reply body, synchronously or on a background thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method = "GET";  // "GET", or a method that sends body ("POST")
    std::string url;             // http or https only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::chrono::milliseconds> totalTimeout;  // the client's own when empty
};

struct HttpReply {
    long status = 0;
    std::string body;
};

class HttpClient {
  public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{60'000};

    using Completion = std::function<void(std::optional<HttpReply>)>;

    explicit HttpClient(std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout,
                        std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout);

    // Performs the request on the calling thread. Empty when the transfer could not be made or failed
    // (no connection, time-out, malformed address); any HTTP status counts as a reply.
    std::optional<HttpReply> Send(const HttpRequest& request) const;

    // Returns at once; performs the request on a thread of its own and calls completion on that thread.
    void SendAsync(HttpRequest request, Completion completion) const;

    // Once the flag is set, transfers end as failed: a new one is not started, and one under way stops at
    // libcurl's next progress call (at least about once a second, also while waiting for a reply). Lets a
    // quitting program end a report that would otherwise wait for its time-out. Null for no flag.
    void SetAbortFlag(std::shared_ptr<const std::atomic<bool>> flag) { abort_ = std::move(flag); }

  private:
    std::chrono::milliseconds connectTimeout_;
    std::chrono::milliseconds totalTimeout_;
    std::shared_ptr<const std::atomic<bool>> abort_;
};
