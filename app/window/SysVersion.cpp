/*
 * Builds the system text from the first VERSION_ID line of an os-release file, read line by line.
 * A failure on the way yields an empty string, which leaves plain "Linux".
 */
#include "window/SysVersion.h"

#include <QFile>

namespace {

// The value of an os-release assignment, without its surrounding quotes.
QString Unquoted(QString value) {
    value = value.trimmed();
    // The size check keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QString VersionId(const QString& osReleasePath) {
    QFile file(osReleasePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // "VERSION_ID=" has 11 characters, so VERSION_ID="12" gives 12.
        if (line.startsWith(QLatin1String("VERSION_ID="))) return Unquoted(line.mid(11));
    }
    return {};
}

}  // namespace

QString GetSysVersion(const QString& osReleasePath) {
    const QString version = VersionId(osReleasePath);
    return version.isEmpty() ? QStringLiteral("Linux") : QStringLiteral("Linux-") + version;
}
