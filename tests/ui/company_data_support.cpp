/*
 * Builds the company-data fixture and the answers its tests feed in. The constructor starts a hub
 * over the simulators at a fixed time and seeds its code lists with two securities. It then puts
 * an EUF10 screen in the window, reporting to the fake main view. The helpers read hqsim's request
 * log or turn the screen's coordinates into Qt's. The two free functions lay out catalogue and
 * section answers byte by byte, in the order the screen parses them.
 */
#include "tests/ui/company_data_support.h"

#include "Classes/hub/CodeLists.h"
#include "platform/TextCodec.h"
#include "platform/ui/Geometry.h"
#include "tests/core/hub_test_seam.h"
#include "tests/core/market_support.h"
#include "tests/ui/main_view_support.h"

#include <QCoreApplication>
#include <QTest>

namespace uitest {

CompanyDataFixture::CompanyDataFixture()
    : app([] {
          testkit::HubOverSimulators::Options options;
          options.start = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30));
          return options;
      }())
{
    // One security is announced for each market before the entries are appended: 600000 in market
    // 1 and 000001 in market 0.
    CodeLists& lists = EGetDataTestSeam::codeLists(*app.hub);
    lists.announce(1, 1);
    lists.append({1, QStringLiteral("600000"), QStringLiteral("浦发银行"), QStringLiteral("PFYH")});
    lists.append({0, QStringLiteral("000001"), QStringLiteral("平安银行"), QStringLiteral("PAYH")});
    window.resize(int(kWidth), int(kHeight));
    f10 = new EUF10(QRectF(0, 0, kWidth, kHeight), app.hub.get(), &window);
    f10->setOperProcessDelegate(&main);
}

// The screen is deleted here, while the window member it belongs to still exists. Qt takes a
// deleted child out of its parent, so the window does not delete it a second time.
CompanyDataFixture::~CompanyDataFixture() { delete f10; }

void CompanyDataFixture::settle()
{
    // The predicate runs the event loop on each call and holds once the connection's queue is
    // empty. EXPECT rather than ASSERT lets a caller go on after a timeout and see its own
    // failures too.
    EXPECT_TRUE(app.pump([&] {
        QCoreApplication::processEvents();
        return app.comm->queuedCount() == 0;
    }, kSettleBoundMs));
}

QList<sim::HqRequestRecord> CompanyDataFixture::sent(int function) const
{
    QList<sim::HqRequestRecord> found;
    for (const sim::HqRequestRecord& r : app.hqsim->requests())
        if (r.function == function)
            found.append(r);
    return found;
}

int CompanyDataFixture::current() const
{
    const QList<sim::HqRequestRecord> all = app.hqsim->requests();
    // The log is searched from its newest record, so the screen's latest request wins. When
    // nothing went to this screen the result is 0.
    for (auto r = all.crbegin(); r != all.crend(); ++r)
        if (r->receiver == f10->windindex())
            return r->requestIndex;
    return 0;
}

void CompanyDataFixture::click(qreal x, qreal y)
{
    // The tests give points with y counted up from the bottom. The screen's height turns that into
    // Qt's top-down y before the click.
    const QPointF at = platform::toQtPoint(QPointF(x, y), f10->height());
    QTest::mouseClick(f10, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

state::HqResultData catalogueAnswer(int n, int32_t resultStat)
{
    markettest::Bytes body;
    // An int16 count comes first. Each entry then has a 64-byte GB 18030 title, an 80-byte path,
    // and int32 offset and length. For example, entry 3 has offset 300 and length 13.
    body.i16(int16_t(n));
    for (int i = 0; i < n; ++i) {
        body.fixed(platform::TextCodec::encodeGb18030(QStringLiteral("节%1").arg(i)), 64)
            .fixed("f10/t.txt", 80)
            .i32(100 * i)
            .i32(10 + i);
    }
    return markettest::answer(body.data, resultStat);
}

state::HqResultData sectionAnswer(const QString& text, int32_t resultStat)
{
    const QByteArray bytes = platform::TextCodec::encodeGb18030(text);
    markettest::Bytes body;
    // Ten zero bytes, the int16 byte length, then the text. The int16 cast is why one answer
    // carries at most 32,767 bytes.
    body.zeros(10).i16(int16_t(bytes.size())).raw(bytes);
    return markettest::answer(body.data, resultStat);
}

} // namespace uitest
