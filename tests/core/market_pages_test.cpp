/*
 * Tests how EGetData fetches web pages over HTTP: link lists, articles, timeouts, refused or
 * oversized pages, traffic counting by network kind, and the saved traffic record. PageServer is a
 * local web server the tests can stub or keep silent. The MarketPages fixture builds a hub with
 * client info and a cache, then waits on its asynchronous callbacks. Time-based cases drive a
 * manual clock and scheduler instead of waiting in real time. The static scanLinkPage and
 * scanArticlePage parsers are also tested directly, with no network.
 */
#include "Classes/hub/EGetData.h"
#include "Classes/state/localCache.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TempAppFolder.h"
#include "tests/core/hub_test_seam.h"

#include <QDirIterator>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A loopback web server that answers every request with one page, or never.
class PageServer : public QObject {
public:
    // Answers a request only once the bytes gathered so far end with the blank line that closes
    // HTTP headers, so a request split over several reads gets a single reply.
    PageServer()
    {
        // Port 0 lets the system pick a free loopback port, read back through port().
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection in one signal, since several may queue before the
            // slot runs.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes from every socket build up in one buffer, which tests also read to see
                    // that a request was fully sent.
                    requests += socket->readAll();
                    if (silent || !requests.endsWith("\r\n\r\n"))
                        return;
                    // Content-Length comes from page.size(), so the body length a test sets is
                    // exactly the count the hub should record as received.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    QByteArray page;
    // When set, requests are still recorded but never answered, which makes the client hit its
    // timeout.
    bool silent = false;
    int connections = 0;
    QByteArray requests;

private:
    QTcpServer server_;
};

class MarketPages : public ::testing::Test {
protected:
    // The hub needs client info with a cache before it can fetch; net status 1 selects the first
    // traffic counter pair for received bytes.
    MarketPages()
    {
        EGetDataTestSeam::setClientInfo(hub, std::make_unique<state::ClientInfo>());
        hub.clientinfos()->caches = std::make_unique<state::localCache>(QStringLiteral("TEST"));
        hub.setNetStat(1);
    }

    // Turns the asynchronous title fetch into a return value; the result stays empty if the
    // callback has not run by the time waitUntil returns.
    std::optional<QList<state::InfoUnit>> links(const QString& url)
    {
        std::optional<QList<state::InfoUnit>> got;
        hub.getInformationTitleData(url, [&](const QList<state::InfoUnit>& items) { got = items; });
        testkit::waitUntil([&] { return got.has_value(); });
        return got;
    }

    // The outer optional shows that the callback ran; the inner one is the body or the hub's
    // failure.
    std::optional<std::optional<QString>> article(const QString& url)
    {
        std::optional<std::optional<QString>> got;
        hub.getInformationTextData(url, [&](const std::optional<QString>& body) { got = body; });
        testkit::waitUntil([&] { return got.has_value(); });
        return got;
    }

    // Members are built in declaration order, so the temporary folder, clock and scheduler all
    // exist before hub is built.
    testkit::TempAppFolder folder;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    EGetData hub{nullptr, nullptr};
    PageServer server;
};

TEST_F(MarketPages, LinkPageItems)
{
    const QString p = QString::number(server.port());
    server.page = QStringLiteral("<html><a href=\"news/1.html\">标题一</a><a href=\"list.jsp?id=1&amp;p=2\">二</a>"
                                 "<a href=\"http://127.0.0.1:%1/x?a=1&amp;b=2\">三</a><a href=\"https://h.example/y\">四</a></html>")
                      .arg(p).toUtf8();
    hub.setInfoServer(server.address());
    const auto items = links(QStringLiteral("http://127.0.0.1:%1/list").arg(p));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 4);
    // An escaped &amp; is turned back into & only in links the hub builds from relative ones;
    // absolute links, on this host or another, stay exactly as found.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("http://127.0.0.1:%1/news/1.html").arg(p), QStringLiteral("标题一")},
        {QStringLiteral("http://127.0.0.1:%1/list.jsp?id=1&p=2").arg(p), QStringLiteral("二")},
        {QStringLiteral("http://127.0.0.1:%1/x?a=1&amp;b=2").arg(p), QStringLiteral("三")},
        {QStringLiteral("https://h.example/y"), QStringLiteral("四")},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items->at(i).href, expected.at(i).first) << i;
        EXPECT_EQ(items->at(i).title, expected.at(i).second) << i;
    }
    // The hub also keeps the raw page text it received.
    EXPECT_EQ(hub.info_data(), QString::fromUtf8(server.page));
}

