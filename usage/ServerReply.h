// Reading the usage server's reply: a text that begins with a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The reply body as text, or nothing when it is not valid UTF-8.
std::optional<std::string> ReplyText(const std::string& body);

// The decimal integer at the start of text, after optional white space and an optional sign; 0 when the text
// does not begin with a number; values beyond 64 bits are held at the nearest limit.
int64_t LeadingInteger(const std::string& text);
