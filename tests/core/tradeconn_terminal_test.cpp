/*
 * Tests of the terminal-information string that EGetData builds for login, and of the
 * public-address look-up it runs through an echo page. PageServer serves HTML on loopback: the
 * echo URL returns a page with an iframe, and the framed page carries the GB 18030 marker, an
 * address and a closing bracket. useEchoPage writes the URL into the config and rebuilds the
 * client info, which starts the look-up. Tests then pump until an address appears, or settle and
 * check that nothing more was fetched. The fixed FakeMachine values make each GetMachinInfo result
 * comparable with fakeTerminalInfo.
 */
#include "tests/core/hub_support.h"
#include "tests/core/tradeconn_support.h"
#include "tests/core/hub_test_seam.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace tradeconntest {
namespace {

// A loopback HTTP server answering GETs by path from a table; a path with no
// page leaves the request unanswered.
class PageServer : public QObject {
public:
    PageServer()
    {
        // Port 0 picks a free loopback port, which url reads back through serverPort.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may cover several connections, so every pending one is drained.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    QHash<QByteArray, QByteArray> pages;
    QList<QByteArray> paths;
    int connections = 0;
    int closed = 0;

private:
    void serve(QTcpSocket* socket)
    {
        // A request can arrive over several readyRead calls, so bytes are buffered per socket
        // until the blank line ending the header arrives.
        buffer_[socket] += socket->readAll();
        if (!buffer_[socket].contains("\r\n\r\n"))
            return;
        // Splitting the request line "GET /ip HTTP/1.1" on spaces puts the path at index 1.
        // value(1) gives an empty path if there is no second word.
        const QByteArray path = buffer_[socket].split(' ').value(1);
        buffer_.remove(socket);
        paths << path;
        // An unknown path is recorded but left open and unanswered, which models a page that never
        // replies.
        if (!pages.contains(path)) {
            waiting << socket;
            return;
        }
        respond(socket, pages.value(path));
    }

public:
    // Answers the requests left waiting with this page.
    void answerWaiting(const QByteArray& page)
    {
        // std::exchange empties the list before any reply is sent. Sockets the client has already
        // closed are skipped.
        for (QTcpSocket* socket : std::exchange(waiting, {}))
            if (socket->state() == QAbstractSocket::ConnectedState)
                respond(socket, page);
    }

private:
    void respond(QTcpSocket* socket, const QByteArray& page)
    {
        // Content-Length and Connection: close tell the client where the page ends, and the server
        // then closes its side.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(page.size())
                      + "\r\nConnection: close\r\n\r\n" + page);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffer_;
    QList<QTcpSocket*> waiting;
};

// "您的IP是：[" in GB 18030, as Python's 'gb18030' codec writes it.
const QByteArray kMarkerGb18030 = QByteArray::fromHex("c4fab5c44950cac7a3ba5b");

class TradeConnTerminalTest : public TradeHubTest {
protected:
    // Rebuilds the client state with this echo page; the look-up starts.
    void useEchoPage(const QString& url)
    {
        ASSERT_TRUE(resources.add(QStringLiteral("eTrade.xml"),
                                  hubtest::sampleConfig({{QStringLiteral("<JyParams "),
                                                          QStringLiteral("<JyParams ipechourl=\"") + url
                                                              + QStringLiteral("\" ")}})));
        // Clearing the client info makes InitClientInfo build a new one from the rewritten config.
        // The account number is then set again, as the constructor did.
        EGetDataTestSeam::setClientInfo(*hub, nullptr);
        hub->InitHqInfo();
        hub->InitClientInfo();
        hub->clientinfos()->m_zjzh = QStringLiteral("123456789");
    }
    void echoPages(const QByteArray& ipPage)
    {
        // page1 frames /ip by its absolute loopback URL, so a successful look-up fetches two
        // paths.
        pages.pages["/page1"] = "<html><iframe src=\"" + pages.url(QStringLiteral("/ip")).toUtf8() + "\"></iframe></html>";
        pages.pages["/ip"] = ipPage;
    }
    PageServer pages;
};

TEST_F(TradeConnTerminalTest, ItemsFromTheSources)
{
    EXPECT_EQ(hub->GetMachinInfo(), fakeTerminalInfo());
    EXPECT_TRUE(fakeTerminalInfo().contains(QStringLiteral("6.1.0-18-amd64;;02:00:00:AA:BB:CC;S123;;")));
    machine.interfaces.clear();
    // With no interfaces the MAC item is empty, leaving three semicolons between the release and
    // the serial.
    EXPECT_TRUE(hub->GetMachinInfo().contains(QStringLiteral("6.1.0-18-amd64;;;S123;;")));
}

TEST_F(TradeConnTerminalTest, ItemsCannotAddPairsOrShiftItems)
{
    // Semicolons, '&' and '=' are dropped from an item, so "Test;User&F120=9" becomes
    // "TestUserF1209" and stays in item 2.
    machine.user = QStringLiteral("Test;User&F120=9");
    EXPECT_EQ(hub->GetMachinInfo().section(QLatin1Char(';'), 2, 2), QStringLiteral("TestUserF1209"));
    // The explicit length 7 keeps the embedded NUL. CR, LF and NUL are all dropped, leaving "abc".
    machine.host = QString::fromUtf8("a\r\nb\0c", 7);
    EXPECT_EQ(hub->GetMachinInfo().section(QLatin1Char(';'), 1, 1), QStringLiteral("abc"));

    startSim();
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    QList<QByteArray> keys;
    for (const sim::TradeSimPair& pair : server->requests().first().pairs)
        keys << pair.key;
    // The login request still has exactly these eleven keys in this order, so the user text added
    // no pair.
    EXPECT_EQ(keys, (QList<QByteArray>{"FUNCTYPE", "BranchID", "MAC", "F120", "F134", "F125", "F121", "F123", "FuncID",
                                       "F1206", "F1292"}));
}

TEST_F(TradeConnTerminalTest, ThePublicAddressComesFromTheFramedPage)
{
    echoPages("<p>" + kMarkerGb18030 + "203.0.113.7]</p>");
    hub->setNetStat(1);
    const float before = hub->dataRec();
    useEchoPage(pages.url(QStringLiteral("/page1")));
    ASSERT_TRUE(pump(scheduler, [this] { return !hub->GetInterNetIp().isEmpty(); }));
    EXPECT_EQ(hub->GetInterNetIp(), QStringLiteral("203.0.113.7"));
    EXPECT_EQ(hub->GetMachinInfo(), fakeTerminalInfo(QStringLiteral("203.0.113.7")));
    // The received count grows by the two page bodies only. The HTTP headers are not included in
    // the count.
    EXPECT_EQ(hub->dataRec() - before, float(pages.pages["/page1"].size() + pages.pages["/ip"].size()));

    // With status 2 the bytes are counted in dataRec_3G instead.
    hub->setNetStat(2);
    const float before3G = hub->dataRec_3G();
    hub->startInterNetIpLookup();
    // Four paths: two from the first look-up and two from this one.
    ASSERT_TRUE(pump(scheduler, [this] { return pages.paths.size() == 4; }));
    ASSERT_TRUE(pump(scheduler, [&] { return hub->dataRec_3G() > before3G; }));
    // Settling after the first increase shows that no further bytes are added.
    settle(scheduler);
    EXPECT_EQ(hub->dataRec_3G() - before3G, float(pages.pages["/page1"].size() + pages.pages["/ip"].size()));
}

TEST_F(TradeConnTerminalTest, OnlyHttpFramesAreFetched)
{
    // Neither file: nor ftp: frames are fetched, so only page1 is ever requested and no address is
    // set.
    for (const QByteArray& frame : {QByteArray("file:///etc/hostname"), QByteArray("ftp://127.0.0.1/ip")}) {
        pages.paths.clear();
        pages.pages["/page1"] = "<iframe src=\"" + frame + "\">";
        useEchoPage(pages.url(QStringLiteral("/page1")));
        ASSERT_TRUE(pump(scheduler, [this] { return pages.paths.size() == 1; }));
        settle(scheduler, 300);
        EXPECT_EQ(pages.paths.size(), 1);
        EXPECT_TRUE(hub->GetInterNetIp().isEmpty());
    }
}

TEST_F(TradeConnTerminalTest, TheAddressKeepsOnlyAddressCharacters)
{
    echoPages(kMarkerGb18030 + "203.0.113.7&F120=9]");
    useEchoPage(pages.url(QStringLiteral("/page1")));
    ASSERT_TRUE(pump(scheduler, [this] { return !hub->GetInterNetIp().isEmpty(); }));
    EXPECT_EQ(hub->GetInterNetIp(), QStringLiteral("203.0.113.7F1209"));
    startSim();
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // The address adds no F120 pair: the login still has one F120 and eleven pairs in all.
    EXPECT_EQ(server->requests().first().count("F120"), 1);
    EXPECT_EQ(server->requests().first().pairs.size(), 11);
}

TEST_F(TradeConnTerminalTest, ASilentPageNeverHoldsUpALogin)
{
    startSim();
    useEchoPage(pages.url(QStringLiteral("/never")));
    ASSERT_TRUE(pump(scheduler, [this] { return pages.paths.size() == 1; }));
    ASSERT_TRUE(hub->sendTradeQueryData(1, i1, 0));
    ASSERT_TRUE(pump(scheduler, [this] { return server->requests().size() == 1; }));
    // The login goes out at once, carrying terminal information with an empty address item, while
    // the look-up is still waiting.
    EXPECT_EQ(server->requests().first().value("F1292"), fakeTerminalInfo());
    scheduler.advance(8000);  // the fetch gives up
    settle(scheduler);
    // A late page is no longer taken.
    pages.pages["/ip"] = kMarkerGb18030 + "203.0.113.7]";
    const float before = hub->dataRec();
    // A late answer framing /ip leads to no /ip fetch, no address and no counted bytes.
    pages.answerWaiting("<iframe src=\"" + pages.url(QStringLiteral("/ip")).toUtf8() + "\">");
    settle(scheduler, 500);
    EXPECT_EQ(pages.paths.size(), 1);
    EXPECT_TRUE(hub->GetInterNetIp().isEmpty());
    EXPECT_EQ(hub->dataRec(), before);
}

TEST_F(TradeConnTerminalTest, ALongPageOrNoPageGivesNoAddress)
{
    // The frame tag starts 100 bytes short of 100 KiB into the page. The test requires that no /ip
    // fetch follows.
    pages.pages["/page1"] = QByteArray(100 * 1024 - 100, ' ') + "<iframe src=\"" + pages.url(QStringLiteral("/ip")).toUtf8() + "\">";
    pages.pages["/ip"] = kMarkerGb18030 + "203.0.113.7]";
    useEchoPage(pages.url(QStringLiteral("/page1")));
    ASSERT_TRUE(pump(scheduler, [this] { return pages.paths.size() == 1; }));
    settle(scheduler, 300);
    EXPECT_EQ(pages.paths.size(), 1);
    EXPECT_TRUE(hub->GetInterNetIp().isEmpty());

    useEchoPage(QString());
    settle(scheduler, 200);
    // An empty URL starts no fetch, so the connection count stays at the one from the first part.
    EXPECT_EQ(pages.connections, 1);
}

TEST(TradeConnCompileDate, BuildDateAsEightDigits)
{
    // The input takes the form "Mmm dd yyyy", with a space-padded day, and becomes yyyymmdd. An
    // unknown month name such as "Xyz" gives month 01. With no argument the result is still eight
    // characters.
    EXPECT_EQ(EGetData::GetCompileDate("Mar  3 2025"), QStringLiteral("20250303"));
    EXPECT_EQ(EGetData::GetCompileDate("Dec 14 2026"), QStringLiteral("20261214"));
    EXPECT_EQ(EGetData::GetCompileDate("Xyz 10 2026"), QStringLiteral("20260110"));
    EXPECT_EQ(EGetData::GetCompileDate().size(), 8);
}

} // namespace
} // namespace tradeconntest
