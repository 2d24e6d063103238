#include "usage/UserActionAnalysis.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "common/LoopbackServer.h"
#include "common/OpenSslOracle.h"

using namespace std::chrono_literals;
using ormilo::test::LoopbackServer;
using ormilo::test::RecordedRequest;

namespace {

const ormilo::test::Bytes kKey = ormilo::test::FromHex("5f1d3a7c9e0b2468ace13579bdf02468");
// How long the reporter waits for a reply; the loopback server answers at once.
constexpr std::chrono::milliseconds kReplyTimeout = 5s;

// Background completions are queued here and run by the test thread, as the application's main loop would.
class JobQueue {
  public:
    void Post(UserActionAnalysis::Job job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ready_.notify_one();
    }

    bool RunNext(std::chrono::milliseconds timeout = 10s) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before waiting, so a job posted earlier is found at once, and a
        // spurious wake-up with an empty queue goes back to waiting. If the queue is still empty
        // at the timeout, nothing runs and the result is false.
        if (!ready_.wait_for(lock, timeout, [&] { return !jobs_.empty(); })) return false;
        UserActionAnalysis::Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The lock is dropped before the job runs, since a job that posts another one would
        // otherwise lock the same non-recursive mutex twice.
        lock.unlock();
        job();
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<UserActionAnalysis::Job> jobs_;
};

class RecordingReporter : public UserActionAnalysis {
  public:
    RecordingReporter() : UserActionAnalysis(HttpClient(HttpClient::kDefaultConnectTimeout, kReplyTimeout)) {}
    void RequestEvent(int32_t kind) override { requestEvents.push_back(kind); }
    std::vector<int32_t> requestEvents;
};

class UserActionAnalysisTest : public testing::Test {
  protected:
    // These settings show up again in the expected texts, so a value changed here has to be
    // changed in ProductText and the literals too. A test may call this again to switch to another
    // host.
    void Configure(const std::string& host) {
        reporter.SetDomainName(host);
        reporter.SetAppId(16);
        reporter.SetOS("Linux-12");
        reporter.SetVersion("1.0.0");
        reporter.SetChannelCode("web");
        reporter.SetMachineCode("0123456789abcdef");
        UserActionAnalysis::Bytes16 key;
        std::copy(kKey.begin(), kKey.end(), key.begin());
        reporter.SetReportKey(key);
        reporter.SetCompletionQueue([this](UserActionAnalysis::Job job) { jobs.Post(std::move(job)); });
        reporter.SetLogger([this](const std::string& line) { lines.push_back(line); });
    }

    // The request the server received next, with its report text deciphered.
    std::string NextReportText(LoopbackServer& server, const std::string& path) {
        const std::optional<RecordedRequest> request = server.NextRequest();
        // EXPECT with an early return is used because a failing ASSERT needs a function that
        // returns void.
        EXPECT_TRUE(request);
        if (!request) return {};
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->path, path);
        EXPECT_EQ(request->HeaderValues("Content-Length"),
                  std::vector<std::string>{std::to_string(request->body.size())});
        // An undecipherable body yields a marker text, so the caller's comparison fails and shows
        // the reason.
        return ormilo::test::DecipherReportBody(request->body, kKey).value_or("(undecipherable)");
    }

    RecordingReporter reporter;
    JobQueue jobs;
    std::vector<std::string> lines;  // written by the test thread only: completions run through jobs
};

// Channel and machine are passed as finished JSON literals with their quotes, so that a test can
// spell out the escapes it expects.
std::string ProductText(int typeId, const std::string& channel = "\"web\"",
                        const std::string& machine = "\"0123456789abcdef\"") {
    return "{\n   \"AppId\" : 16,\n   \"ChannelCode\" : " + channel + ",\n   \"MachineCode\" : " + machine +
           ",\n   \"Os\" : \"Linux-12\",\n   \"OsBit\" : 0,\n   \"TypeId\" : " + std::to_string(typeId) +
           ",\n   \"Version\" : \"1.0.0\"\n}\n";
}

