/*
 * Holds the hub's shared setup and its time arithmetic. initHub wires the trade connection's
 * delegate, sets the body key once from a freshly read broker configuration, and fills the session
 * bounds and the command table. readServerClock turns a server date and time into an offset from
 * the local clock, which getServerTime and clockDiffs then apply. getNuvMinute and getMinuteFromFZ
 * map between minutes of day and session-minute indices, reading the eight entries of timeArray_
 * as four open/close pairs.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/CommandTable.h"
#include "Classes/state/QsConfig.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/AppFolders.h"
#include "platform/CappedLog.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Wipe.h"

#include <algorithm>

namespace {

// Minutes of day as four open/close pairs; the repeated last value makes the last two sessions
// empty.
const QStringList kSessionBounds = {QStringLiteral("570"), QStringLiteral("690"), QStringLiteral("780"),
                                    QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("900"),
                                    QStringLiteral("900"), QStringLiteral("900")};

} // namespace

void EGetData::initHub()
{
    if (g_TradeComm_)
        g_TradeComm_->setMyDelegate(this);
    m_nlastopertime_ = platform::Clock::instance().epochSeconds();

    // The body key comes from the broker configuration, read once here,
    // before any client state exists; the record wipes the phrase as it goes.
    const state::QsConfig config;
    // config is local, so only the phrase handed to the trade connection outlives this call.
    const state::JyConfig* entry = config.entry();
    if (entry && entry->jyParams && !entry->jyParams->bodykey.isEmpty()) {
        QByteArray phrase = entry->jyParams->bodykey.toUtf8();
        if (g_TradeComm_)
            g_TradeComm_->SetBodyKey(phrase);
        platform::wipe(phrase);
    } else {
        qCWarning(lcHq) << "the broker configuration gives no trade body pass phrase; no body key is set";
    }

    logpath_ = platform::AppFolders::applicationFolder() + QStringLiteral("/log.rtf");
    timeArray_ = kSessionBounds;
    // Empty until InitHqInfo sets a path, which keeps writeLog silent.
    logcachefile_ = QStringLiteral("");
    commandArray_ = CommandTable::rows();
}

float EGetData::refreshSpan(float seconds)
{
    // Non-positive and NaN spans give 10, and positive spans below 1 are raised to 1: 0.3 gives 1,
    // 5 gives 5.
    if (!(seconds > 0))
        return 10;
    return seconds < 1 ? 1 : seconds;
}

int32_t EGetData::serverMinuteOfDay()
{
    const QTime time = getServerTime().time();
    // e.g. 14:35 server time gives 875.
    return time.hour() * 60 + time.minute();
}

// Field-wise differences rather than a normalised duration: local 10:59:50 with an offset of 20
// gives server 11:00:10, so hour 1, minute -59, second -40.
std::array<int32_t, 6> EGetData::clockDiffs() const
{
    const QDateTime local = platform::Clock::instance().localNow();
    const QDateTime server = local.addSecs(clockOffsetSeconds_);
    const QDate ld = local.date(), sd = server.date();
    const QTime lt = local.time(), st = server.time();
    return {sd.year() - ld.year(),   sd.month() - ld.month(),   sd.day() - ld.day(),
            st.hour() - lt.hour(),   st.minute() - lt.minute(), st.second() - lt.second()};
}

bool EGetData::readServerClock(int32_t date, int32_t time)
{
    // Both are packed as decimals, yyyymmdd and hhmmss; e.g. time 93005 gives 9:30:05.
    const QDate day(date / 10000, date % 10000 / 100, date % 100);
    const QTime clock(time / 10000, time % 10000 / 100, time % 100);
    // An invalid answer leaves sysYMD_ and the offset from the previous answer in place.
    if (date <= 0 || time < 0 || !day.isValid() || !clock.isValid()) {
        qCWarning(lcHq) << "host base data answer carries no valid date and time:" << date << time;
        return false;
    }
    sysYMD_ = date;
    // Both as wall-clock times of the local zone.
    clockOffsetSeconds_ = int32_t(platform::Clock::instance().localNow().secsTo(QDateTime(day, clock)));
    return true;
}

QString EGetData::trim(const QString& text)
{
    // Cuts at the first NUL: "AB\0C" gives "AB", and text without a NUL is returned whole.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

int32_t EGetData::getNuvMinute(int32_t theHour, int32_t theMinute) const
{
    // Missing or non-numeric entries of timeArray_ read as 0.
    std::array<int32_t, 8> t{};
    for (int i = 0; i < 8; ++i)
        t[size_t(i)] = timeArray_.value(i).toInt();
    const int32_t m = theHour * 60 + theMinute;
    // Any minute at or before the first open maps to 1.
    if (m <= t[0])
        return 1;
    // Minutes inside a session count on from the sessions before it; a break
    // keeps the index of the last minute before it.
    int32_t before = 0;
    // With the default bounds, 600 (inside 570–690) gives 600+1-570 = 31; 700 (in the 690–780
    // break) gives 120; 800 gives 120+800+1-780 = 141; 950 runs past every pair and gives 240.
    for (size_t s = 0; s < 8; s += 2) {
        if (m < t[s + 1])
            return m >= t[s] ? before + m + 1 - t[s] : before;
        before += t[s + 1] - t[s];
        if (s + 2 < 8 && m < t[s + 2])
            return before;
    }
    return before;
}

int32_t EGetData::getMinuteFromFZ(int32_t fzIndex, int32_t fzNum) const
{
    std::array<int32_t, 8> t{};
    for (int i = 0; i < 8; ++i)
        t[size_t(i)] = timeArray_.value(i).toInt();
    // Adds fzIndex+1 steps of fzNum minutes to the first open, then skips each break reached,
    // capped at the last close; with the default bounds fzIndex 3 and fzNum 30 give 690, which
    // reaches the first close and moves by the 90-minute break to 780.
    int32_t v = (fzIndex + 1) * fzNum + t[0];
    for (size_t s = 1; s + 1 < 8; s += 2)
        if (v >= t[s])
            v += t[s + 1] - t[s];
    return v >= t[7] ? t[7] : v;
}

void EGetData::SetCHBSessionID(uint64_t sessionID) { SetSessionID(sessionID); }

void EGetData::SetSessionID(uint64_t sessionID)
{
    // Zero and the current ID are ignored, so the trade connection is told only of a real change.
    if (sessionID == 0 || sessionID == inputSave_.sessionID)
        return;
    inputSave_.sessionID = sessionID;
    if (g_TradeComm_)
        g_TradeComm_->SetSessionID(sessionID);
}

void EGetData::writeLog(const QString& text)
{
    // Nothing is logged until logcachefile_ is set by InitHqInfo.
    if (logcachefile_.isEmpty())
        return;
    const QString stamp = platform::Clock::instance().localNow().toString(QStringLiteral("yyyyMMdd:HHmmss"));
    QString error;
    // Each entry is the stamp, "---/", the text and a carriage return; a failed append is only
    // reported to the lcHq category.
    if (!platform::CappedLog(logcachefile_).append((stamp + QStringLiteral("---/") + text + QLatin1Char('\r')).toUtf8(),
                                                  &error))
        qCWarning(lcHq).noquote() << "log-cache file not written:" << error;
}
