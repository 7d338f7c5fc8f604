#pragma once

#include "Classes/hub/SSLDelegate.h"
#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/trade/reconnectDelegate.h"

#include <QObject>
#include <cstdint>

class EGetData;
class NuvT2EEEx;
class ETradeComm;
class SystemMenuDelegate;
class showBodyDelegate;

// The reconnection controller: after a lost link, an invalid session or a
// stale link it walks the trade sites from the saved one, asking before each
// further site, has the connection write the relogin ahead of its queue,
// retries the first relogin once and reads the relogin answer. Main thread only.
class NSReconnObject : public QObject, public reconnectDelegate, public TradeAnswerReceiver, public SSLDelegate {
public:
    static constexpr int kFirstStepMs = 500;

    // initWithGetData: registers with the trade answer router, becomes the
    // connection's relogin receiver and reconnect delegate, and prepares the
    // relogin's handshake object.
    explicit NSReconnObject(EGetData* hub, QObject* parent = nullptr);
    ~NSReconnObject() override;

    void startReconn() { m_breconning = true; }
    void stopReconn() { m_breconning = false; }
    bool IsReconning() const { return m_breconning; }

    void doasyncReconn();
    // The one retry at the same site.
    void relogin2();
    void doAfterReconnFailed();
    // The answer to "连接确认": 1 next site, 0 relogin pending, -1 trade logout.
    void handleResult(int result, int tag);

    // reconnectDelegate.
    bool AsyncReconnect() override;
    void stopreconnect() override { stopReconn(); }

    // Makes the handshake object, marked as a relogin's, with this controller
    // as its delegate. No flow starts it.
    void initT2ee();
    // A relogin handshake's verdict: continue the relogin, or fail it.
    void StartLogin(bool ok) override;

    // The relogin answer.
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;
    void autochangeuser();

    EGetData* eGetData = nullptr;
    bool m_breconning = false;
    int32_t windindex = 0;
    bool m_bfirstflag = false;
    int32_t m_nfirstindex = -1;
    int32_t m_ncurindex = -1;
    SystemMenuDelegate* systemDelegate = nullptr;
    showBodyDelegate* showDelegate = nullptr;
    NuvT2EEEx* m_t2ee = nullptr; // a Qt child

private:
    ETradeComm* comm() const;
    bool networkUp() const;
    int32_t siteCount() const;
    void later(int ms, void (NSReconnObject::*step)());
    void switchUser();
};
