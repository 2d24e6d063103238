// Text helpers shared by the application.
#pragma once

#include <QString>

// MD5 (RFC 1321) of the text's UTF-8 bytes up to its first NUL, as 32 lower-case hexadecimal digits.
QString md5(const QString& text);
