/*
 * Serves the two-step key exchange on the /Session.dll request lines. answer sends a touch line
 * with index 98 to touch and a shake line with index 99 to shake, and gives every other request a
 * failure answer. touch returns the server's public key and the client key size, and marks the
 * connection state. shake needs that mark: it deciphers and checks the client's public blob, then
 * enciphers a session phrase under it. The server key is made on first use and kept, and phrases
 * come from a generator seeded at construction unless the options fix one.
 */
#include "tools/sim/TradeSimHandshake.h"

#include "tools/sim/TradeSimAnswer.h"
#include "tools/sim/TradeSimRequest.h"

namespace sim {

namespace {

// 260 bytes Base64-encode as ceil(260/3) = 87 groups of 4 characters, which is 348 characters. Any
// other length is refused before decoding.
constexpr int kClientBlobText = 348; // Base64 characters of a 260-byte blob
constexpr int kPhraseLength = 13;
const char kPhraseAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#$";

// Counts the significant bits of a big-endian number by walking down from the top bit of its first
// byte. A 64-byte modulus whose first byte is 0xC3 keeps bits at 8 and gives 63*8 + 8 = 512. A
// first byte of 0x01 walks bits down to 1 and gives 505.
int bitLength(const QByteArray& number)
{
    if (number.isEmpty())
        return 0;
    int bits = 8;
    while (!(uint8_t(number[0]) & 0x80u >> (8 - bits)))
        --bits;
    return int(number.size() - 1) * 8 + bits;
}

} // namespace

TradeSimHandshake::TradeSimHandshake(const TradeSimHandshakeOptions& options, uint64_t seed)
    : options_(options), random_(seed ^ 0x55AA5A5A0F0F1234ULL)
{
}

const SimRsaKey& TradeSimHandshake::serverKey()
{
    if (!serverKey_)
        serverKey_ = SimRsaKey::generate(options_.keyBits, 65537);
    if (!serverKey_)
        qFatal("tradesim: OpenSSL made no %d-bit RSA key", options_.keyBits);
    return *serverKey_;
}

QString TradeSimHandshake::refusedText() { return TradeSimAnswer::failure(-30, QStringLiteral("密钥交换失败")); }

TradeSimHandshake::Outcome TradeSimHandshake::answer(const TradeSimRequest& request, ConnectionState& state)
{
    // The line and the index must agree. A touch line carrying 99, or a shake line carrying 98,
    // falls through to the failure answer below.
    const bool touchLine = request.requestLine == kTouchRequestLine && request.requestIndex == 98;
    const bool shakeLine = request.requestLine == kShakeRequestLine && request.requestIndex == 99;
    if (touchLine)
        return touch(request, state);
    if (shakeLine)
        return shake(request, state);
    Outcome outcome;
    outcome.text = TradeSimAnswer::failure(-9, QStringLiteral("不支持的功能号"));
    outcome.record.requestIndex = request.requestIndex;
    outcome.record.refusal = QStringLiteral("request line and index do not match");
    return outcome;
}

TradeSimHandshake::Outcome TradeSimHandshake::touch(const TradeSimRequest& request, ConnectionState& state)
{
    Outcome outcome;
    outcome.record.requestIndex = 98;
    // The mark is cleared before the check, so a refused 98 also cancels any earlier one.
    state.touched = false;
    // A 98 is exactly the 20-byte packet head, and any enciphered body after it is refused.
    if (request.packet.size() != 20) {
        outcome.text = refusedText();
        outcome.record.refusal = QStringLiteral("98 with a body");
        return outcome;
    }
    state.touched = true;
    outcome.text = QStringLiteral("I|0|type=%1&pkey=%2|")
                       .arg(options_.clientBits)
                       .arg(QString::fromLatin1(toKeyText(serverKey().publicBlob().bytes())));
    return outcome;
}

TradeSimHandshake::Outcome TradeSimHandshake::shake(const TradeSimRequest& request, ConnectionState& state)
{
    Outcome outcome;
    TradeSimHandshakeRecord& record = outcome.record;
    record.requestIndex = 99;
    const auto refuse = [&](const QString& why) {
        outcome.text = refusedText();
        record.refusal = why;
        return outcome;
    };
    // The mark is used up before any check, so each 99, refused or not, needs a fresh 98 before
    // the next one.
    const bool touched = state.touched;
    state.touched = false;
    if (!touched)
        return refuse(QStringLiteral("99 before 98"));
    // The body must be a single pair that starts with skey= and ends in &. mid(5).chopped(1) then
    // strips both to leave the key text.
    if (!request.body.startsWith("skey=") || !request.body.endsWith('&') || request.pairs.size() != 1)
        return refuse(QStringLiteral("body is not skey=...&"));
    const std::optional<QByteArray> cipher = fromKeyText(request.body.mid(5).chopped(1));
    if (!cipher)
        return refuse(QStringLiteral("skey is not percent-encoded Base64"));
    QString why;
    const std::optional<QByteArray> text = serverKey().decipher(*cipher, &why);
    if (!text)
        return refuse(why);
    if (text->size() != kClientBlobText)
        return refuse(QStringLiteral("client key text of %1 bytes, not 348").arg(text->size()));
    const auto blobBytes =
        QByteArray::fromBase64Encoding(*text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<SimPublicBlob> blob =
        blobBytes ? SimPublicBlob::read(blobBytes.decoded) : std::optional<SimPublicBlob>();
    if (!blob)
        return refuse(QStringLiteral("client key is not a 260-byte blob"));
    // The blob's fields are recorded before the size and exponent checks, so a refused 99 still
    // shows what the client sent.
    record.clientBits = blob->bits;
    record.clientModulus = blob->modulus;
    record.clientExponent = blob->exponent;
    if (blob->bits != uint32_t(options_.clientBits))
        return refuse(QStringLiteral("client key of %1 bits, %2 asked").arg(blob->bits).arg(options_.clientBits));
    // The declared bit count and the modulus's actual length are checked separately, so a blob
    // that declares 512 bits but has a shorter modulus fails here.
    if (bitLength(blob->modulus) != options_.clientBits)
        return refuse(QStringLiteral("client modulus of %1 bits").arg(bitLength(blob->modulus)));
    if (blob->exponent != QByteArray(1, '\3'))
        return refuse(QStringLiteral("client exponent is not 3"));
    const std::optional<SimRsaKey> clientKey = SimRsaKey::fromPublic(*blob);
    if (!clientKey)
        return refuse(QStringLiteral("client key not usable"));

    // A configured phrase is answered on every exchange; otherwise each successful 99 draws a new
    // one.
    const QByteArray phrase = options_.phrase.isEmpty() ? nextPhrase() : options_.phrase;
    const QByteArray sealed = clientKey->encipher(phrase);
    if (sealed.isEmpty())
        return refuse(QStringLiteral("phrase not enciphered"));
    record.phrase = phrase;
    // outcome.phrase is set only on this full-success path, and the caller switches the
    // connection's cipher only when it is set.
    outcome.phrase = phrase;
    outcome.text = QStringLiteral("I|0|Key=%1|").arg(QString::fromLatin1(toKeyText(sealed)));
    return outcome;
}

QByteArray TradeSimHandshake::nextPhrase()
{
    QByteArray phrase;
    for (int i = 0; i < kPhraseLength; ++i)
        phrase += kPhraseAlphabet[random_.next() % (sizeof kPhraseAlphabet - 1)];
    return phrase;
}

} // namespace sim
