// Running the independent command-line tools (ImageMagick, exiftool, OpenJPEG's and libtiff's tools, the
// driver) without a shell, for the Qt tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ormilo::test {

// The exit status and both output streams of a program run without a shell; exit status -1 when it could not
// be run or did not end normally.
struct ToolResult {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
// Runs the program to its end (at most five minutes).
ToolResult RunTool(const QString& program, const QStringList& arguments);

// True when the program can be found on PATH.
bool HaveTool(const QString& program);

}  // namespace ormilo::test
