/*
 * Declares the answer side of the simulated market server, where body() turns a function number
 * and a request body into answer bytes. The object keeps the HqMarket by reference and stores a
 * callable that gives the server time. Settings holds adjustable values that callers can change in
 * place through settings() between requests. The private helpers that take an HqWriter write
 * records into a body while it is being built.
 */
#pragma once

#include "tools/sim/HqMarket.h"

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

class HqWriter;

// The answer bodies of the market protocol, made from the market model at
// the server time. No body passes 65535 bytes.
class HqAnswers {
public:
    struct Settings {
        int dayFlag = 0;
        int16_t major = 0, minor = 0;
        int8_t quitFlag = 0;
        std::optional<int> announcedSz, announcedSh;
    };

    // Only a reference to market is kept, so the market must outlive this object.
    HqAnswers(HqMarket& market, std::function<QDateTime()> serverTime);

    // Returns a mutable reference, so callers can change the settings in place between calls.
    Settings& settings() { return settings_; }
    // The answer body to a request body (function number first, as framed).
    QByteArray body(uint16_t function, const QByteArray& requestBody);

    static constexpr int kMaxBody = 65535;

private:
    QByteArray hostBase(int size, int flagOffset) const;
    QByteArray codeList(const QByteArray& req) const;
    QByteArray sortedPage(const QByteArray& req);
    QByteArray quoteList(const QByteArray& req, bool masked);
    QByteArray singleQuote(const QByteArray& req);
    QByteArray combined(const QByteArray& req);
    QByteArray minutePoints(const QByteArray& req);
    QByteArray barsOnly(const QByteArray& req);
    QByteArray ticksOrVersion(const QByteArray& req);
    QByteArray dayPoints(const QByteArray& req);
    QByteArray search(const QByteArray& req) const;
    QByteArray chain(const QByteArray& req) const;
    QByteArray catalogue(const QByteArray& req, bool shortTitles) const;
    QByteArray section(const QByteArray& path, uint32_t offset, uint32_t length) const;
    QByteArray infoTitles(const QByteArray& req) const;
    QByteArray infoText(const QByteArray& req) const;

    void writeQuote(HqWriter& w, const Security* s, int market, const HqQuote& q, bool single) const;
    void writeMinutes(HqWriter& w, const QList<HqMinutePoint>& points, int count) const;
    void writeTicks(HqWriter& w, const QList<HqTick>& ticks, int startField, int want, int cap) const;
    QList<HqBar> pageOfBars(const Security* s, int period, int skip, int count, int adjust, int* offset);
    int32_t dateNumber() const;
    int32_t timeNumber() const;

    HqMarket& market_;
    std::function<QDateTime()> serverTime_;
    Settings settings_;
};

} // namespace sim
