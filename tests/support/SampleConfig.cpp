/*
 * Builds test configurations from the shipped resources/eTrade.xml by plain text replacement, and
 * reads keyed archives by running python3 with plistlib. sampleConfig applies the edits in order,
 * each to the result of the ones before. configWithSites then replaces the contents of the HQSite
 * and Site elements with generated ITEM entries on 127.0.0.1. Missing text or elements and failed
 * Python runs are recorded as non-fatal gtest failures, and the functions still return what they
 * have.
 */
#include "tests/support/SampleConfig.h"

#include "tests/support/SourceFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testkit {

QByteArray sampleConfig(const QList<std::pair<QString, QString>>& edits)
{
    QString xml = QString::fromUtf8(readSourceFile(QStringLiteral("resources/eTrade.xml")));
    for (const auto& [from, to] : edits) {
        // A missing text is reported with its own wording, and the replacement then changes
        // nothing; when present, every occurrence is replaced.
        EXPECT_TRUE(xml.contains(from)) << from.toStdString();
        xml.replace(from, to);
    }
    return xml.toUtf8();
}

QByteArray configWithSites(const QList<quint16>& hqPorts, const QList<quint16>& jyPorts,
                           const QList<std::pair<QString, QString>>& edits)
{
    // Example: ports {5001, 5002} give two ITEM entries with names numbered 1 and 2, on those
    // ports, each followed by the extra attributes.
    auto items = [](const QList<quint16>& ports, const QString& extra) {
        QString text;
        for (int i = 0; i < ports.size(); ++i)
            text += QStringLiteral("<ITEM Name=\"站%1\" Address=\"127.0.0.1\" Port=\"%2\"%3 Weight=\"1\" HostType=\"0\"/>")
                        .arg(i + 1)
                        .arg(ports.at(i))
                        .arg(extra);
        return text;
    };
    QString xml = QString::fromUtf8(sampleConfig(edits));
    // The lazy .*? with DotMatchesEverything spans line breaks and stops at the nearest closing
    // tag; \1 keeps the opening tag with its attributes and \2 the closing tag.
    const QRegularExpression hq(QStringLiteral("(<HQSite[^>]*>).*?(</HQSite>)"),
                                QRegularExpression::DotMatchesEverythingOption);
    // "<Site" does not match inside "<HQSite", so the two patterns select different elements.
    const QRegularExpression jy(QStringLiteral("(<Site[^>]*>).*?(</Site>)"), QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(xml.contains(hq) && xml.contains(jy));
    // An empty port list leaves the element empty.
    xml.replace(hq, QStringLiteral("\\1") + items(hqPorts, {}) + QStringLiteral("\\2"));
    xml.replace(jy, QStringLiteral("\\1") + items(jyPorts, QStringLiteral(" TradVer=\"YES\"")) + QStringLiteral("\\2"));
    return xml.toUtf8();
}

namespace {

// What Python prints of the value at keys, given as the expression shown.
QString printedByPython(const QString& path, const QStringList& keys, const QString& shown)
{
    // The keys follow the path as extra arguments, and the script indexes the loaded value with
    // each one in turn before printing the given expression.
    QStringList args = {QStringLiteral("-c"),
                        QStringLiteral("import plistlib, sys\n"
                                       "value = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                       "for key in sys.argv[2:]:\n"
                                       "    value = value[key]\n"
                                       "print(%1)\n")
                            .arg(shown),
                        path};
    QProcess python;
    python.start(QStringLiteral("python3"), args + keys);
    // The wait is up to 10 seconds; on timeout, whatever output exists by then is still read.
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

QString plistValue(const QString& path, const QStringList& keys)
{
    return printedByPython(path, keys, QStringLiteral("value"));
}

int plistLength(const QString& path, const QStringList& keys)
{
    // Output that is not a number gives 0.
    return printedByPython(path, keys, QStringLiteral("len(value)")).toInt();
}

} // namespace testkit
