#include "Oracles.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace oracle {

namespace {

const char* kReadRecord = R"(
import plistlib, sys, datetime
with open(sys.argv[1], 'rb') as f:
    record = plistlib.load(f)[sys.argv[2]]
def show(v):
    if isinstance(v, bool): return 'bool:' + str(v)
    if isinstance(v, int): return 'int:' + str(v)
    if isinstance(v, float): return 'real:' + repr(v)
    if isinstance(v, str): return 'str:' + v
    if isinstance(v, bytes): return 'bytes:' + v.hex()
    if isinstance(v, datetime.datetime): return 'date:' + v.isoformat()
    if isinstance(v, dict): return 'dict'
    if isinstance(v, list): return 'list'
    return 'other'
for key, value in record.items():
    sys.stdout.buffer.write((key + '\t' + show(value) + '\n').encode('utf-8'))
)";

const char* kWriteRecord = R"(
import plistlib, sys, ast
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({sys.argv[2]: ast.literal_eval(sys.argv[3])}, f)
)";

} // namespace

namespace {

// The interpreter itself rather than a wrapper script in front of it, which
// can cost more than the work it runs.
QString resolve(const QString& program)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty() || program != QLatin1String("python3"))
        return found;
    static const QString interpreter = [&found] {
        QProcess process;
        process.start(found, {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
        process.waitForFinished(30000);
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return path.isEmpty() ? found : path;
    }();
    return interpreter;
}

} // namespace

QByteArray run(const QString& program, const QStringList& arguments, bool* ok)
{
    const QString path = resolve(program);
    if (ok)
        *ok = false;
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    if (ok)
        *ok = process.exitCode() == 0;
    return process.readAllStandardOutput();
}

QString xmllintString(const QString& file, const QString& xpath)
{
    bool ok = false;
    QByteArray out = run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(xpath), file}, &ok);
    EXPECT_TRUE(ok) << xpath.toStdString();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

bool xmllintAccepts(const QString& file)
{
    bool ok = false;
    run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &ok);
    return ok;
}

QMap<QString, QString> plistlibRecord(const QString& file, const QString& rootKey)
{
    bool ok = false;
    const QByteArray out = run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadRecord), file, rootKey}, &ok);
    EXPECT_TRUE(ok) << "plistlib could not read " << file.toStdString();
    QMap<QString, QString> record;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        record.insert(line.left(tab), line.mid(tab + 1));
    }
    return record;
}

void plistlibWrite(const QString& file, const QString& rootKey, const QString& record)
{
    bool ok = false;
    run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kWriteRecord), file, rootKey, record}, &ok);
    ASSERT_TRUE(ok) << "plistlib could not write " << record.toStdString();
}

} // namespace oracle
