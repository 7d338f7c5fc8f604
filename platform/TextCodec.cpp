#include "platform/TextCodec.h"

#include "platform/Logging.h"
#include "platform/Wipe.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string.h>  // explicit_bzero

namespace platform {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

// One converter per direction and thread, opened on first use: opening costs
// far more than a short conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == invalid())
            qCCritical(lcPlatform) << "iconv cannot convert from" << from << "to" << to;
    }
    ~Converter()
    {
        if (cd_ != invalid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of [in, in + length) as is valid into out (which must
    // be large enough for all of it). Returns the bytes written, the input
    // bytes converted and whether every input byte was converted.
    bool convert(const char* in, size_t length, char* out, size_t capacity, size_t* written,
                 size_t* converted = nullptr)
    {
        *written = 0;
        if (converted)
            *converted = 0;
        if (cd_ == invalid())
            return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        char* source = const_cast<char*>(in);
        char* target = out;
        size_t left = length;
        size_t room = capacity;
        const size_t result = iconv(cd_, &source, &left, &target, &room);
        *written = capacity - room;
        if (converted)
            *converted = length - left;
        return result != size_t(-1) && left == 0;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

Converter& decoder()
{
    thread_local Converter converter(kUtf16, "GB18030");
    return converter;
}

Converter& encoder()
{
    thread_local Converter converter("GB18030", kUtf16);
    return converter;
}

// Where the run of characters that starts at a byte of 0x80 or more ends: at
// the first character that is ASCII. A lead byte takes its second and, when
// that is a digit, two more; the converter judges whether they are valid.
size_t endOfMultibyteRun(const char* data, size_t at, size_t length)
{
    while (at < length) {
        const auto lead = uint8_t(data[at]);
        if (lead < 0x80)
            break;
        if (lead >= 0x81 && lead <= 0xFE && at + 1 < length)
            at += uint8_t(data[at + 1]) >= 0x30 && uint8_t(data[at + 1]) <= 0x39 ? 4 : 2;
        else
            ++at;
    }
    return std::min(at, length);
}

// Every GB 18030 sequence (1, 2 or 4 bytes) gives at most as many UTF-16
// units as it has bytes, so the output needs room for length units. ASCII,
// most of a trade answer, is its own GB 18030 form: copied without the
// converter, which only gets the runs of longer characters. Returns the
// units written; *decoded: the bytes from the start that decode, all of them
// for a complete text.
size_t decodeInto(const char* data, size_t length, char16_t* out, size_t* decoded)
{
    size_t units = 0;
    size_t at = 0;
    while (at < length) {
        size_t ascii = at;
        while (ascii < length && uint8_t(data[ascii]) < 0x80)
            ++ascii;
        for (; at < ascii; ++at)
            out[units++] = char16_t(data[at]);
        if (at == length)
            break;
        const size_t end = endOfMultibyteRun(data, at, length);
        size_t written = 0;
        size_t converted = 0;
        const bool complete = decoder().convert(data + at, end - at, reinterpret_cast<char*>(out + units),
                                                (length - units) * sizeof(char16_t), &written, &converted);
        units += written / sizeof(char16_t);
        if (!complete) {
            at += converted;
            break;
        }
        at = end;
    }
    *decoded = at;
    return units;
}

QString decode(const char* data, size_t length, size_t* decoded)
{
    QString text(qsizetype(length), Qt::Uninitialized);
    text.truncate(qsizetype(decodeInto(data, length, reinterpret_cast<char16_t*>(text.data()), decoded)));
    return text;
}

} // namespace

std::optional<QString> TextCodec::decodeGb18030(const QByteArray& bytes)
{
    return decodeGb18030(bytes.constData(), size_t(bytes.size()));
}

std::optional<QString> TextCodec::decodeGb18030(const char* data, size_t length)
{
    size_t decoded = 0;
    QString text = decode(data, length, &decoded);
    if (decoded < length) {
        wipe(text);  // what was decoded may be a secret's
        return std::nullopt;
    }
    return text;
}

QString TextCodec::decodeGb18030Lenient(const QByteArray& bytes)
{
    return decodeGb18030Lenient(bytes.constData(), size_t(bytes.size()));
}

QString TextCodec::decodeGb18030Lenient(const char* data, size_t length)
{
    size_t decoded = 0;
    return decode(data, length, &decoded);
}

bool TextCodec::appendDecodedGb18030(QString& text, QByteArrayView bytes)
{
    const qsizetype before = text.size();
    const auto length = size_t(bytes.size());
    text.resize(before + bytes.size());
    auto* out = reinterpret_cast<char16_t*>(text.data()) + before;
    size_t decoded = 0;
    const size_t units = decodeInto(bytes.data(), length, out, &decoded);
    if (decoded < length) {
        // What was decoded may be a secret's.
        explicit_bzero(out, units * sizeof(char16_t));
        text.truncate(before);
        return false;
    }
    text.truncate(before + qsizetype(units));
    return true;
}

size_t TextCodec::decodableLength(const char* data, size_t length)
{
    size_t decoded = 0;
    // The text may be a secret's.
    QString text = decode(data, length, &decoded);
    wipe(text);
    return decoded;
}

QByteArray TextCodec::encodeGb18030(const QString& text, bool* ok)
{
    // A UTF-16 unit becomes at most 4 bytes (a surrogate pair 4 in all).
    QByteArray bytes(text.size() * 4, Qt::Uninitialized);
    size_t written = 0;
    const bool complete = encoder().convert(reinterpret_cast<const char*>(text.constData()),
                                            size_t(text.size()) * sizeof(char16_t), bytes.data(),
                                            size_t(bytes.size()), &written);
    if (ok)
        *ok = complete;
    if (!complete) {
        qCWarning(lcPlatform) << "text has no GB 18030 form (unpaired surrogate)";
        return {};
    }
    bytes.truncate(qsizetype(written));
    return bytes;
}

} // namespace platform