TEST(MarketPageScans, LinksWithoutServerOrEnd)
{
    // With no information server, relative links are kept as found.
    const auto kept = EGetData::scanLinkPage(QStringLiteral("<a href=\"a?x&amp;y\">t</a>"), QString());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0).href, QStringLiteral("a?x&amp;y"));
    // A link without its end stops the scan and keeps what came before.
    const auto cut = EGetData::scanLinkPage(QStringLiteral("<a href=\"a\">one</A><a href=\"b\">two"), QStringLiteral("h:1"));
    // The closing tag matches case-insensitively (</A>), while the second link has no closing tag
    // and is dropped.
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut.at(0).title, QStringLiteral("one"));
    // An opening tag that never closes yields no links at all.
    EXPECT_TRUE(EGetData::scanLinkPage(QStringLiteral("<a href=\"b\""), QString()).isEmpty());
    EXPECT_TRUE(EGetData::scanLinkPage(QStringLiteral("no links"), QString()).isEmpty());
}

TEST(MarketPageScans, Articles)
{
    // An article is the text inside <p>…</p>, split at <br/> into title, time and body, each
    // trimmed of spaces and tabs.
    const auto a = EGetData::scanArticlePage(QStringLiteral("<p>标题<br/>2024-05-06 10:00<br/> \t正文\t </p>"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at(0), QStringLiteral("标题"));
    EXPECT_EQ(a->at(1), QStringLiteral("2024-05-06 10:00"));
    EXPECT_EQ(a->at(2), QStringLiteral("正文"));
    // Rejected: no opening <p>.
    EXPECT_FALSE(EGetData::scanArticlePage(QStringLiteral("标题<br/>t<br/>b</p>")));
    // Rejected: text comes before the <p>.
    EXPECT_FALSE(EGetData::scanArticlePage(QStringLiteral("x<br/><p>标题<br/>t<br/>b</p>")));
    // Rejected: only two parts, with no body.
    EXPECT_FALSE(EGetData::scanArticlePage(QStringLiteral("<p>标题<br/>t</p>")));
}

TEST_F(MarketPages, ArticleFetched)
{
    server.page = QStringLiteral("<p>标题<br/>2024-05-06 10:00<br/> \t正文\t </p>").toUtf8();
    const auto got = article(QStringLiteral("http://%1/a").arg(server.address()));
    // The callback gets only the body; the title and time go into separate hub fields.
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(**got, QStringLiteral("正文"));
    EXPECT_EQ(hub.currTitleString(), QStringLiteral("标题"));
    EXPECT_EQ(hub.currTimeString(), QStringLiteral("2024-05-06 10:00"));
    EXPECT_EQ(hub.currentString(), QStringLiteral("正文"));
}

TEST_F(MarketPages, SilentServerFailsAfterEightSecondsWithoutBlocking)
{
    server.silent = true;
    std::optional<QList<state::InfoUnit>> got;
    hub.getInformationTitleData(QStringLiteral("http://%1/x").arg(server.address()),
                                [&](const QList<state::InfoUnit>& items) { got = items; });
    // Waits until the full request has arrived, so the hub's request and its timeout have started
    // before time is advanced.
    ASSERT_TRUE(testkit::waitUntil([&] { return server.requests.endsWith("\r\n\r\n"); }));
    bool ran = false;
    // A zero-delay task that still runs shows the pending fetch does not block the scheduler.
    platform::Scheduler::instance().singleShot(0, [&] { ran = true; });
    scheduler.advance(0);
    EXPECT_TRUE(ran);
    // At 7999 ms nothing has arrived; one more millisecond reaches 8000 and the callback fires
    // with an empty list.
    scheduler.advance(7999);
    EXPECT_FALSE(got);
    scheduler.advance(1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isEmpty());
    // A timed-out fetch adds nothing to either received-byte counter.
    EXPECT_EQ(hub.dataRec(), 0.0f);
    EXPECT_EQ(hub.dataRec_3G(), 0.0f);
}

TEST_F(MarketPages, PagesCountByNetworkKind)
{
    // A 1234-byte body; headers are not counted, so the counters should move by exactly 1234.
    server.page = QByteArray(1234, 'x');
    struct Case {
        int32_t netStat;
        float rec, rec3G;
    };
    // Net status 1 counts into dataRec, 2 into dataRec_3G, and 0 into neither.
    for (const Case& c : {Case{1, 1234, 0}, Case{2, 0, 1234}, Case{0, 0, 0}}) {
        // Zeroes both received counters before each case but keeps the sent counters, so every
        // case starts from the same received totals.
        EGetDataTestSeam::setTraffic(hub, 0, hub.dataSend(), 0, hub.dataSend_3G());
        hub.setNetStat(c.netStat);
        ASSERT_TRUE(links(QStringLiteral("http://%1/p").arg(server.address())));
        EXPECT_EQ(hub.dataRec(), c.rec) << c.netStat;
        EXPECT_EQ(hub.dataRec_3G(), c.rec3G) << c.netStat;
    }
}

TEST_F(MarketPages, RefusedUrlsAndOversizedPages)
{
    std::optional<std::optional<QString>> got;
    // A file: URL is refused before any network use: the callback runs before the call returns,
    // with no body and no connection.
    hub.getInformationTextData(QStringLiteral("file:///etc/hostname"), [&](const std::optional<QString>& b) { got = b; });
    ASSERT_TRUE(got);  // at once
    EXPECT_FALSE(*got);
    EXPECT_EQ(server.connections, 0);

    // A 3 MiB page is over the hub's size limit, so the fetch yields an empty list and no received
    // bytes.
    server.page = QByteArray(3 * 1024 * 1024, 'x');
    const auto big = links(QStringLiteral("http://%1/big").arg(server.address()));
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->isEmpty());
    EXPECT_EQ(hub.dataRec(), 0.0f);
}

