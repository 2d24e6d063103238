/*
 * Measures how closely two images match, and lists and fingerprints files so that results on disk
 * can be compared.
 */
#include "common/RoadTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace ormilo::test {

double Psnr(const QImage& a, const QImage& b) {
    // Two null images have equal sizes too; without the second check the mean below would be 0 /
    // 0.
    if (a.size() != b.size() || a.isNull()) return 0;
    // Both become 32-bit pixels, so the rows can be read as QRgb whatever the input formats.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            const int dr = qRed(l[x]) - qRed(r[x]);
            const int dg = qGreen(l[x]) - qGreen(r[x]);
            const int db = qBlue(l[x]) - qBlue(r[x]);
            squares += dr * dr + dg * dg + db * db;
        }
    }
    // Averaged over three channels per pixel: if every channel differs by 1, mse is 1 and the
    // result about 48.1 dB.
    const double mse = squares / (3.0 * left.width() * left.height());
    if (mse == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// tree_ is declared before path_, so the folder exists when its name is read.
ScratchFolder::ScratchFolder() : tree_("ormilo-road-test-"), path_(QFile::decodeName(tree_.Path().c_str())) {}

QStringList ScratchFolder::Entries() const {
    return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray FileDigest(const QString& path) {
    QFile file(path);
    // An empty file that opens still yields a 32-byte digest, unlike one that cannot be opened.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

}  // namespace ormilo::test
