// Running the independent command-line tools (ImageMagick, exiftool, OpenJPEG's and libtiff's tools, the
// driver) without a shell, for the Qt tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

}  // namespace ormilo::test
