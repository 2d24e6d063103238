// Text helpers shared by the application.
#pragma once

#include <QString>

// MD5 (RFC 1321) of the text's UTF-8 bytes up to its first NUL, as 32 lower-case hexadecimal digits.
QString md5(const QString& text);

// The platform's boolean reading of a stored text: true when the text, after blanks, an optional sign and
// leading zeros, begins with Y, y, T, t or a digit 1 to 9.
bool BoolValue(const QString& text);
