// The trade request log: the latest request, masked, written whole and off
// the main thread.
#include "tests/core/hub_test_seam.h"
#include "tests/core/sync_probe.h"
#include "tests/core/tradeconn_support.h"
#include "tests/support/LogCapture.h"

#include <QFile>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace tradeconntest {
namespace {

using RequestLogTest = TradeHubTest;

// Sends a request with the account given, whose value and length show in the body.
void sendWithAccount(EGetData& hub, int16_t receiver, int n)
{
    hub.inputSave().accout = QString::number(n).repeated(n % 7 + 1);
    hub.sendTradeQueryData(2, receiver, 0);
}

TEST_F(RequestLogTest, TheLogHoldsTheLatestRequestMaskedAndAReaderNeverMeetsAPart)
{
    startSim();
    testkit::LogCapture log(QStringLiteral("qelmar.trade.debug=true"));
    std::atomic<bool> reading{true};
    std::mutex seenMutex;
    std::set<QByteArray> seen;
    std::thread reader([&] {
        while (reading) {
            QFile file(hub->logpath());
            if (file.open(QIODevice::ReadOnly)) {
                const std::lock_guard lock(seenMutex);
                seen.insert(file.readAll());
            }
        }
    });
    constexpr int kRequests = 60;
    for (int n = 0; n < kRequests; ++n) {
        sendWithAccount(*hub, i1, n);
        // Now and then the writer catches up, so that the file changes many times.
        if (n % 4 == 0)
            EGetDataTestSeam::waitForRequestLog(*hub);
    }
    EGetDataTestSeam::waitForRequestLog(*hub);
    reading = false;
    reader.join();

    const QStringList bodies = log.texts(QStringLiteral("qelmar.trade"), QtDebugMsg).filter(QStringLiteral("F134="));
    ASSERT_EQ(bodies.size(), kRequests);
    std::set<QByteArray> logged;
    for (const QString& body : bodies)
        logged.insert(body.toUtf8());
    EXPECT_GT(seen.size(), 1u);
    for (const QByteArray& content : seen)
        EXPECT_TRUE(logged.count(content)) << content.toStdString();
    EXPECT_EQ(readLog(), bodies.last().toUtf8());
    EXPECT_TRUE(readLog().contains("F134=******&"));
    EXPECT_FALSE(readLog().contains("135790"));
}

TEST_F(RequestLogTest, TheMainThreadNeverSyncsTheLogWhichIsStillSynced)
{
    startSim();
    const syncprobe::Counts before = syncprobe::counts();
    for (int n = 0; n < 5; ++n)
        sendWithAccount(*hub, i1, n);
    EXPECT_EQ(syncprobe::counts().mainThread, before.mainThread);
    EGetDataTestSeam::waitForRequestLog(*hub);
    // Synced by the writer's thread: a power cut leaves a whole file.
    EXPECT_GT(syncprobe::counts().otherThreads, before.otherThreads);
    EXPECT_EQ(syncprobe::counts().mainThread, before.mainThread);
    EXPECT_TRUE(readLog().contains("F120=44444&"));
}

} // namespace
} // namespace tradeconntest
