#include "tests/state/cache_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace cachetest {

QByteArray runPython(const QString& script, const QStringList& arguments, bool* ok)
{
    // The system interpreter starts far faster than a version-manager shim.
    static const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

QString modeOf(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace cachetest

#include "Classes/state/HttpProxyInfo.h"

#include <QDir>
#include <QThread>

namespace cachetest {

CacheTest::CacheTest()
{
    state::HttpProxyInfo::resetRunState();
}

void CacheTest::mark()
{
    marker_ = folder_.root() + QStringLiteral("/marker");
    writeAll(marker_, "m");
    // find -newer compares modification times; step past the marker's.
    QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("-2 seconds"), marker_});
}

QStringList CacheTest::filesWrittenSinceMark() const
{
    QProcess find;
    find.start(QStringLiteral("find"), {folder_.dataHome(), QStringLiteral("-newer"), marker_,
                                        QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(10000);
    return QString::fromUtf8(find.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace cachetest

namespace cachetest {

QJsonObject plistlibReadAll(const QStringList& paths, bool* ok)
{
    static const QString script = QStringLiteral(R"PY(
import datetime, json, plistlib, sys
def tag(v):
    if isinstance(v, dict): return {k: tag(x) for k, x in v.items()}
    if isinstance(v, list): return [tag(x) for x in v]
    if isinstance(v, bool): return v
    if isinstance(v, float): return {"real": v}
    if isinstance(v, datetime.datetime): return {"date": v.strftime("%Y-%m-%dT%H:%M:%S")}
    if isinstance(v, bytes): return {"data": v.hex()}
    return v
out = {}
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        out[path] = tag(plistlib.load(f))
print(json.dumps(out))
)PY");
    return QJsonDocument::fromJson(runPython(script, paths, ok)).object();
}

QJsonObject plistlibRead(const QString& path, bool* ok)
{
    return plistlibReadAll({path}, ok).value(path).toObject();
}

bool plistlibWrite(const QString& path, const QString& pythonExpression, qint64 nowEpoch)
{
    const QString script = QStringLiteral(R"PY(
import datetime, plistlib, sys
dt = datetime.datetime
now = dt.fromtimestamp(int(sys.argv[2]), datetime.timezone.utc).replace(tzinfo=None)
value = %1
with open(sys.argv[1], "wb") as f:
    plistlib.dump(value, f)
)PY").arg(pythonExpression);
    bool ok = false;
    runPython(script, {path, QString::number(nowEpoch)}, &ok);
    return ok;
}

} // namespace cachetest