TEST_F(MarketPages, TrafficRecordRoundTrip)
{
    EGetDataTestSeam::setTraffic(hub, 1234, 5, 678, 9);
    // Writes the four counters to a file named datalitj.arch somewhere under the application
    // folder, found by the recursive search below.
    hub.saveDataLLTJ();
    QString path;
    QDirIterator it(folder.applicationFolder(), {QStringLiteral("datalitj.arch")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        path = it.next();
    ASSERT_FALSE(path.isEmpty());
    QProcess python;
    // Reads the file with Python's plistlib to confirm it is a property list; keys are matched by
    // suffix, at any depth, and the values print as floats.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "found = {}\n"
                                 "def walk(v):\n"
                                 "    if isinstance(v, dict):\n"
                                 "        for k, x in v.items():\n"
                                 "            for n in ('Wifisndlen', 'Wifircvlen', 'g3sndlen', 'g3rcvlen'):\n"
                                 "                if k.endswith(n): found[n] = x\n"
                                 "            walk(x)\n"
                                 "walk(plistlib.load(open(sys.argv[1], 'rb')))\n"
                                 "print(found['Wifircvlen'], found['Wifisndlen'], found['g3rcvlen'], found['g3sndlen'])\n"),
                  path});
    // Allows Python up to 10 seconds; any error output is printed when the values do not match.
    ASSERT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("1234.0 5.0 678.0 9.0"))
        << python.readAllStandardError().toStdString();

    // Zeroing the counters first shows that readDataLLTJ really restores them from the file.
    EGetDataTestSeam::setTraffic(hub, 0, 0, 0, 0);
    hub.readDataLLTJ();
    EXPECT_EQ(hub.dataRec(), 1234.0f);
    EXPECT_EQ(hub.dataSend(), 5.0f);
    EXPECT_EQ(hub.dataRec_3G(), 678.0f);
    EXPECT_EQ(hub.dataSend_3G(), 9.0f);
}

} // namespace
