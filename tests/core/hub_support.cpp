/*
 * Helpers behind the hub tests: answers wrapped from raw bytes or fixture files, and a fixture
 * that writes the sample configuration before making its hub.
 */
#include "tests/core/hub_support.h"

#include "tests/support/SourceFiles.h"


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

HubTest::HubTest()
{
    useConfig(sampleConfig());
    remakeHub();
}

void HubTest::useConfig(const QByteArray& xml) { ASSERT_TRUE(resources.add(QStringLiteral("eTrade.xml"), xml)); }

void HubTest::remakeHub()
{
    // Destroys the old hub before a new one is built on the same comm and trade.
    hub.reset();
    hub = std::make_unique<EGetData>(&comm, &trade);
}

QString HubTest::brokerFolder(const QString& qsjc) const
{
    return folder.applicationFolder() + QStringLiteral("/Library/Caches/nuvimac/") + qsjc + QStringLiteral("/T0002/");
}

} // namespace hubtest
