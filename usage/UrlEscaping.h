// Percent-escaping of the texts that go into request addresses.
#pragma once

#include <string>
#include <string_view>

// A whole address: every byte that cannot stand in a URL (RFC 3986: neither unreserved nor reserved) and
// "%" itself are written as %XX; the address's structure (":", "/", "?", "&", "=") is kept.
std::string EscapeUrl(std::string_view text);

// One query value: every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so the
// value cannot add parameters or change the address.
std::string EscapeQueryValue(std::string_view text);
