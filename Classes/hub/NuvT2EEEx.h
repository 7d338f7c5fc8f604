#pragma once

#include "Classes/net/TradeAnswerReceiver.h"
#include "Classes/trade/NuvT2EE.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

class EGetData;
class SSLDelegate;

// The secure-session exchange on the trade connection: request 98 fetches
// the server's key, request 99 sends the client's key under it, and answer
// 99's session key becomes the body key before the delegate is told to log
// in. Every failure ends the exchange with the body key on the configured
// pass phrase, the key store wiped and the delegate told no. No flow starts
// it. Main thread only.
class NuvT2EEEx : public QObject, public TradeAnswerReceiver {
public:
    // InitWithParam: registers with the trade answer router.
    explicit NuvT2EEEx(EGetData* hub, QObject* parent = nullptr);
    ~NuvT2EEEx() override;

    // Puts the configured pass phrase back and sends request 98; during an
    // exchange it starts again.
    void StartSSLShake();
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

    NuvT2EE* m_t2ee() const { return m_t2ee_.get(); }
    void setM_t2ee(std::unique_ptr<NuvT2EE> keys) { m_t2ee_ = std::move(keys); }
    EGetData* eGetData() const { return eGetData_; }
    void setEGetData(EGetData* hub) { eGetData_ = hub; }
    int32_t windindex() const { return windindex_; }
    void setWindindex(int32_t index) { windindex_ = index; }
    SSLDelegate* mydelegate() const { return mydelegate_; }
    void setMydelegate(SSLDelegate* delegate) { mydelegate_ = delegate; }
    bool m_breloginflag() const { return m_breloginflag_; }
    void setM_breloginflag(bool relogin) { m_breloginflag_ = relogin; }

private:
    enum class Step { Idle, Waiting98, Waiting99 };

    void onServerKey(const QString& text);
    void onSessionKey(const QString& text);
    // Ends the exchange as failed; the alert unless the answer is a relogin's
    // own time-out or reconnect refusal.
    void fail(const QString& errorNumber = {});
    // A request the connection dropped unanswered fails one turn later, as
    // its time-out would.
    void failDropped();

    std::unique_ptr<NuvT2EE> m_t2ee_;
    EGetData* eGetData_ = nullptr;
    int32_t windindex_ = 0;
    SSLDelegate* mydelegate_ = nullptr;
    bool m_breloginflag_ = false;
    Step step_ = Step::Idle;
    uint32_t run_ = 0; // counts exchanges, so a late call knows its own
};
