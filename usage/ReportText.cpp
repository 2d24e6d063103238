#include "ReportText.h"

#include <json/writer.h>

#include <cctype>
#include <cstdlib>

namespace {

void AppendUtf8(std::string& text, unsigned long codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(unsigned long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The 16-bit unit of the "\uXXXX" escape at position (which points at the backslash).
unsigned long EscapedUnit(const std::string& styled, size_t position) {
    return std::strtoul(styled.substr(position + 2, 4).c_str(), nullptr, 16);
}

bool IsUnicodeEscapeAt(const std::string& styled, size_t position) {
    return position + 6 <= styled.size() && styled[position] == '\\' && styled[position + 1] == 'u';
}

// Rewrites the \u escapes of jsoncpp's writer: a control byte keeps its escape with upper-case digits, every
// other character (jsoncpp escapes all of non-ASCII) goes back to its UTF-8 bytes. Backslashes occur only
// inside strings, and each begins an escape.
std::string RestoreTexts(const std::string& styled) {
    std::string text;
    text.reserve(styled.size());
    for (size_t i = 0; i < styled.size(); ++i) {
        if (styled[i] != '\\') {
            text += styled[i];
            continue;
        }
        if (!IsUnicodeEscapeAt(styled, i)) {
            text.append(styled, i, 2);
            ++i;
            continue;
        }
        unsigned long codePoint = EscapedUnit(styled, i);
        if (codePoint < 0x20) {
            text += "\\u00";
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(styled[i + 4])));
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(styled[i + 5])));
            i += 5;
            continue;
        }
        if (IsHighSurrogate(codePoint) && IsUnicodeEscapeAt(styled, i + 6) &&
            IsLowSurrogate(EscapedUnit(styled, i + 6))) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (EscapedUnit(styled, i + 6) - 0xDC00);
            i += 6;
        }
        AppendUtf8(text, codePoint);
        i += 5;
    }
    return text;
}

}  // namespace

std::string StyledReportText(const Json::Value& document) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
#pragma GCC diagnostic pop
    return RestoreTexts(writer.write(document));
}
