/*
 * Shared helpers for tests of the stock screen's parts. PartsFixture grabs a part by painting its
 * parent. stockQuote and indexQuote build filled-in quotes. valueAfter and colourAfter read a
 * label list as title and value pairs.
 */
#include "tests/ui/stock_parts_support.h"

#include "tests/support/QuoteRecord.h"

namespace uitest {

PartsFixture::PartsFixture() = default;

QImage PartsFixture::grab(QWidget* part)
{
    // The parent takes the part's size before the grab, so the image covers the part and nothing
    // more.
    parent.resize(part->size());
    return parent.grab().toImage();
}

state::SinHqInfo stockQuote()
{
    state::SinHqInfo q = testkit::quoteRecord(1, QStringLiteral("600000"), QStringLiteral("浦发银行"), 10.0f, 10.5f);
    q.dataPre = 2;
    q.openP = 10.1f;
    q.maxP = 10.6f;
    q.minP = 9.9f;
    q.volume = 2345678;
    q.amount = 250000000;
    q.ActiveCapital = 500000;
    q.J_zgb = 234567;
    q.J_syl = 12.34f;
    q.exchange = 0.47f;
    // With i = 0 this gives ask 10.51 (volume 11) and bid 10.50 (volume 21), and with i = 4 ask
    // 10.55 and bid 10.46.
    for (int i = 0; i < 5; ++i) {
        q.sellP.append(10.51f + 0.01f * float(i));
        q.sellV.append(11 + i);
        q.buyP.append(10.50f - 0.01f * float(i));
        q.buyV.append(21 + i);
    }
    // Runs after every field is set, so whatever it derives reads the final values.
    q.computeDerived();
    return q;
}

state::SinHqInfo indexQuote(int32_t setcode)
{
    // Setcode 1 gives 999999 and any other setcode gives 399001, with the same name in both cases.
    state::SinHqInfo q = testkit::quoteRecord(setcode, setcode == 1 ? QStringLiteral("999999") : QStringLiteral("399001"),
                                              QStringLiteral("上证指数"), 3050, 3080);
    q.zsflag = true;
    q.dataPre = 2;
    q.openP = 3060;
    q.maxP = 3100;
    q.minP = 3000;
    q.volume = 123456;
    q.amount = 150000000;
    q.buyV.append(523);
    q.sellV.append(0);
    q.computeDerived();
    return q;
}

QString valueAfter(const QList<ViewLabel>& labels, const QString& title)
{
    for (qsizetype i = 0; i + 1 < labels.size(); ++i)
        if (labels.at(i).text == title)
            return labels.at(i + 1).text;
    return QStringLiteral("<none>");
}

QColor colourAfter(const QList<ViewLabel>& labels, const QString& title)
{
    for (qsizetype i = 0; i + 1 < labels.size(); ++i)
        if (labels.at(i).text == title)
            return labels.at(i + 1).colour;
    return QColor();
}

} // namespace uitest
