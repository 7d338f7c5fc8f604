#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/asynclogindelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeConnection.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/SampleConfig.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace hubtest {

// The trade connection as the hub sees it: records every call in order.
class RecordingTrade : public TradeConnection {
public:
    void reconnect() override { calls.append(QStringLiteral("reconnect")); }
    void logout() override { calls.append(QStringLiteral("logout")); }
    void setNjobtimeout(int32_t seconds) override { jobTimeouts.append(seconds); }
    void SetBodyKey(QByteArrayView phrase) override
    {
        bodyKeys.append(phrase.toByteArray());
        key.setPhrase(phrase);
    }
    void ResetDesKey() override { calls.append(QStringLiteral("ResetDesKey")); }
    const BodyKey& bodyKey() const override { return key; }
    void SetSessionID(uint64_t id) override { sessionIds.append(id); }
    void setMyDelegate(TradeComDelegate* d) override { delegate = d; }

    QStringList calls;
    QList<int32_t> jobTimeouts;
    QList<QByteArray> bodyKeys;
    BodyKey key;
    QList<uint64_t> sessionIds;
    TradeComDelegate* delegate = nullptr;
};

// The login screen's side of the races: counts reports and notes whether each
// came on the main thread.
class RecordingLogin : public QObject, public asynclogindelegate {
public:
    void DoAfterFindBest() override { note(trade); }
    void DoAfterFindHqBest() override { note(market); }
    int market = 0, trade = 0;
    bool allOnMainThread = true;

private:
    void note(int& count)
    {
        ++count;
        allOnMainThread = allOnMainThread && QThread::currentThread() == thread();
    }
};

// An answer fixture: 16-byte header and body, made by make_hub_fixtures.py.
state::HqResultData fixture(const QString& name);
// An answer of the given bytes with a resultStat of 1.
state::HqResultData answerOf(const QByteArray& bytes);

using testkit::configWithSites;
using testkit::plistValue;
using testkit::sampleConfig;

// A hub over a fresh application folder and its own copy of the sample
// configuration, on manual time starting 2025-03-03 09:00:00.
class HubTest : public ::testing::Test {
protected:
    HubTest();
    // Writes the configuration the next client state reads.
    void useConfig(const QByteArray& xml);
    // A new hub (after useConfig, say).
    void remakeHub();
    // The broker's cache folder "…/T0002/" (the sample broker is "QMZQ").
    QString brokerFolder(const QString& qsjc = QStringLiteral("QMZQ")) const;

    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    testkit::ManualClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 0))};
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    EComm comm;
    RecordingTrade trade;
    std::unique_ptr<EGetData> hub;
};

} // namespace hubtest
