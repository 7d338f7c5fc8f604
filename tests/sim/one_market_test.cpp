// The two simulators show one market: for one seed and start time, the
// trade server's prices and book of a security are the market server's
// quote of it, its fills take that book, and its trade dates and times are
// the market's, not the machine's.
#include "hq_test_support.h"
#include "tests/sim/trade_sim_fixture.h"
#include "tools/sim/SecurityData.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString priceText(float price, int decimals) { return QString::asprintf("%.*f", decimals, double(price)); }

// Expects the trade server's order data (function 102) to show the market's
// quote: last price, previous close and the five-level book. Returns the
// number of levels the book shows on either side.
int expectQuoteInOrderData(const tradetest::AnswerText& a, const hqtest::QuoteRecord& q, int decimals)
{
    EXPECT_EQ(a.at(0, 949), priceText(q.nowP > 0 ? q.nowP : q.closeP, decimals));
    EXPECT_EQ(a.at(0, 946), priceText(q.closeP, decimals));
    int levels = 0;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(a.at(0, 930 + k), priceText(q.sellP[k], decimals)) << "ask " << k + 1;
        EXPECT_EQ(a.at(0, 910 + k), priceText(q.buyP[k], decimals)) << "bid " << k + 1;
        // The market counts lots, the trade server shares.
        EXPECT_EQ(a.at(0, 920 + k), QString::number(int64_t(q.sellV[k]) * 100)) << "ask " << k + 1;
        EXPECT_EQ(a.at(0, 900 + k), QString::number(int64_t(q.buyV[k]) * 100)) << "bid " << k + 1;
        levels += q.sellP[k] > 0 || q.buyP[k] > 0 ? 1 : 0;
    }
    return levels;
}

hqtest::QuoteRecord marketQuote(sim::HqSimServer& hq, int market, const QByteArray& code)
{
    const QByteArray body = hq.answers().body(4603, hqtest::req::quotes(QByteArray::number(market) + code, 1));
    const QList<hqtest::QuoteRecord> rows = hqtest::quotePage(body, 2);
    EXPECT_EQ(rows.size(), 1) << code.toStdString();
    return rows.value(0);
}

// A Friday, 20 minutes before the call auction. The manual clock stands
// elsewhere (2026), so that only the start time can put both servers there.
const QDateTime kMarketStart(QDate(2024, 3, 15), QTime(9, 10));

class OneMarket : public tradetest::TradeSimTest {
protected:
    void SetUp() override
    {
        sim::HqSimServer::Options hqOptions;
        hqOptions.seed = tradetest::fixtureOptions().seed;
        hq = std::make_unique<sim::HqSimServer>(clock, scheduler, hqOptions);
        hq->setServerTime(kMarketStart);
        sim::TradeSimOptions options = tradetest::fixtureOptions();
        options.time = kMarketStart;
        options.functions.autoFill = true;
        serve(options);
        login();
    }

    // Moves both servers' time on to the given market time of the start day.
    void marketAt(const QTime& time)
    {
        const int64_t ms = hq->serverTime().msecsTo(QDateTime(kMarketStart.date(), time));
        ASSERT_GE(ms, 0);
        clock.advance(ms);
    }

    hqtest::QuoteRecord marketQuote(int market, const QByteArray& code) { return ::marketQuote(*hq, market, code); }
    tradetest::AnswerText orderData(const QByteArray& code) { return ask("FuncID=102&F140=" + code + "&F110=0&", 4); }
    tradetest::AnswerText order(const QByteArray& price, int priceType = 0)
    {
        return ask("FuncID=202&F123=A123456789&F130=0&F140=600000&F145=" + price
                       + "&F133=0&F144=100&F166=" + QByteArray::number(priceType) + "&F110=0&",
                   9);
    }
    tradetest::AnswerText list(int function)
    {
        return ask("FuncID=" + QByteArray::number(function) + "&F1207=0&F110=0&", 1000);
    }
    QString availableFunds()
    {
        return ask("FuncID=1124&F140=600000&F130=0&F123=A123456789&F110=0&F213='G'&F113=0", 51).at(0, 301);
    }

    static int rowOf(const tradetest::AnswerText& a, const QString& contract)
    {
        for (int row = 0; row < a.rows.size(); ++row)
            if (a.at(row, 146) == contract)
                return row;
        return -1;
    }

    std::unique_ptr<sim::HqSimServer> hq;
};

TEST_F(OneMarket, TradeBookAndPricesAreTheMarketQuoteThroughTheDay)
{
    struct Moment {
        const char* name;
        QTime time;
        int levels; // book levels the market shows then on each side
    };
    const Moment moments[] = {
        {"before the call auction", QTime(9, 10), 0},
        {"call auction", QTime(9, 20), 1},
        {"morning", QTime(10, 0, 30), 5},
        {"midday break", QTime(12, 0), 5},
        {"afternoon", QTime(14, 56, 59), 5},
        {"after the close", QTime(16, 0), 5},
    };
    struct Listed {
        int market;
        QByteArray code;
        int decimals;
    };
    // Shanghai and Shenzhen A shares, a 5 % limit name, B shares with three and two decimals, and
    // a share the account has never traded.
    const Listed securities[] = {{1, "600000", 2}, {0, "000001", 2}, {0, "000938", 2},
                                 {1, "600608", 2}, {1, "900901", 3}, {0, "200625", 2}};
    for (const Moment& moment : moments) {
        marketAt(moment.time);
        for (const Listed& s : securities) {
            SCOPED_TRACE(std::string(moment.name) + " " + s.code.toStdString());
            const hqtest::QuoteRecord q = marketQuote(s.market, s.code);
            ASSERT_GT(q.closeP, 0.0f);
            const tradetest::AnswerText a = orderData(s.code);
            ASSERT_TRUE(a.success) << a.text.toStdString();
            // So that the comparison is not between two empty books.
            EXPECT_EQ(expectQuoteInOrderData(a, q, s.decimals), moment.levels);
        }
    }
}

