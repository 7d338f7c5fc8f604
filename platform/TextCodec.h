#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// GB 18030 <-> text through iconv.
class TextCodec {
public:
    // Strict: nothing unless every byte decodes.
    static std::optional<QString> decodeGb18030(const QByteArray& bytes);
    static std::optional<QString> decodeGb18030(const char* data, size_t length);
    // Lenient: the text up to the first undecodable byte.
    static QString decodeGb18030Lenient(const QByteArray& bytes);
    static QString decodeGb18030Lenient(const char* data, size_t length);
    // Strict, onto the end of a text: false, with the text as it was, unless
    // every byte decodes. The text takes at most as many units as there are
    // bytes: with that room reserved, it never moves.
    static bool appendDecodedGb18030(QString& text, QByteArrayView bytes);
    // The bytes from the start that the lenient decoding takes: all of them
    // for a text the strict one takes. It costs a decoding.
    static size_t decodableLength(const char* data, size_t length);
    // Every Unicode character has a GB 18030 form, so this only fails on
    // unpaired surrogates; *ok tells.
    static QByteArray encodeGb18030(const QString& text, bool* ok = nullptr);
};

} // namespace platform
