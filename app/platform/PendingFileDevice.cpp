/*
 * Passes each write to the pending file at the device's current position, so writing after a seek
 * back overwrites earlier bytes; reading fails.
 */
#include "platform/PendingFileDevice.h"

#include <algorithm>

PendingFileDevice::PendingFileDevice(PendingFile& file) : file_(file) { open(QIODevice::WriteOnly); }

qint64 PendingFileDevice::size() const { return std::max<qint64>(file_.Size(), 0); }

qint64 PendingFileDevice::readData(char*, qint64) { return -1; }

qint64 PendingFileDevice::writeData(const char* data, qint64 size) {
    return file_.WriteAt(data, static_cast<size_t>(size), static_cast<off_t>(pos())) ? size : -1;
}
