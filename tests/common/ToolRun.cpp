/*
 * Runs a program with QProcess and reads its exit code and streams only after a normal end, so a
 * failed start, crash or timeout returns the default result, exit code -1 and empty output.
 */
#include "common/ToolRun.h"

#include <QProcess>
#include <QStandardPaths>

namespace ormilo::test {

ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) return result;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

bool HaveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

}  // namespace ormilo::test
