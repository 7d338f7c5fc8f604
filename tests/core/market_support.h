#pragma once

#include "Classes/state/RequestRecords.h"
#include "tests/support/SourceFiles.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace markettest {

// Little-endian answer bodies built by hand.
class Bytes {
public:
    Bytes& i8(int8_t v) { return put(v); }
    Bytes& i16(int16_t v) { return put(v); }
    Bytes& u16(uint16_t v) { return put(v); }
    Bytes& i32(int32_t v) { return put(v); }
    Bytes& u32(uint32_t v) { return put(v); }
    Bytes& f32(float v) { return put(v); }
    Bytes& raw(const QByteArray& b) { data.append(b); return *this; }
    Bytes& zeros(int n) { data.append(n, '\0'); return *this; }
    // The bytes and NULs up to width.
    Bytes& fixed(const QByteArray& b, int width)
    {
        data.append(b.left(width));
        data.append(width - int(std::min<qsizetype>(width, b.size())), '\0');
        return *this;
    }
    QByteArray data;

private:
    template <typename T>
    Bytes& put(T v)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the test hosts are little-endian
        data.append(b, sizeof(T));
        return *this;
    }
};

// An answer of this body behind a zero 16-byte header, with resultStat 1.
inline state::HqResultData answer(const QByteArray& body, int32_t resultStat = 1)
{
    state::HqResultData a;
    a.resultData = QByteArray(16, '\0') + body;
    a.receiveLen = int32_t(a.resultData.size());
    a.resultStat = resultStat;
    return a;
}

// Writes v at offset of bytes.
template <typename T>
void poke(QByteArray& bytes, int offset, T v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof(T));
}

// A 157-byte quote record with market, code and name.
inline QByteArray quoteRecord(int16_t setcode, const QByteArray& code, const QByteArray& name = QByteArray(8, '\0'))
{
    QByteArray r(157, '\0');
    poke(r, 0, setcode);
    std::memcpy(r.data() + 2, code.constData(), size_t(std::min<qsizetype>(6, code.size())));
    std::memcpy(r.data() + 8, name.constData(), size_t(std::min<qsizetype>(8, name.size())));
    return r;
}

// The expected request bodies made by tests/fixtures/market/make_market_requests.py.
inline QHash<QString, QByteArray> expectedRequests()
{
    QHash<QString, QByteArray> bodies;
    for (const QByteArray& line : testkit::readSourceFile(QStringLiteral("tests/fixtures/market/requests.txt")).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            bodies.insert(QString::fromLatin1(parts.at(0)), QByteArray::fromHex(parts.at(1)));
    }
    return bodies;
}

inline Bytes& tick(Bytes& b, int16_t m, float price, int32_t vol, int16_t flag) { return b.i16(m).f32(price).i32(vol).i16(flag); }

inline const QString kStatusCodes = QStringLiteral("19999991999998199999703990010399002039900303990050399006");

} // namespace markettest
