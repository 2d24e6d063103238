// Starts loopback_server.py on a free 127.0.0.1 port and reads back the requests it recorded.
#pragma once

#include <arpa/inet.h>
#include <json/reader.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The environment handed to posix_spawnp, so that the server process inherits the test's own.
extern char** environ;

namespace ormilo::test {

// Headers are a list of pairs, not a map, so their order and repeated names survive for
// HeaderValues to find.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Every value of the header name (case-insensitive).
    std::vector<std::string> HeaderValues(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& [key, value] : headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0) values.push_back(value);
        return values;
    }
};

// A reply of the server: HTTP status and body bytes.
struct ServerReply {
    int status;
    std::string body;
};

// Owns the server process and one pipe in each direction. Closing toServer_ asks the process to
// stop; fromServer_ delivers lines, first the port number and then a JSON record per request.
// Check Running() after construction, because a failed start leaves the port at 0 instead of
// throwing.
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::vector<ServerReply>& replies = {{200, "1"}}) {
        int toServer[2];
        int fromServer[2];
        if (pipe(toServer) != 0 || pipe(fromServer) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
        // The child must not keep the write end of its own input pipe, or it would not see end of
        // file when the destructor closes toServer_.
        posix_spawn_file_actions_addclose(&actions, toServer[1]);
        posix_spawn_file_actions_addclose(&actions, fromServer[0]);
        std::vector<std::string> arguments = {"python3", ORMILO_TEST_COMMON_DIR "/loopback_server.py",
                                              "--lifetime", "60"};
        for (const ServerReply& reply : replies) {
            arguments.push_back("--reply");
            // The body travels as hex because an argument cannot carry a zero byte: status 200
            // with body "1" becomes "200:31".
            arguments.push_back(std::to_string(reply.status) + ":" + Hex(reply.body));
        }
        std::vector<char*> argv;
        // The pointers refer into arguments, so the list must be complete before this loop; a
        // later push_back could move the strings.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const bool spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops the child's ends. With its copy of fromServer[1] closed, read reports
        // end of file once the child has gone, instead of waiting for the timeout.
        close(toServer[0]);
        close(fromServer[1]);
        toServer_ = toServer[1];
        fromServer_ = fromServer[0];
        if (!spawned) {
            // The value of the pid is unspecified after a failed spawn; -1 keeps the destructor
            // from waiting for or killing an unrelated process.
            pid_ = -1;
            return;
        }
        if (const std::optional<std::string> line = ReadLine(std::chrono::seconds(20)))
            port_ = std::stoi(*line);
    }

    ~LoopbackServer() {
        if (toServer_ >= 0) close(toServer_);  // the server stops when its input closes
        if (pid_ > 0) {
            // Polls for about a second (50 times 20 ms). waitpid gives 0 while the child runs;
            // once it has been reaped, the call after the loop gives -1, so the kill is skipped.
            for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                // Reaps the killed child so that no zombie stays behind.
                waitpid(pid_, nullptr, 0);
            }
        }
        if (fromServer_ >= 0) close(fromServer_);
    }

    // A copy would close the same descriptors and wait for the same process a second time.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

    // The next request the server received, waiting up to timeout for it.
    std::optional<RecordedRequest> NextRequest(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        // The line is consumed even if it does not parse as JSON, so the next call goes on with
        // the following record. An empty result can mean timeout, a closed pipe or a malformed
        // line.
        const std::optional<std::string> line = ReadLine(timeout);
        if (!line) return std::nullopt;
        Json::Value record;
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(line->data(), line->data() + line->size(), &record, nullptr)) return std::nullopt;
        RecordedRequest request;
        request.method = record["method"].asString();
        request.path = record["path"].asString();
        for (const Json::Value& header : record["headers"])
            request.headers.emplace_back(header[0].asString(), header[1].asString());
        // Undoes the hex coding that lets a record carry arbitrary body bytes on one text line.
        request.body = Unhex(record["body"].asString());
        return request;
    }

  private:
    static std::string Hex(const std::string& bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        // The unsigned type keeps the shift non-negative for bytes from 0x80 up; 0xE9 gives "e9".
        for (const unsigned char byte : bytes) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0x0F];
        }
        return hex;
    }

    static std::string Unhex(const std::string& hex) {
        std::string bytes;
        // Takes two digits at a time, "4a" giving 'J'; a single digit left at the end is ignored.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }

    // Looks in buffer_ before it polls, so lines that arrived together are handed out by
    // successive calls without waiting. The deadline is fixed at the start, so a line arriving in
    // pieces does not extend the wait.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                // What follows the newline stays for the next call.
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (fromServer_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd ready{fromServer_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t count = read(fromServer_, chunk, sizeof chunk);
            // 0 means the server closed its output, and a negative count is a read error; both end
            // the wait.
            if (count <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(count));
        }
    }

    pid_t pid_ = -1;
    int toServer_ = -1;
    int fromServer_ = -1;
    int port_ = 0;
    std::string buffer_;
};

// A 127.0.0.1 port on which nothing listens, so that connecting is refused at once.
inline int RefusedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets the kernel choose a free one, which getsockname reads back. The socket is closed
    // without listen, so the number remains but no listener does.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// A 127.0.0.1 port that accepts connections (in the kernel) and never answers: a black-holed server.
class SilentListener {
  public:
    // Nothing calls accept: the kernel completes handshakes into the backlog, so a client connects
    // and then waits for a reply. On failure port_ stays 0 and Running() is false.
    SilentListener() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(socket_, 8) != 0)
            return;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (socket_ >= 0) close(socket_);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool Running() const { return port_ > 0; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int socket_;
    int port_ = 0;
};

}  // namespace ormilo::test
