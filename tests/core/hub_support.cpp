#include "tests/core/hub_support.h"

#include "tests/support/SourceFiles.h"

#include <QProcess>
#include <QRegularExpression>

namespace hubtest {

state::HqResultData answerOf(const QByteArray& bytes)
{
    state::HqResultData answer;
    answer.resultData = bytes;
    answer.receiveLen = int32_t(bytes.size());
    answer.resultStat = 1;
    return answer;
}

state::HqResultData fixture(const QString& name)
{
    return answerOf(testkit::readSourceFile(QStringLiteral("tests/fixtures/hq/") + name));
}

QByteArray sampleConfig(const QList<std::pair<QString, QString>>& edits)
{
    QString xml = QString::fromUtf8(testkit::readSourceFile(QStringLiteral("resources/eTrade.xml")));
    for (const auto& [from, to] : edits) {
        EXPECT_TRUE(xml.contains(from)) << from.toStdString();
        xml.replace(from, to);
    }
    return xml.toUtf8();
}

QByteArray configWithSites(const QList<quint16>& hqPorts, const QList<quint16>& jyPorts)
{
    auto items = [](const QList<quint16>& ports, const QString& extra) {
        QString text;
        for (int i = 0; i < ports.size(); ++i)
            text += QStringLiteral("<ITEM Name=\"站%1\" Address=\"127.0.0.1\" Port=\"%2\"%3 Weight=\"1\" HostType=\"0\"/>")
                        .arg(i + 1)
                        .arg(ports.at(i))
                        .arg(extra);
        return text;
    };
    QString xml = QString::fromUtf8(sampleConfig());
    const QRegularExpression hq(QStringLiteral("(<HQSite[^>]*>).*?(</HQSite>)"),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression jy(QStringLiteral("(<Site[^>]*>).*?(</Site>)"), QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(xml.contains(hq) && xml.contains(jy));
    xml.replace(hq, QStringLiteral("\\1") + items(hqPorts, {}) + QStringLiteral("\\2"));
    xml.replace(jy, QStringLiteral("\\1") + items(jyPorts, QStringLiteral(" TradVer=\"YES\"")) + QStringLiteral("\\2"));
    return xml.toUtf8();
}

QString plistValue(const QString& path, const QStringList& keys)
{
    QStringList args = {QStringLiteral("-c"),
                        QStringLiteral("import plistlib, sys\n"
                                       "value = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                       "for key in sys.argv[2:]:\n"
                                       "    value = value[key]\n"
                                       "print(value)\n"),
                        path};
    QProcess python;
    python.start(QStringLiteral("python3"), args + keys);
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

HubTest::HubTest()
{
    useConfig(sampleConfig());
    remakeHub();
}

void HubTest::useConfig(const QByteArray& xml) { ASSERT_TRUE(resources.add(QStringLiteral("eTrade.xml"), xml)); }

void HubTest::remakeHub()
{
    hub.reset();
    hub = std::make_unique<EGetData>(&comm, &trade);
}

QString HubTest::brokerFolder(const QString& qsjc) const
{
    return folder.applicationFolder() + QStringLiteral("/Library/Caches/nuvimac/") + qsjc + QStringLiteral("/T0002/");
}

} // namespace hubtest
