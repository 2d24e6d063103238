// The usage reporter: holds the report settings and sends the install, active, event, error and feedback
// reports (styled JSON, AES-128-ECB with PKCS#7 under the report key, Base64, HTTP POST) and the file upload.
#pragma once

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "usage/CUserActionLog.h"
#include "usage/HttpClient.h"

namespace Json {
class Value;
}

// Kinds of report (the "TypeId" of the product report for the first two).
enum UserActionType : int32_t {
    UserActionInstall = 1,
    UserActionActive = 3,
    UserActionEvent = 5,
    UserActionError = 6,
    UserActionFeedback = 8,
};

class UserActionAnalysis {
  public:
    using Bytes16 = std::array<unsigned char, 16>;
    using Job = std::function<void()>;
    // Runs a background send's completion where the owner wants it (the application: its main thread).
    using CompletionQueue = std::function<void(Job)>;
    using Logger = std::function<void(const std::string&)>;

    // The process-wide reporter, made on the first call.
    static UserActionAnalysis& shareInstance();

    // Empty settings, no key (reports then go out with an empty body), a zero IV, completions on the
    // transfer's own thread, log lines through LogLine.
    explicit UserActionAnalysis(HttpClient http = HttpClient());
    virtual ~UserActionAnalysis() = default;
    UserActionAnalysis(const UserActionAnalysis&) = delete;
    UserActionAnalysis& operator=(const UserActionAnalysis&) = delete;

    // Report settings. An empty host means reporting is not configured: nothing goes to the network.
    void SetDomainName(std::string host) { m_strDomainName = std::move(host); }
    void SetAppId(int32_t appId) { m_uAppId = appId; }
    void SetChannelCode(std::string code) { m_strChannelCode = std::move(code); }
    void SetVersion(std::string version) { m_strVersion = std::move(version); }
    void SetMachineCode(std::string code) { m_strMachineCode = std::move(code); }
    void SetOS(std::string os) { m_strOS = std::move(os); }
    void SetOSBit(int32_t bits) { m_uOSBit = bits; }
    void SetUserName(std::string name) { m_strUserName = std::move(name); }

    // Configuration shared with the usage server; never logged.
    void SetReportKey(const Bytes16& key) { reportKey_ = key; }
    void SetCipherIv(const Bytes16& iv) { cipherIv_ = iv; }
    void SetCompletionQueue(CompletionQueue queue) { completionQueue_ = std::move(queue); }
    void SetLogger(Logger logger) { logger_ = std::move(logger); }
    // Reports under way or to come fail once the flag is set (HttpClient::SetAbortFlag).
    void SetAbortFlag(std::shared_ptr<const std::atomic<bool>> flag) { http_.SetAbortFlag(std::move(flag)); }

    // Sends the product report of the given type. waitForReply true: returns whether the server accepted it;
    // false: sends in the background and returns true at once.
    bool ProductActionAsynch(int32_t type, bool waitForReply);

    // The Base64 text of the report text enciphered under the report key; empty when enciphering fails.
    std::string EncryEncode(const std::string& text) const;

    // Called after a report that was sent with waitForReply and accepted; does nothing here.
    virtual void RequestEvent(int32_t kind);

    // Queues one event: mode 2 when hasValue, else 1; the value is kept either way.
    void AddLogUTimesBHasValueLpValue(const std::string& code, uint32_t times, bool hasValue,
                                      const std::string& value);
    void ClearLogs() { m_UALogs.clear(); }
    // Sends the queued events (emptying the queue first); false at once when none is queued.
    bool EventAction(bool waitForReply);
    bool ErrorActionAsynch(const std::string& text, bool waitForReply);
    // Sends the log file "Daxeni-Mac/Tolmek.log" in the data folder as a background error report; false when
    // there is no data folder or the file is missing, unreadable or empty.
    bool UploadLogAction();
    // Sends the feedback report and waits for the reply; absent texts leave their members out.
    bool FeedbackLpContack(const std::optional<std::string>& feedback,
                           const std::optional<std::string>& contact);
    // Uploads the file at path in the background as multipart form data; always true.
    bool DumpFileAction(const std::string& path);
    // The upload request: one part "File" with the file's bytes (none when unreadable).
    static HttpRequest requestWithURlAndFileNameAndLocalFilePathBoundary(const std::string& url,
                                                                         const std::string& fileName,
                                                                         const std::string& localPath,
                                                                         const std::string& boundary);

    int32_t ActionType() const { return m_ActionType; }
    const std::vector<CUserActionLog>& Logs() const { return m_UALogs; }

  private:
    // The name in a report's log lines, and whether its background rejection line has a blank after it.
    struct ReportLabel {
        std::string_view name;
        bool blankInBackgroundRejection;
    };

    // Adds the text member key with the setting's bytes up to its first NUL.
    static void AddText(Json::Value& document, const char* key, const std::string& text);
    bool SendReport(const Json::Value& document, std::string_view path, const ReportLabel& label,
                    bool waitForReply);
    bool Send(const std::string& encoded, std::string_view path, const ReportLabel& label, bool waitForReply);
    void Log(const std::string& line) const { logger_(line); }

    std::string m_strDomainName;
    int32_t m_uAppId = 0;
    int32_t m_ActionType = 0;
    int32_t m_uOSBit = 0;
    std::string m_strChannelCode;
    std::string m_strVersion;
    std::string m_strMachineCode;
    std::string m_strOS;
    std::string m_strUserName;
    std::vector<CUserActionLog> m_UALogs;

    std::optional<Bytes16> reportKey_;
    Bytes16 cipherIv_{};
    HttpClient http_;
    CompletionQueue completionQueue_;
    Logger logger_;
};
