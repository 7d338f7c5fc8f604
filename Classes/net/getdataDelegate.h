#pragma once

#include "Classes/state/TradeSite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What the market connection asks of the data hub: where and how to connect,
// whether a network is there, and the server's time.
class getdataDelegate {
public:
    virtual ~getdataDelegate() = default;

    // The current market site; acceptSaved takes the saved index even when a
    // fastest-site choice is due.
    virtual std::optional<state::TradeSite> GetHqLoginSite(bool acceptSaved) = 0;
    virtual std::optional<state::TradeSite> getNextHqLoginSite() = 0;
    virtual void dealChangeNextHqSite() = 0;

    virtual bool IsHttpProxyWork() = 0;
    virtual QString getHttpProxyAddress() = 0;
    virtual QString getHttpProxyPort() = 0;      // decimal text
    virtual QString getHttpProxyUsername() = 0;
    virtual QString getHttpProxyPassword() = 0;

    virtual bool IsNetWorkOk() = 0;
    // Local time moved by the server clock's offset.
    virtual QDateTime getServerTime() = 0;

    // Trade side, asked by the trade connection.
    virtual std::optional<state::TradeSite> GetJyLoginSite(bool /*acceptSaved*/) { return std::nullopt; }
    virtual bool IsJyLocking() const { return false; }
    // Appends the relogin packet (head and enciphered body) to packet.
    virtual void genReloginData(QByteArray& /*packet*/) {}
    // A trade connection attempt starts: the public address is looked up anew.
    virtual void startInterNetIpLookup() {}
};
