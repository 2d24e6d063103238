/*
 * Builds output paths around a stamp of whole seconds. As the stamp changes only once a second, a
 * taken name is settled by sleeping into the next second and building the path again, which blocks
 * the calling thread meanwhile.
 */
#include "road/OutputNaming.h"

#include <QDateTime>

#include <chrono>
#include <thread>

QString getNowTimeTimestamp() { return QString::number(QDateTime::currentSecsSinceEpoch() * 1000); }

QString OutputFilePath(const QString& folder, const QString& fileName, int index, int imageCount,
                       const QString& stamp, const QString& saveSuff) {
    // A single arg() call fills all markers at once, so a "%1" inside a folder or file name is not
    // taken for a marker.
    if (imageCount == 1) return QStringLiteral("%1/%2_%3.%4").arg(folder, fileName, stamp, saveSuff);
    return QStringLiteral("%1/%2%3_%4.%5").arg(folder, fileName, QString::number(index), stamp, saveSuff);
}

namespace {

void SleepUntilNextSecond() {
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    // At 250 ms into a second this sleeps 751 ms; the extra millisecond lands past the boundary.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 - intoSecond + 1));
}

}  // namespace

QString FreshOutputFilePath(const QString& folder, const QString& fileName, int index, int imageCount,
                            const QString& saveSuff, const std::function<bool(const QString&)>& isTaken) {
    QString path = OutputFilePath(folder, fileName, index, imageCount, getNowTimeTimestamp(), saveSuff);
    while (isTaken && isTaken(path)) {
        SleepUntilNextSecond();
        path = OutputFilePath(folder, fileName, index, imageCount, getNowTimeTimestamp(), saveSuff);
    }
    return path;
}