std::string UnreachableHost() { return "127.0.0.1:" + std::to_string(ormilo::test::RefusedPort()); }

TEST_F(UserActionAnalysisTest, InstallReportIsTheExactStyledTextEncipheredAndPosted) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    EXPECT_TRUE(reporter.ProductActionAsynch(UserActionInstall, true));
    EXPECT_EQ(NextReportText(server, "/action.ashx"), ProductText(1));
    EXPECT_EQ(reporter.requestEvents, std::vector<int32_t>{1});
    EXPECT_EQ(reporter.ActionType(), 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserActionAnalysisTest, ActiveReportSendsTypeId3) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    EXPECT_TRUE(reporter.ProductActionAsynch(UserActionActive, true));
    EXPECT_EQ(NextReportText(server, "/action.ashx"), ProductText(3));
    EXPECT_EQ(reporter.ActionType(), 3);
}

TEST_F(UserActionAnalysisTest, OnlyTheNumberAtTheStartOfTheReplyDecides) {
    // The rows and the server's replies are in the same order, so each request meets the reply of
    // its own row. Acceptance needs a leading number above zero: "12abc" gives 12 and passes,
    // "abc" gives 0 and fails. The 500 row passes because the HTTP status plays no part. "1\xff"
    // fails because it is not UTF-8, which also turns the logged text into (null).
    const struct {
        ormilo::test::ServerReply reply;
        bool accepted;
        std::string line;
    } cases[] = {
        {{200, "1"}, true, ""},
        {{200, "12abc"}, true, ""},
        {{200, " 7"}, true, ""},
        {{200, "0"}, false, "【日志】[ProductAction]ProductAction - Error:0"},
        {{200, "-3"}, false, "【日志】[ProductAction]ProductAction - Error:-3"},
        {{200, "abc"}, false, "【日志】[ProductAction]ProductAction - Error:abc"},
        {{200, ""}, false, "【日志】[ProductAction]ProductAction - Error:"},
        {{200, "1\xff"}, false, "【日志】[ProductAction]ProductAction - Error:(null)"},
        {{500, "1"}, true, ""},
    };
    std::vector<ormilo::test::ServerReply> replies;
    for (const auto& c : cases) replies.push_back(c.reply);
    LoopbackServer server(replies);
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    for (const auto& c : cases) {
        lines.clear();
        reporter.requestEvents.clear();
        EXPECT_EQ(reporter.ProductActionAsynch(UserActionInstall, true), c.accepted) << c.reply.body;
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_EQ(reporter.requestEvents.size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(UserActionAnalysisTest, UnreachableServerAndEmptyHostAreFailedTransfers) {
    // An empty host ends like a refused connection: there is no reply to quote, hence the fixed
    // word unknownError in the log line.
    for (const std::string& host : {UnreachableHost(), std::string()}) {
        Configure(host);
        lines.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(reporter.ProductActionAsynch(UserActionInstall, true));
        // The bound catches a send that sits out a long timeout instead of failing promptly.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(lines, std::vector<std::string>{"【日志】[ProductAction]ProductAction - unknownError"});
        EXPECT_TRUE(reporter.requestEvents.empty());
    }
}

TEST_F(UserActionAnalysisTest, WithoutAKeyTheReportGoesOutEmpty) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    // A second reporter is needed because Configure has already given the fixture's one a key. The
    // request still goes out without a key and is accepted, but with no body.
    RecordingReporter keyless;
    keyless.SetDomainName(server.HostAndPort());
    keyless.SetLogger([this](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(keyless.ProductActionAsynch(UserActionInstall, true));
    const std::optional<RecordedRequest> request = server.NextRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, "");
    EXPECT_EQ(request->HeaderValues("Content-Length"), std::vector<std::string>{"0"});
}

TEST_F(UserActionAnalysisTest, EncryEncodeSizesAndOpenSslAgreement) {
    Configure("");
    // The sizes match padding to the next 16-byte block followed by base64. A length that is
    // already a multiple of 16 gains a whole block, so 160 pads to 176 bytes and 4 * ceil(176 / 3)
    // is 236. 175 also pads to 176, while 176 pads to 192 and gives 256. Empty text becomes one
    // block, which takes 24 characters.
    const std::pair<size_t, size_t> sizes[] = {{0, 24}, {160, 236}, {161, 236}, {175, 236}, {176, 256}};
    for (const auto& [textLength, codedLength] : sizes) {
        const std::string text(textLength, 'r');
        const std::string coded = reporter.EncryEncode(text);
        EXPECT_EQ(coded.size(), codedLength) << textLength;
        EXPECT_EQ(ormilo::test::DecipherReportBody(coded, kKey), text);
    }
}

TEST_F(UserActionAnalysisTest, SettingsAreWrittenWithTheirEscapesAndEndAtNul) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    reporter.SetChannelCode("a\"b\\c\td\x01 caf\xc3\xa9 \xe4\xb8\xad");
    // The explicit length 7 keeps the NUL inside the std::string; the report then holds just the
    // three characters before it.
    reporter.SetMachineCode(std::string("abc\0def", 7));
    EXPECT_TRUE(reporter.ProductActionAsynch(UserActionInstall, true));
    EXPECT_EQ(NextReportText(server, "/action.ashx"),
              ProductText(1, "\"a\\\"b\\\\c\\td\\u0001 caf\xc3\xa9 \xe4\xb8\xad\"", "\"abc\""));
}

TEST_F(UserActionAnalysisTest, BackgroundSendsReturnAtOnceAndHandTheirCompletionToTheQueue) {
    LoopbackServer server({{200, "0"}, {200, "1"}});
    ASSERT_TRUE(server.Running());
    ormilo::test::SilentListener silent;  // its reply never comes: only the time-out ends the transfer
    ASSERT_TRUE(silent.Running());
    const struct {
        std::string host;
        std::string line;
    } cases[] = {
        {UnreachableHost(), "【日志】[ProductAction]ProductAction - unknownError"},
        {"", "【日志】[ProductAction]ProductAction - unknownError"},
        {server.HostAndPort(), "【日志】[ProductAction] ProductAction - Error:0"},
        {server.HostAndPort(), ""},
        {silent.HostAndPort(), "【日志】[ProductAction]ProductAction - unknownError"},
    };
    for (const auto& c : cases) {
        Configure(c.host);
        lines.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(reporter.ProductActionAsynch(UserActionActive, false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kReplyTimeout / 5) << c.host;
        ASSERT_TRUE(jobs.RunNext()) << c.host;
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(reporter.requestEvents.empty());
}

TEST_F(UserActionAnalysisTest, EventReportSendsTheQueueInOrderAndEmptiesItWhateverTheReply) {
    LoopbackServer server({{200, "0"}});
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    EXPECT_FALSE(reporter.EventAction(true));  // nothing queued: nothing sent, nothing logged
    EXPECT_TRUE(lines.empty());
    // The empty call leaves the action type at its initial 0. Had it sent a request, that one
    // would be read first below and would not match the text with both logs.
    EXPECT_EQ(reporter.ActionType(), 0);

    // The third argument, false, does not drop the value: "kept" still appears in the report.
    reporter.AddLogUTimesBHasValueLpValue("a", 1, false, "kept");
    reporter.AddLogUTimesBHasValueLpValue("b", 2, true, "v");
    ASSERT_EQ(reporter.Logs().size(), 2u);
    EXPECT_FALSE(reporter.EventAction(true));
    // The queue is emptied although the reply "0" made the call fail, so a refused batch is not
    // kept for another attempt.
    EXPECT_TRUE(reporter.Logs().empty());
    EXPECT_EQ(reporter.ActionType(), 5);
    EXPECT_EQ(lines, std::vector<std::string>{"【日志】[EventAction]ProductAction - Error:0"});
    EXPECT_EQ(NextReportText(server, "/event.ashx"),
              "{\n   \"AppId\" : 16,\n   \"Logs\" : [\n"
              "      {\n         \"Code\" : \"a\",\n         \"Mode\" : 1,\n         \"Times\" : 1,\n"
              "         \"Value\" : \"kept\"\n      },\n"
              "      {\n         \"Code\" : \"b\",\n         \"Mode\" : 2,\n         \"Times\" : 2,\n"
              "         \"Value\" : \"v\"\n      }\n   ],\n"
              "   \"MachineCode\" : \"0123456789abcdef\",\n   \"OsBit\" : 0,\n   \"Username\" : \"\",\n"
              "   \"Version\" : \"1.0.0\"\n}\n");
}

TEST_F(UserActionAnalysisTest, ErrorReport) {
    LoopbackServer server({{200, "1"}, {200, "-1"}});
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    EXPECT_TRUE(reporter.ErrorActionAsynch("disk full", true));
    EXPECT_EQ(reporter.ActionType(), 6);
    EXPECT_EQ(reporter.requestEvents, std::vector<int32_t>{6});
    EXPECT_EQ(NextReportText(server, "/error.ashx"),
              "{\n   \"AppId\" : 16,\n   \"Content\" : \"disk full\",\n   \"Os\" : \"Linux-12\",\n"
              "   \"OsBit\" : 0,\n   \"Version\" : \"1.0.0\"\n}\n");

    // The second reply, "-1", refuses this report, yet the call returns true because it does not
    // wait. The refusal shows in the log after the job has run.
    EXPECT_TRUE(reporter.ErrorActionAsynch("again", false));
    ASSERT_TRUE(jobs.RunNext());
    EXPECT_EQ(lines, std::vector<std::string>{"【日志】[ErrorAction]ProductAction - Error:-1"});
}

TEST_F(UserActionAnalysisTest, FeedbackLeavesOutAbsentTextsAndAlwaysWaits) {
    LoopbackServer server({{200, "1"}, {200, "1"}, {200, "x"}});
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    // An absent contact leaves the member out of the report, whereas the empty string further down
    // writes it as "".
    EXPECT_TRUE(reporter.FeedbackLpContack("slow", std::nullopt));
    EXPECT_EQ(NextReportText(server, "/suggest.ashx"),
              "{\n   \"AppId\" : 16,\n   \"Content\" : \"slow\",\n   \"Version\" : \"1.0.0\"\n}\n");
    EXPECT_TRUE(reporter.FeedbackLpContack("slow", ""));
    EXPECT_EQ(NextReportText(server, "/suggest.ashx"),
              "{\n   \"AppId\" : 16,\n   \"Contact\" : \"\",\n   \"Content\" : \"slow\",\n"
              "   \"Version\" : \"1.0.0\"\n}\n");
    // The reply "x" has no leading number and counts as 0, hence false. A result that depends on
    // the reply shows that the call waited for it.
    EXPECT_FALSE(reporter.FeedbackLpContack(std::nullopt, std::nullopt));
    EXPECT_EQ(NextReportText(server, "/suggest.ashx"),
              "{\n   \"AppId\" : 16,\n   \"Version\" : \"1.0.0\"\n}\n");
    EXPECT_EQ(reporter.ActionType(), 8);
    EXPECT_EQ(lines, std::vector<std::string>{"【日志】[Feedback]ProductAction - Error:x"});
}

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormilo-usage-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so pattern has to be
        // writable and holds the real folder name afterwards.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Creates missing parent folders and replaces earlier contents. The temporary stream is closed at
// the end of its statement, so the bytes are written out before the caller goes on to read the
// file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(UserActionAnalysisTest, UploadLogActionSendsTheLogFileAsABackgroundErrorReport) {
    LoopbackServer server;
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    TemporaryFolder data;
    // Set before the first call, so that the log is looked up under the temporary folder and not
    // in the user's own data folder.
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.Path().c_str(), 1), 0);
    const std::filesystem::path log = data.Path() / "Daxeni-Mac" / "Tolmek.log";

    EXPECT_FALSE(reporter.UploadLogAction());  // missing
    WriteFile(log, "");
    EXPECT_FALSE(reporter.UploadLogAction());  // empty

    const std::string errorText =
        "{\n   \"AppId\" : 16,\n   \"Content\" : %,\n   \"Os\" : \"Linux-12\",\n"
        "   \"OsBit\" : 0,\n   \"Version\" : \"1.0.0\"\n}\n";
    // A log that is not valid UTF-8 is still reported, with an empty string as its Content.
    const std::pair<std::string, std::string> contents[] = {{"line one\n", "\"line one\\n\""},
                                                            {"bad \xff", "\"\""}};
    for (const auto& [bytes, written] : contents) {
        WriteFile(log, bytes);
        EXPECT_TRUE(reporter.UploadLogAction());
        std::string expected = errorText;
        expected.replace(expected.find('%'), 1, written);
        EXPECT_EQ(NextReportText(server, "/error.ashx"), expected);
        // Each round takes its own completion off the queue, so none is left over for the next
        // one.
        ASSERT_TRUE(jobs.RunNext());
    }
    unsetenv("XDG_DATA_HOME");
}

// Delimiter lines put two more hyphens in front of this value, and the closing one adds two behind
// it. The Content-Type header carries it without them.
const std::string kBoundary = "-UNRPV-HE4C619Q0AFF822jD9B2769M65Z5V978-";

std::string UploadBody(const std::string& fileBytes) {
    return "\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"File\"; filename=\"97935pewjuf.onm\"\r\n"
           "Content-Type:text/plain \r\nContent-Transfer-Encoding: binary\r\n\r\n" +
           fileBytes + "\r\n--" + kBoundary + "--\r\n";
}

TEST_F(UserActionAnalysisTest, UploadRequestIsOneMultipartPartWithTheFileBytes) {
    TemporaryFolder folder;
    // The NUL in the middle shows that the file is copied by length and not as a C string.
    WriteFile(folder.Path() / "three", std::string("a\0z", 3));
    const HttpRequest request = UserActionAnalysis::requestWithURlAndFileNameAndLocalFilePathBoundary(
        "http://h/errorfile.ashx", "97935pewjuf.onm", (folder.Path() / "three").string(), kBoundary);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://h/errorfile.ashx");
    EXPECT_EQ(request.body, UploadBody(std::string("a\0z", 3)));
    EXPECT_EQ(request.totalTimeout, std::chrono::milliseconds(15s));
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "Content-Type");
    EXPECT_EQ(request.headers[0].second, "multipart/form-data; boundary=" + kBoundary);
}

