#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a system tool used as an oracle (python3, xmllint, iconv).
struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool succeeded() const { return started && exitCode == 0; }
};

// Empty when the tool is not installed (the test then skips).
QString findTool(const QString& name);
ToolResult runTool(const QString& program, const QStringList& args, const QByteArray& input = {});
