/*
 * Text helpers for the answer readers: cutting a string's UTF-8 form to a byte limit without
 * splitting a character, decoding a code field and a GB 18030 name field, and finding where a
 * NUL-padded field ends.
 */
#include "Classes/hq/HqBody.h"

#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace hqbody {

QByteArray utf8Within(const QString& text, qsizetype limit)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return bytes;
    // Example: "ab中" is 5 bytes (a, b, E4 B8 AD); with limit 4, bytes 4 and 3 are continuation
    // bytes, so cut steps back to 2 and "ab" is returned.
    qsizetype cut = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

QString codeText(const char* data, qsizetype length)
{
    // Digits, the usual case, need no decoder.
    if (std::all_of(data, data + length, [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(data, length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, length));
    // Invalid UTF-8 gives "(null)" rather than a partly decoded code.
    return decoder.hasError() ? QStringLiteral("(null)") : text;
}

QString gbText(const char* data, qsizetype length)
{
    if (length <= 0)
        return QString();
    return platform::TextCodec::decodeGb18030(data, size_t(length)).value_or(QString());
}

qsizetype beforeNul(const char* data, qsizetype length)
{
    if (length <= 0)
        return 0;
    const void* nul = std::memchr(data, 0, size_t(length));
    // Without a NUL the whole length counts.
    return nul ? static_cast<const char*>(nul) - data : length;
}

} // namespace hqbody