TEST_F(UserActionAnalysisTest, DumpFileActionUploadsInTheBackgroundWithEscapedQueryValues) {
    LoopbackServer server({{200, "{\"ok\":1}"}});
    ASSERT_TRUE(server.Running());
    Configure(server.HostAndPort());
    // Unescaped, the & and = in this version would add a second aid parameter to the query.
    reporter.SetVersion("1.0 beta&aid=9");
    TemporaryFolder folder;
    WriteFile(folder.Path() / "dump.txt", "xyz");
    EXPECT_TRUE(reporter.DumpFileAction((folder.Path() / "dump.txt").string()));
    std::optional<RecordedRequest> request = server.NextRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/errorfile.ashx?aid=16&v=1.0%20beta%26aid%3D9&os=Linux-12&b=64");
    EXPECT_EQ(request->body, UploadBody("xyz"));
    EXPECT_EQ(request->HeaderValues("Content-Type"),
              std::vector<std::string>{"multipart/form-data; boundary=" + kBoundary});
    EXPECT_EQ(request->HeaderValues("Content-Length"),
              std::vector<std::string>{std::to_string(request->body.size())});

    // A missing file does not stop the upload: the call still returns true and the part arrives
    // with no bytes in it.
    EXPECT_TRUE(reporter.DumpFileAction((folder.Path() / "missing").string()));
    request = server.NextRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, UploadBody(""));
    EXPECT_TRUE(lines.empty());
}

TEST(UserActionAnalysisInstance, IsOneObjectForTheProcess) {
    EXPECT_EQ(&UserActionAnalysis::shareInstance(), &UserActionAnalysis::shareInstance());
}

}  // namespace
