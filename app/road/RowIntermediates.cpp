/*
 * Ties the engine's files to the lifetime of one object. The constructor has to search the folder
 * for leftovers, because its list is still empty; the destructor goes by the list filled in
 * between.
 */
#include "road/RowIntermediates.h"

#include "heif/heif_convert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString DepthPath(const QString& basePath) {
    return QFile::decodeName(DepthImagePath(QFile::encodeName(basePath).toStdString()).c_str());
}

// The names in the base path's folder that the engine gives the images of a file with several images.
QStringList NumberedPaths(const QString& basePath) {
    const QFileInfo base(basePath);
    // For "temp.hevc" the pattern is ^temp-[0-9]+\.hevc$, which matches "temp-12.hevc" but not
    // "temp-depth.hevc". Escaping keeps special characters in the base name literal.
    const QRegularExpression numbered(
        QLatin1Char('^') + QRegularExpression::escape(base.completeBaseName()) + QStringLiteral("-[0-9]+") +
        QRegularExpression::escape(QLatin1Char('.') + base.suffix()) + QLatin1Char('$'));
    QStringList paths;
    const QDir folder = base.absoluteDir();
    // Hidden and System bring in dot names and broken symbolic links, which Files alone leaves
    // out.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (numbered.match(name).hasMatch()) paths << folder.filePath(name);
    return paths;
}

}  // namespace

RowIntermediates::RowIntermediates(const QString& basePath) : basePath_(basePath) {
    QFile::remove(basePath_);
    QFile::remove(DepthPath(basePath_));
    for (const QString& path : NumberedPaths(basePath_)) QFile::remove(path);
}

RowIntermediates::~RowIntermediates() {
    for (const std::string& path : listed_) QFile::remove(QFile::decodeName(path.c_str()));
    QFile::remove(DepthPath(basePath_));
}
