/*
 * Decides whether an update reply offers a newer version. NewerVersionIn passes the body to
 * ParseUpdateDocument, which decodes it, parses it as JSON and checks the member types before
 * reading a value; the version found is then compared with the bundle's. A step that fails ends in
 * an empty optional, so callers cannot tell a broken reply from one that is not newer.
 */
#include "window/UpdateReply.h"

#include <json/reader.h>

#include <cstring>
#include <exception>
#include <memory>

#include "usage/ServerReply.h"
#include "window/VersionComparison.h"

namespace {

std::optional<Json::Value> ParseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;  // trailing bytes after the value make the reply unreadable
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return std::nullopt;
    } catch (const std::exception&) {  // nesting beyond the reader's depth limit
        return std::nullopt;
    }
    return root;
}

// Null when the member is absent. The caller must have made sure that the value is an object.
const Json::Value* Member(const Json::Value& object, const char* name) {
    return object.find(name, name + std::strlen(name));
}

bool AbsentOrString(const Json::Value& object, const char* name) {
    const Json::Value* member = Member(object, name);
    return !member || member->isString();
}

std::optional<QString> StringMember(const Json::Value& object, const char* name) {
    const Json::Value* member = Member(object, name);
    if (!member) return std::nullopt;
    // asString throws on an array or object, so AbsentOrString must have accepted this name first.
    return QString::fromStdString(member->asString());
}

}  // namespace

std::optional<UpdateDocument> ParseUpdateDocument(const std::string& body) {
    const std::optional<std::string> text = ReplyText(body);
    if (!text) return std::nullopt;
    const std::optional<Json::Value> root = ParseJson(*text);
    if (!root || !root->isObject()) return std::nullopt;
    for (const char* name : {"version", "info", "download"})
        if (!AbsentOrString(*root, name)) return std::nullopt;
    // An absent version becomes a null text, which has no pieces and so never compares as newer.
    return UpdateDocument{StringMember(*root, "version").value_or(QString()), StringMember(*root, "info"),
                          StringMember(*root, "download").value_or(QString())};
}

std::optional<UpdateDocument> NewerVersionIn(const std::optional<HttpReply>& reply,
                                             const QString& bundleVersion) {
    if (!reply) return std::nullopt;
    std::optional<UpdateDocument> document = ParseUpdateDocument(reply->body);
    if (!document || !isVersionBiggerThanVersion(document->version, bundleVersion)) return std::nullopt;
    return document;
}
