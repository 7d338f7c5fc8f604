#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

class EGetData;
class QLabel;
class QWidget;
class EUBase;
class ParseRecv;

// The steps every trade screen shares.
struct TradeScreenSupport {
    // The screens the trade screens open through the main view.
    static constexpr int32_t kStockChartView = 6001;
    static constexpr int32_t kCancelGridView = 6104;
    // After an alert, the field named by its tag takes the focus this much later.
    static constexpr int kFocusDelayMs = 100;

    // Registers the screen with the trade answer router and keeps the index as
    // its tradeindex; index 0 when the hub has no real trade connection.
    static void registerWithTradeRouter(EUBase& screen);
    // Adopts the answer's session id, unless the connection made the answer itself.
    static void adoptSession(EGetData& hub, const ParseRecv& answer);
    // Whether the connection made the answer itself: a time-out, a refusal
    // or an answer it could not read ("S" "-104"). The server may still have
    // done what was asked.
    static bool endedByConnection(const ParseRecv& answer);
    // For a request the hub's builder refused (nothing sent, no answer to
    // come): the alert that says so. Returns sent.
    static bool sentOrAlerted(bool sent);
    // Re-reads the idle lock just before a request goes out (it can fall while
    // a confirmation is open). Locked: shows that nothing was sent and answers
    // false; the caller ends busy and keeps its fields.
    static bool unlockedOrAlerted(const EGetData& hub);
    // A row caption of the input screens: "Arial" 14 plain text on a clear background.
    static QLabel* makeCaption(QWidget* parent, const QString& text, const QColor& colour = Qt::black);
};
