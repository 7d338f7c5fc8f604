/*
 * Keeps the trade session's secrets and session state. The trade and auth passwords and the
 * relogin token are stored in InputSave enciphered by secretkeeper, and each clear copy made here
 * is wiped after use. It also drives the heartbeat that sends a trade query with the current
 * session ID while logged in. Body-key changes are forwarded to the trade connection, and answers
 * are deciphered or decompressed through ParseRecv with the key from tradeRequests.
 */
#include "Classes/hub/EGetData.h"
#include "Classes/hub/TradeRequestSender.h"
#include "Classes/trade/NuvT2EE.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/SecretKeeper.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/trade/TradeWire.h"
#include "platform/Wipe.h"

namespace {

// Stores the bytes enciphered under the per-process key.
void keepEnciphered(state::InputSave& save, void (state::InputSave::*store)(const char*, size_t), QByteArrayView clear)
{
    // kept holds the enciphered form and is wiped after the store call returns.
    QByteArray kept = secretkeeper::keep(clear);
    (save.*store)(kept.constData(), size_t(kept.size()));
    platform::wipe(kept);
}

} // namespace

void EGetData::initCHBThread()
{
    // Each kHeartbeatMs tick calls startSendCHB; logoutTrade stops the timer.
    wtCHBTimer_.start(kHeartbeatMs, [this] { startSendCHB(); });
}

void EGetData::startSendCHB()
{
    // Sends only while tradeLoginFlag_ is set, with the session ID the last answer carried (see
    // dealTheData).
    if (tradeLoginFlag_)
        sendTradeQueryData(0, 0, inputSave_.sessionID);
}

bool EGetData::keepSecret(const QString& text, void (state::InputSave::*store)(const char*, size_t))
{
    QByteArray clear = text.toUtf8();
    // A secret longer than kMaxSecretBytes UTF-8 bytes is refused: nothing is stored, the previous
    // value stays and false is returned, while the clear copy is wiped either way.
    const bool fits = clear.size() <= kMaxSecretBytes;
    if (fits)
        keepEnciphered(inputSave_, store, clear);
    platform::wipe(clear);
    return fits;
}

QString EGetData::readSecret(const state::SecretBytes& kept)
{
    QByteArray bytes = kept.toByteArray();
    // Both the enciphered copy and the clear bytes are wiped, so only the returned QString keeps
    // the text.
    QByteArray clear = secretkeeper::read(bytes);
    QString text = QString::fromUtf8(clear);
    platform::wipe(bytes);
    platform::wipe(clear);
    return text;
}

bool EGetData::EncryptJymm(const QString& text) { return keepSecret(text, &state::InputSave::setjyPassword); }

QString EGetData::GetJymmString() const { return readSecret(inputSave_.password()); }

bool EGetData::EncryptauthPass(const QString& text) { return keepSecret(text, &state::InputSave::setauthPassword); }

QString EGetData::GetauthpassString() const { return readSecret(inputSave_.authpassword()); }

// The token is kept as the passwords are, whatever its length.
void EGetData::EncryptReloginSession(const QString& text)
{
    // An empty token releases the stored one instead of storing an empty cipher.
    if (text.isEmpty()) {
        inputSave_.releasereloginsession();
        return;
    }
    QByteArray clear = text.toUtf8();
    keepEnciphered(inputSave_, &state::InputSave::setReloginSession, clear);
    platform::wipe(clear);
}

QString EGetData::GetReloginSessionString() const { return readSecret(inputSave_.reloginsession()); }

// The kept secrets do not depend on the body key, so a change of key needs
// nothing more.
void EGetData::SetDesKey(const QString& phrase)
{
    QByteArray bytes = phrase.toUtf8();
    // The UTF-8 copy is wiped once the overload below has handed the phrase to the trade
    // connection.
    SetDesKey(QByteArrayView(bytes));
    platform::wipe(bytes);
}

void EGetData::SetDesKey(QByteArrayView phrase)
{
    // Without a trade connection the phrase is dropped.
    if (g_TradeComm_)
        g_TradeComm_->SetDesKey(phrase);
}

void EGetData::ResetDesKey()
{
    // NuvT2EE keys are wiped even when there is no trade connection.
    NuvT2EE::wipeKeys();
    if (g_TradeComm_)
        g_TradeComm_->ResetDesKey();
}

QByteArray EGetData::getEncrypted(const QByteArray& bytes) const
{
    return tradeRequests().key().enciphered(bytes);
}

std::optional<QString> EGetData::getDecrypt(const QByteArray& bytes, int offset) const
{
    // A fresh ParseRecv per call, using the current trade key; std::nullopt means no text could be
    // produced.
    return ParseRecv().getDecrypt(bytes, offset, tradeRequests().key());
}

std::optional<QString> EGetData::getDepress(const QByteArray& bytes, int offset, int rawLength)
{
    return ParseRecv().getDepress(bytes, offset, rawLength);
}

QString EGetData::dealTheData(const QByteArray& packet)
{
    // A session found in the answer is written straight into inputSave_, unlike SetSessionID, so
    // the trade connection is not updated here.
    if (const std::optional<uint64_t> session = readAnswerSession(packet))
        inputSave_.sessionID = *session;
    // An answer that cannot be decoded yields an empty string.
    return ParseRecv().decodePayload(packet, tradeRequests().key()).value_or(QString());
}
