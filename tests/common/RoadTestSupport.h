// Helpers of the road tests: running the independent tools, comparing images, scratch folders.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace ormilo::test {

// The exit status and both output streams of a program run without a shell; exit status -1 when it could not
// be run, did not end normally or was still running after timeoutMs (it is then killed).
struct ToolResult {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 300000);

// True when the program can be found on PATH.
bool HaveTool(const QString& program);

// Peak signal-to-noise ratio in dB of the RGB channels of two images of the same size (alpha ignored);
// 0 when the sizes differ, a large value for equal images.
double Psnr(const QImage& a, const QImage& b);

// A fresh empty folder under the system's temporary folder, removed with its contents when destroyed.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString Path() const { return path_; }
    QString File(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // The names of the entries in the folder, sorted.
    QStringList Entries() const;

  private:
    QString path_;
};

// The SHA-256 of the file's content (empty for a missing file).
QByteArray FileDigest(const QString& path);

}  // namespace ormilo::test