TEST_F(OneMarket, OrdersFillAtTheMarketsBookOnTheMarketsDateAndTime)
{
    // Before the auction there is no ask: a market buy waits, holding the
    // most it may cost, the limit-up price.
    const hqtest::QuoteRecord before = marketQuote(1, "600000");
    const float limitUp =
        sim::securityRules::limitPrice(QStringLiteral("浦发银行"), "600000", 1, before.closeP, true, 2);
    ASSERT_GT(limitUp, before.closeP);
    const tradetest::AnswerText waiting = order(priceText(before.closeP, 2).toUtf8(), 4);
    ASSERT_TRUE(waiting.success) << waiting.text.toStdString();
    EXPECT_EQ(availableFunds(), QString::asprintf("%.2f", 100000.0 - 100 * double(limitUp)));
    const tradetest::AnswerText open = list(506);
    const int waitingRow = rowOf(open, waiting.at(0, 146));
    ASSERT_GE(waitingRow, 0);
    EXPECT_EQ(open.at(waitingRow, 142), "20240315");
    EXPECT_EQ(open.at(waitingRow, 143), "091000");

    // In trading a buy at the best ask fills there at once.
    marketAt(QTime(10, 0, 30));
    const hqtest::QuoteRecord q = marketQuote(1, "600000");
    ASSERT_GT(q.sellP[0], 0.0f);
    const QString ask = priceText(q.sellP[0], 2);
    const tradetest::AnswerText filled = order(ask.toUtf8());
    ASSERT_TRUE(filled.success) << filled.text.toStdString();
    const tradetest::AnswerText fills = list(510);
    const int row = rowOf(fills, filled.at(0, 146));
    ASSERT_GE(row, 0);
    EXPECT_EQ(fills.at(row, 153), ask);
    EXPECT_EQ(fills.at(row, 142), "20240315");
    EXPECT_EQ(fills.at(row, 143), "100030");
    // A buy below the best bid stays open.
    const QString low = priceText(q.buyP[4], 2);
    const tradetest::AnswerText resting = order(low.toUtf8());
    ASSERT_TRUE(resting.success) << resting.text.toStdString();
    EXPECT_GE(rowOf(list(506), resting.at(0, 146)), 0);

    // The seeded history lies in the weeks before the market's date.
    const tradetest::AnswerText history = list(522);
    ASSERT_FALSE(history.rows.isEmpty());
    for (int r = 0; r < history.rows.size(); ++r) {
        const int date = history.at(r, 142).toInt();
        EXPECT_LT(date, 20240315) << r;
        EXPECT_GE(date, 20240115) << r;
    }
}

// The executables as the demo starts them: default seeds, one --time. In
// the midday break the market stands still, so that the seconds the trade
// server runs on from its start change nothing.
class OneMarketExecutables : public tradetest::TradeSimTest {};

TEST_F(OneMarketExecutables, TradesimStartedAtATimeShowsTheMarketServersMarketThen)
{
    const QDateTime start(QDate(2024, 3, 15), QTime(12, 0));
    QProcess tradesim;
    tradesim.start(QStringLiteral(QELMAR_TRADESIM_PATH),
                   {"--listen", "127.0.0.1:0", "--time", start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    ASSERT_TRUE(tradesim.waitForStarted(10000));
    ASSERT_TRUE(testkit::waitUntil([&] { return tradesim.canReadLine(); }, 20000));
    const QString line = QString::fromUtf8(tradesim.readLine()).trimmed();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^site 0 listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();

    sim::HqSimServer hq(clock, scheduler, sim::HqSimServer::Options{});
    hq.setServerTime(start);
    const hqtest::QuoteRecord q = marketQuote(hq, 1, "600000");
    ASSERT_GT(q.closeP, 0.0f);

    client = std::make_unique<tradetest::RawClient>(quint16(m.captured(1).toUInt()));
    ASSERT_TRUE(client->isConnected());
    login();
    const tradetest::AnswerText data = ask("FuncID=102&F140=600000&F110=0&", 4);
    ASSERT_TRUE(data.success) << data.text.toStdString();
    EXPECT_EQ(expectQuoteInOrderData(data, q, 2), 5);

    // Today's orders are of the market's date.
    const tradetest::AnswerText orders = ask("FuncID=506&F1207=0&F110=0&", 5);
    ASSERT_TRUE(orders.success) << orders.text.toStdString();
    ASSERT_FALSE(orders.rows.isEmpty());
    for (int row = 0; row < orders.rows.size(); ++row)
        EXPECT_EQ(orders.at(row, 142), "20240315") << row;

    client.reset();
    tradesim.terminate();
    ASSERT_TRUE(tradesim.waitForFinished(20000));
}

} // namespace
