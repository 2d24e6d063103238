// One row of the file table. The source fields are fixed when the row is gathered, so the worker thread reads
// them without a lock; the outcome fields are written on the main thread only, by the updates the worker
// posts; the check box state is the one field both threads touch. The row holds no handle to any view: the
// table paints it from this record.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class NSOrmiloData {
  public:
    NSOrmiloData(QString heicPath, QString originalFilePath, QString heicFileSize, QString fileName)
        : HeicPath(std::move(heicPath)),
          OriginalFilePath(std::move(originalFilePath)),
          HeicFileSize(std::move(heicFileSize)),
          FileName(std::move(fileName)) {}
    NSOrmiloData(const NSOrmiloData&) = delete;
    NSOrmiloData& operator=(const NSOrmiloData&) = delete;

    const QString HeicPath;          // the source path, the key of the duplicate test
    const QString OriginalFilePath;  // the folder of the source
    const QString HeicFileSize;      // the size text of the source
    QString ToPath;                  // the output last saved for the row; empty: not converted
    const QString FileName;          // the source name up to its first "."
    QString ToErrInfo;               // the failure text of the row; empty: no failure
    std::atomic<bool> isSelect{false};
};

using OrmiloRow = std::shared_ptr<NSOrmiloData>;
using OrmiloRows = std::vector<OrmiloRow>;
