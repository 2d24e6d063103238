// The styled text of a report document, the exact bytes that are enciphered and sent.
#pragma once

#include <json/value.h>

#include <string>

// The document as jsoncpp's StyledWriter lays it out (members in byte-wise key order, 3 blanks per level,
// " : ", one final line feed), with texts written byte for byte up to their first NUL: every byte from 0x80
// up unchanged, UTF-8 or not; the control bytes that have no short escape as \u00XX in upper-case
// hexadecimal.
std::string StyledReportText(const Json::Value& document);
