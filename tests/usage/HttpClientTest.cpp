#include "usage/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "common/LoopbackServer.h"

using namespace std::chrono_literals;
using ormilo::test::LoopbackServer;
using ormilo::test::SilentListener;

namespace {

TEST(HttpClient, PostSendsMethodHeadersAndBodyAndReturnsTheReply) {
    LoopbackServer server({{201, "accepted"}});
    ASSERT_TRUE(server.Running());
    HttpRequest request;
    request.method = "POST";
    request.url = "http://" + server.HostAndPort() + "/action.ashx";
    request.headers = {{"Content-Length", "5"}};
    request.body = "hello";
    const std::optional<HttpReply> reply = HttpClient().Send(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, "accepted");

    const auto recorded = server.NextRequest();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->method, "POST");
    EXPECT_EQ(recorded->path, "/action.ashx");
    EXPECT_EQ(recorded->body, "hello");
    // The whole list is compared, so a second Content-Length added next to the caller's would fail
    // here.
    EXPECT_EQ(recorded->HeaderValues("Content-Length"), std::vector<std::string>{"5"});
    // With an Expect header the client would wait for the server's go-ahead before sending the
    // body.
    EXPECT_TRUE(recorded->HeaderValues("Expect").empty());
}

TEST(HttpClient, GetReturnsAnyStatusAsAReply) {
    LoopbackServer server({{500, "1"}});
    ASSERT_TRUE(server.Running());
    HttpRequest request;
    // No method is set, so this also shows that GET is the default.
    request.url = "http://" + server.HostAndPort() + "/update.json";
    const std::optional<HttpReply> reply = HttpClient().Send(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body, "1");
    EXPECT_EQ(server.NextRequest()->method, "GET");
}

TEST(HttpClient, RefusedConnectionMalformedAddressAndOtherSchemesGiveNoReply) {
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(ormilo::test::RefusedPort()) + "/action.ashx";
    // After the refused port come an unclosed IPv6 bracket, a scheme that names a local file, and
    // an empty address. Each must end as an empty optional, not as an exception.
    for (const std::string& url :
         {refused, std::string("http://[::1/x"), std::string("file:///etc/hostname"), std::string("")}) {
        HttpRequest request;
        request.url = url;
        EXPECT_FALSE(HttpClient().Send(request)) << url;
    }
}

TEST(HttpClient, ServerThatNeverAnswersEndsAtTheTotalTimeout) {
    SilentListener listener;  // connections complete in the kernel; nobody ever answers
    ASSERT_TRUE(listener.Running());

    HttpRequest request;
    request.url = "http://" + listener.HostAndPort() + "/";
    // The client's total time-out of 1 s, then the request's own 1 s, which wins over the client's 60 s.
    // The connection is made, so the shorter connect time-out does not end either call.
    const struct {
        const char* timeout;
        HttpClient client;
        std::optional<std::chrono::milliseconds> requestTimeout;
    } cases[] = {{"client's", HttpClient(300ms, 1s), std::nullopt},
                 {"request's", HttpClient(300ms, 60s), 1s}};
    for (const auto& c : cases) {
        request.totalTimeout = c.requestTimeout;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.client.Send(request));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, 1s) << c.timeout;
        EXPECT_LT(elapsed, 10s) << c.timeout;
    }
}

TEST(HttpClient, AbortFlagEndsAWaitingTransferAsFailed) {
    SilentListener listener;
    ASSERT_TRUE(listener.Running());
    HttpRequest request;
    request.url = "http://" + listener.HostAndPort() + "/";
    auto abort = std::make_shared<std::atomic<bool>>(false);
    HttpClient client(60s, 60s);
    client.SetAbortFlag(abort);
    std::thread setter([abort] {
        // The delay gives Send time to connect and start waiting, so the flag is raised in
        // mid-transfer.
        std::this_thread::sleep_for(200ms);
        abort->store(true);
    });
    const auto start = std::chrono::steady_clock::now();
    // EXPECT, not ASSERT: an early return would destroy the setter thread before its join, and
    // that terminates the process.
    EXPECT_FALSE(client.Send(request));
    // Far below the 60 s time-outs: the transfer ended on the flag.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    setter.join();
}

TEST(HttpClient, AbortFlagSetBeforehandSendsNothing) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    HttpRequest request;
    request.url = "http://" + server.HostAndPort() + "/";
    HttpClient client;
    client.SetAbortFlag(std::make_shared<std::atomic<bool>>(true));
    EXPECT_FALSE(client.Send(request));
    EXPECT_FALSE(server.NextRequest(300ms));
    // The same client and request work once the flag is removed, which shows that the flag alone
    // stopped the first call.
    client.SetAbortFlag(nullptr);
    EXPECT_TRUE(client.Send(request));
}

TEST(HttpClient, AsynchronousSendCompletesOnAnotherThread) {
    LoopbackServer server({{200, "7"}});
    ASSERT_TRUE(server.Running());
    HttpRequest request;
    request.method = "POST";
    request.url = "http://" + server.HostAndPort() + "/event.ashx";
    request.body = "x";
    std::promise<std::pair<std::optional<HttpReply>, std::thread::id>> done;
    // The client is a temporary destroyed at the end of this statement, so the caller need not
    // keep one for the callback to come. The promise carries the reply and the callback's thread
    // id back to the test.
    HttpClient().SendAsync(request, [&done](std::optional<HttpReply> reply) {
        done.set_value({std::move(reply), std::this_thread::get_id()});
    });
    auto completion = done.get_future();
    ASSERT_EQ(completion.wait_for(10s), std::future_status::ready);
    const auto [reply, thread] = completion.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "7");
    EXPECT_NE(thread, std::this_thread::get_id());
}

}  // namespace
