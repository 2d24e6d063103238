// A Qt device that writes into a pending file, at any position, so that Qt's image writers (TIFF seeks back
// to its header) encode straight into it. Every write error stays with the file, which is then never named.
#pragma once

#include "io/PendingFile.h"

#include <QIODevice>

class PendingFileDevice : public QIODevice {
  public:
    // Opens the device for writing from the start of the file.
    explicit PendingFileDevice(PendingFile& file);

    bool isSequential() const override { return false; }
    qint64 size() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    PendingFile& file_;
};
