// UTF-8 checks for texts that arrive as bytes.
#pragma once

#include <string_view>

// Whether bytes are well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
