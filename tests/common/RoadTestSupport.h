// Helpers of the road tests: comparing images, scratch folders, and (through ToolRun.h) running the
// independent tools.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "common/ScratchTree.h"
#include "common/ToolRun.h"

#include <filesystem>
#include <string>

namespace ormilo::test {

// Peak signal-to-noise ratio in dB of the RGB channels of two images of the same size (alpha ignored);
// 0 when the sizes differ, a large value for equal images.
double Psnr(const QImage& a, const QImage& b);

// A fresh empty folder under the system's temporary folder, removed with its contents when destroyed (entries
// whose names are not UTF-8 too); named with Qt's strings.
class ScratchFolder {
  public:
    ScratchFolder();

    QString Path() const { return path_; }
    QString File(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // The names of the entries in the folder, sorted.
    QStringList Entries() const;

  private:
    ScratchTree tree_;
    QString path_;
};

// The SHA-256 of the file's content (empty for a missing file).
QByteArray FileDigest(const QString& path);

}  // namespace ormilo::test
