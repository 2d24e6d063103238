/*
 * Reads text by fixed rules: a digest over its UTF-8 bytes, and a yes-or-no value decided by the
 * first character that counts.
 */
#include "core/StringExtensions.h"

#include <QCryptographicHash>

QString md5(const QString& text) {
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool BoolValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    while (i < text.size() && text[i] == u'0') ++i;
    // Text made up of blanks, a sign and zeros ends here, so "-00" is false, while "007" reaches
    // its 7 and is true.
    if (i == text.size()) return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}
