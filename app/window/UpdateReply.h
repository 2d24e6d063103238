// The update server's reply: a JSON object naming the newest version, its release notes and download page.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "usage/HttpClient.h"

struct UpdateDocument {
    QString version;              // null when the reply has none
    std::optional<QString> info;  // release notes, plain text
    QString download;             // the download page; empty when the reply has none
};

// The document in body. Nothing when body is not UTF-8 JSON, its top level is not an object, or "version",
// "info" or "download" is present but not a string: such a reply names no usable version.
std::optional<UpdateDocument> ParseUpdateDocument(const std::string& body);

// The document of reply when it names a version newer than bundleVersion. The HTTP status is not looked at:
// any body that holds such a document counts.
std::optional<UpdateDocument> NewerVersionIn(const std::optional<HttpReply>& reply,
                                             const QString& bundleVersion);
