/*
 * Finds a tool on PATH, then runs it with the given arguments and standard input and collects its
 * exit code and both output streams.
 */
#include "ExternalTool.h"

#include <QProcess>
#include <QStandardPaths>

QString findTool(const QString& name) { return QStandardPaths::findExecutable(name); }

ToolResult runTool(const QString& program, const QStringList& args, const QByteArray& input)
{
    ToolResult result;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(60000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    // A tool that fails to start, runs past 60 seconds or crashes leaves started false, so
    // succeeded() is false and both outputs are empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.started = true;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
