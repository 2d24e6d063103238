/*
 * Turns a report document into an enciphered request and judges the server's answer. The document
 * becomes styled text, is enciphered and Base64-encoded, and is posted to a path below the
 * configured host. A caller that waits gets the verdict as the return value; otherwise a
 * completion works it out on the thread it is called on and passes just the logging to the
 * completion queue. The action type has to be stored before sending, because an accepted report
 * that was waited for hands it to RequestEvent.
 */
#include "usage/UserActionAnalysis.h"

#include <json/value.h>

#include <limits>

#include "usage/Base64.h"
#include "usage/BufferCipher.h"
#include "usage/LogLine.h"
#include "usage/ReportText.h"
#include "usage/ServerReply.h"
#include "usage/UrlEscaping.h"

namespace {

// The log line of a reply that does not accept the report, or nothing when it does. No reply at all (the
// transfer failed) gives unknownLine; otherwise only the number at the start of the body decides, whatever
// the HTTP status.
std::optional<std::string> RejectionLine(const std::optional<HttpReply>& reply,
                                         const std::string& unknownLine, const std::string& rejectedLine) {
    if (!reply) return unknownLine;
    const std::optional<std::string> text = ReplyText(reply->body);
    // The number has to be at least 1: "1" and " +12 ok" are accepted, while "0", "-3" and "ok"
    // (read as 0) are not. A body that is not valid UTF-8 is rejected too, and logged as "(null)".
    if (text && LeadingInteger(*text) >= 1) return std::nullopt;
    return rejectedLine + text.value_or("(null)");
}

}  // namespace

UserActionAnalysis& UserActionAnalysis::shareInstance() {
    static UserActionAnalysis reporter;
    return reporter;
}

UserActionAnalysis::UserActionAnalysis(HttpClient http)
    : http_(http),
      completionQueue_([](Job job) { job(); }),
      logger_([](const std::string& line) { LogLine(line); }) {}

void UserActionAnalysis::AddText(Json::Value& document, const char* key, const std::string& text) {
    document[key] = Json::Value(text.c_str());
}

bool UserActionAnalysis::ProductActionAsynch(int32_t type, bool waitForReply) {
    m_ActionType = type;
    Json::Value document;
    document["AppId"] = m_uAppId;
    document["OsBit"] = m_uOSBit;
    document["TypeId"] = type;
    AddText(document, "ChannelCode", m_strChannelCode);
    AddText(document, "Version", m_strVersion);
    AddText(document, "MachineCode", m_strMachineCode);
    AddText(document, "Os", m_strOS);
    return SendReport(document, "action.ashx", {"ProductAction", true}, waitForReply);
}

std::string UserActionAnalysis::EncryEncode(const std::string& text) const {
    // EncryptBuffer takes a 32-bit length, so a longer text is refused here rather than cut by the
    // cast.
    if (text.size() > std::numeric_limits<uint32_t>::max()) return {};
    CipherBuffer cipher;
    int32_t cipherLength = 0;
    if (EncryptBuffer(reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()),
                      cipher, cipherLength, reportKey_ ? reportKey_->data() : nullptr, cipherIv_.data()) != 0)
        return {};
    return Base64Encode(cipher.get(), static_cast<uint32_t>(cipherLength));
}

void UserActionAnalysis::RequestEvent(int32_t) {}

bool UserActionAnalysis::SendReport(const Json::Value& document, std::string_view path,
                                    const ReportLabel& label, bool waitForReply) {
    return Send(EncryEncode(StyledReportText(document)), path, label, waitForReply);
}

bool UserActionAnalysis::Send(const std::string& encoded, std::string_view path, const ReportLabel& label,
                              bool waitForReply) {
    const std::string prefix = "【日志】[" + std::string(label.name) + "]";
    const std::string unknownLine = prefix + "ProductAction - unknownError";
    // With the label "ProductAction" and the reply "0", a background line ends in "[ProductAction]
    // ProductAction - Error:0"; a waited one has no blank after the bracket.
    const bool blank = !waitForReply && label.blankInBackgroundRejection;
    const std::string rejectedLine = prefix + (blank ? " " : "") + "ProductAction - Error:";

    HttpRequest request;
    request.method = "POST";
    request.url = EscapeUrl("http://" + m_strDomainName + "/" + std::string(path));
    request.headers = {{"Content-Length", std::to_string(encoded.size())}};
    request.body = encoded;
    const bool configured = !m_strDomainName.empty();

    if (waitForReply) {
        const std::optional<HttpReply> reply = configured ? http_.Send(request) : std::nullopt;
        if (const std::optional<std::string> line = RejectionLine(reply, unknownLine, rejectedLine)) {
            Log(*line);
            return false;
        }
        RequestEvent(m_ActionType);
        return true;
    }

    // Captures copies instead of this, so that a send under way does not depend on the reporter's
    // lifetime or on later calls of its setters.
    HttpClient::Completion completion = [queue = completionQueue_, logger = logger_, unknownLine,
                                         rejectedLine](std::optional<HttpReply> reply) {
        queue([logger, line = RejectionLine(reply, unknownLine, rejectedLine)] {
            if (line) logger(*line);
        });
    };
    if (configured)
        http_.SendAsync(std::move(request), std::move(completion));
    else
        completion(std::nullopt);
    // Says only that the report was handed over; a failure shows up in the log alone.
    return true;
}
