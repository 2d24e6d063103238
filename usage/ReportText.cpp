#include "usage/ReportText.h"

#include <json/writer.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The text's bytes up to its first NUL, each byte from 0x80 up turned into the character U+0080 to U+00FF of
// the same number. jsoncpp's writer escapes those as \u0080 to \u00ff, so that RestoreBytes can give back
// every byte unchanged, whether the text is UTF-8 or not.
std::string BytesAsCharacters(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\0') break;
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The document with every string value passed through BytesAsCharacters; keys are ASCII and stay.
Json::Value WithBytesAsCharacters(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue:
            return Json::Value(BytesAsCharacters(value.asString()));
        case Json::arrayValue: {
            Json::Value copy(Json::arrayValue);
            for (const Json::Value& element : value) copy.append(WithBytesAsCharacters(element));
            return copy;
        }
        case Json::objectValue: {
            Json::Value copy(Json::objectValue);
            for (auto member = value.begin(); member != value.end(); ++member)
                copy[member.name()] = WithBytesAsCharacters(*member);
            return copy;
        }
        default:
            return value;
    }
}

// Rewrites the writer's \u escapes, which stand for a control byte or for one byte from 0x80 up: a control
// byte keeps its escape with upper-case digits, every other byte is written as itself. Backslashes occur only
// inside strings, and each begins an escape.
std::string RestoreBytes(const std::string& styled) {
    std::string text;
    text.reserve(styled.size());
    for (size_t i = 0; i < styled.size(); ++i) {
        if (styled[i] != '\\') {
            text += styled[i];
        } else if (styled.compare(i, 2, "\\u") != 0) {
            text.append(styled, i, 2);
            ++i;
        } else {
            const unsigned long byte = std::strtoul(styled.substr(i + 2, 4).c_str(), nullptr, 16);
            if (byte < 0x20) {
                char escape[7];
                std::snprintf(escape, sizeof escape, "\\u%04lX", byte);
                text += escape;
            } else {
                text += static_cast<char>(byte);
            }
            i += 5;
        }
    }
    return text;
}

}  // namespace

std::string StyledReportText(const Json::Value& document) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
#pragma GCC diagnostic pop
    return RestoreBytes(writer.write(WithBytesAsCharacters(document)));
}
