#pragma once

#include "Classes/trade/BodyKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

class TradeComDelegate;
class getdataDelegate;

// What the data hub asks of the trade connection.
class TradeConnection {
public:
    virtual ~TradeConnection() = default;
    // Starts one reconnect (and relogin) of the trade connection.
    virtual void reconnect() = 0;

    // Login, session and body key. Empty by default so that a stand-in
    // implements only what it is asked.
    // Forgets the login: drops waiting requests, clears the session.
    virtual void logout() {}
    // Seconds a request other than the login may wait for its answer.
    virtual void setNjobtimeout(int32_t /*seconds*/) {}
    // Folds the broker's pass phrase into the body key.
    virtual void SetBodyKey(QByteArrayView /*phrase*/) {}
    // A key folded from another phrase replaces it until ResetDesKey.
    virtual void SetDesKey(QByteArrayView /*phrase*/) {}
    // Back to the broker's pass-phrase key after a session key, which is wiped.
    virtual void ResetDesKey() {}
    // The key request bodies are enciphered and answers deciphered with; the
    // all-zero key until one is set.
    virtual const BodyKey& bodyKey() const
    {
        static const BodyKey none;
        return none;
    }
    // The session id that trade requests carry.
    virtual void SetSessionID(uint64_t /*sessionID*/) {}
    // Where heartbeat session ids go.
    virtual void setMyDelegate(TradeComDelegate* /*delegate*/) {}
    // The hub the connection asks for sites, the proxy and the network state.
    virtual void setMygetDataDelegate(getdataDelegate* /*hub*/) {}

    // Trade requests (the hub's builders). Queues or writes one request
    // packet; every request gets an answer, if only the connection's own,
    // and the result is true. False when the request was dropped unwritten
    // and unanswered: a heartbeat the connection cannot send now, or a
    // key-exchange request while another is in flight.
    virtual bool AsyncSendData(const QByteArray& /*data*/, int32_t /*length*/, int16_t /*objIndex*/,
                               int16_t /*reqIndex*/)
    {
        return true;
    }
    // The hardware address text every request body carries as "MAC".
    virtual QString getMacsstr() const { return {}; }
    // Router index of the relogin answers' receiver.
    virtual int32_t getLoginwindindex() const { return 0; }
};
