// The event, error, feedback and log-file reports and the file upload of the usage reporter.
#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <memory>

#include "base/MappedFile.h"
#include "usage/UrlEscaping.h"
#include "usage/UserActionAnalysis.h"
#include "usage/Utf8.h"

namespace {

constexpr char kUploadFileName[] = "97935pewjuf.onm";
// Multipart rules demand that this text not occur in the file's bytes. Its 40 characters are
// within the 70 that RFC 2046 allows, and letters, digits and dashes need no quotes in the header.
constexpr char kUploadBoundary[] = "-UNRPV-HE4C619Q0AFF822jD9B2769M65Z5V978-";
constexpr std::chrono::seconds kUploadTimeout{15};

// The user's data folder (in place of Application Support): $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::string> DataFolder() {
    // Only absolute paths count: with XDG_DATA_HOME set to "data" and HOME to "/home/user", the
    // result is "/home/user/.local/share".
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return std::nullopt;
}

// A regular file's bytes as text; empty when it cannot be read.
std::string FileText(const std::string& path) {
    // The bytes are copied out, so the text does not depend on file, which is destroyed on return.
    const MappedFile file(path.c_str());
    return std::string(file.Bytes().begin(), file.Bytes().end());
}

// The upload's reply is read as JSON and discarded: nothing depends on it.
void ReadUploadReply(const std::optional<HttpReply>& reply) {
    if (!reply) return;
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value ignored;
    reader->parse(reply->body.data(), reply->body.data() + reply->body.size(), &ignored, nullptr);
}

}  // namespace

void UserActionAnalysis::AddLogUTimesBHasValueLpValue(const std::string& code, uint32_t times, bool hasValue,
                                                      const std::string& value) {
    // The order differs from this method's parameters: value goes before times.
    m_UALogs.emplace_back(code, value, times,
                          hasValue ? CUserActionLog::kModeWithValue : CUserActionLog::kModeWithoutValue);
}

bool UserActionAnalysis::EventAction(bool waitForReply) {
    if (m_UALogs.empty()) return false;
    Json::Value logs(Json::arrayValue);
    for (const CUserActionLog& log : m_UALogs) {
        Json::Value entry;
        AddText(entry, "Code", log.m_strCode);
        AddText(entry, "Value", log.m_strValue);
        entry["Times"] = Json::UInt(log.m_uTimes);
        entry["Mode"] = Json::UInt(log.m_uMode);
        logs.append(entry);
    }
    Json::Value document;
    document["AppId"] = m_uAppId;
    document["OsBit"] = m_uOSBit;
    AddText(document, "Version", m_strVersion);
    AddText(document, "Username", m_strUserName);
    AddText(document, "MachineCode", m_strMachineCode);
    document["Logs"] = logs;
    // The events are already copied into document, and a failed send does not put them back.
    // Clearing has to come before SendReport, which may call RequestEvent: events queued by an
    // override there stay for the next report.
    ClearLogs();
    m_ActionType = UserActionEvent;
    return SendReport(document, "event.ashx", {"EventAction", false}, waitForReply);
}

bool UserActionAnalysis::ErrorActionAsynch(const std::string& text, bool waitForReply) {
    // The order of the assignments does not matter, as Json::Value keeps its members sorted by
    // key.
    Json::Value document;
    document["AppId"] = m_uAppId;
    AddText(document, "Version", m_strVersion);
    AddText(document, "Os", m_strOS);
    document["OsBit"] = m_uOSBit;
    AddText(document, "Content", text);
    m_ActionType = UserActionError;
    return SendReport(document, "error.ashx", {"ErrorAction", false}, waitForReply);
}

bool UserActionAnalysis::UploadLogAction() {
    const std::optional<std::string> folder = DataFolder();
    if (!folder) return false;
    const std::string text = FileText(*folder + "/Daxeni-Mac/Tolmek.log");
    if (text.empty()) return false;
    // A log that is not valid UTF-8 is still reported, with an empty "Content". The result is
    // ignored because a background send returns true in any case.
    ErrorActionAsynch(IsValidUtf8(text) ? text : std::string(), false);
    return true;
}

bool UserActionAnalysis::FeedbackLpContack(const std::optional<std::string>& feedback,
                                           const std::optional<std::string>& contact) {
    Json::Value document;
    document["AppId"] = m_uAppId;
    AddText(document, "Version", m_strVersion);
    // A text that is present but empty still gives its member, with the value "".
    if (feedback) AddText(document, "Content", *feedback);
    if (contact) AddText(document, "Contact", *contact);
    m_ActionType = UserActionFeedback;
    return SendReport(document, "suggest.ashx", {"Feedback", false}, true);
}

bool UserActionAnalysis::DumpFileAction(const std::string& path) {
    if (m_strDomainName.empty()) return true;
    // The query is added after EscapeUrl, which would keep a "&" inside a value and escape the "%"
    // of escaped ones again. A version "1.0 b&c" gives "v=1.0%20b%26c".
    const std::string url = EscapeUrl("http://" + m_strDomainName + "/errorfile.ashx") +
                            "?aid=" + std::to_string(m_uAppId) + "&v=" + EscapeQueryValue(m_strVersion) +
                            "&os=" + EscapeQueryValue(m_strOS) + "&b=64";
    // The request is built first, so the file is read in full on the calling thread and may change
    // once this method returns. The reply goes straight to ReadUploadReply, not through
    // completionQueue_.
    http_.SendAsync(
        requestWithURlAndFileNameAndLocalFilePathBoundary(url, kUploadFileName, path, kUploadBoundary),
        ReadUploadReply);
    return true;
}

// Nothing is escaped here: url has to arrive ready for use, as DumpFileAction builds it.
HttpRequest UserActionAnalysis::requestWithURlAndFileNameAndLocalFilePathBoundary(
    const std::string& url, const std::string& fileName, const std::string& localPath,
    const std::string& boundary) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    // Takes the place of the client's own total time-out for this request alone.
    request.totalTimeout = kUploadTimeout;
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    // Each delimiter is a line break, two dashes and the boundary; two more dashes mark the last.
    // The empty line ends the part's headers, and the line break after the file's bytes belongs to
    // the closing delimiter, not to the file.
    request.body = "\r\n--" + boundary + "\r\n" +
                   "Content-Disposition: form-data; name=\"File\"; filename=\"" + fileName + "\"\r\n" +
                   "Content-Type:text/plain \r\n" + "Content-Transfer-Encoding: binary\r\n\r\n" +
                   FileText(localPath) + "\r\n--" + boundary + "--\r\n";
    return request;
}
