// Names of the output files: "%@/%@_%@.%@" for a source of one image, "%@/%@%d_%@.%@" for several.
#pragma once

#include <QString>

#include <functional>

// The current time in whole seconds since 1970 times 1000, in decimal (its last three digits are "000").
QString getNowTimeTimestamp();

// The output path of the image at index of a source that holds imageCount images.
QString OutputFilePath(const QString& folder, const QString& fileName, int index, int imageCount,
                       const QString& stamp, const QString& saveSuff);

// The output path with the current stamp; while isTaken says the name is in use, waits for the next second
// and takes a new stamp, so that a file written earlier is never replaced.
QString FreshOutputFilePath(const QString& folder, const QString& fileName, int index, int imageCount,
                            const QString& saveSuff, const std::function<bool(const QString&)>& isTaken);
