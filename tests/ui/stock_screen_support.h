#pragma once

#include "Classes/hq/CombDataResult.h"
#include "Classes/views/EUZst.h"
#include "tests/ui/fake_main_view.h"
#include "tests/ui/main_view_support.h"

#include <QDateTime>
#include <QWidget>

namespace uitest {

// The stock screen with the router's answers counted and, when asked, kept
// from it; deliver() hands an answer over as the router does.
class TestZst : public EUZst {
public:
    using EUZst::EUZst;
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        ++routed;
        if (!keepRoutedAnswers)
            EUZst::OnReceiveData(FuncID, reqIndex, HqResult);
    }
    void deliver(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
    {
        EUZst::OnReceiveData(FuncID, reqIndex, HqResult);
    }
    bool keepRoutedAnswers = true;
    int routed = 0;
};

// A 4617 request as hqsim received it, decoded into the builder's fields.
struct CombRequest {
    QString gpcode;
    int setcode = 0, flags = 0, period = 0, mulNum = 0, startxh = 0, recNum = 0, tickStartx = 0, tickWantnum = 0;
    int wParam = 0, lParam = 0;
    bool extended = false;
    uint16_t receiver = 0, reqIndex = 0;
};
// A 4630 request: kind, start, count, code and market.
struct TitleRequest {
    int kind = 0, startx = 0, wantnum = 0;
    QString gpcode;
    int setcode = 0;
    uint16_t reqIndex = 0;
};

// The hub with a client state over hqsim (server time 2024-03-15 10:00:30
// unless given), the fake main view with its watch list, and the screen in a
// window of its frame's size with both delegates set.
struct StockFixture {
    explicit StockFixture(const QDateTime& start = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30)));
    ~StockFixture();

    TestZst& makeScreen(const QRectF& frame = QRectF(0, 0, 1024, 748));
    // Pumps until the connection has nothing queued or waiting.
    void settle();
    QList<CombRequest> combRequests() const;
    QList<TitleRequest> titleRequests() const;
    // Builds the answer's body and hands it to the screen as the router would.
    void deliver(int reqIndex, const CombDataResult& answer);
    void deliverTitles(int titleNum);

    testkit::HubOverSimulators app;
    FakeMainView main;
    QWidget window;
    TestZst* screen = nullptr;  // a child of the window
};

// The 4617 answer body of the sections the result holds (FLAG as given).
state::HqResultData combAnswer(const CombDataResult& answer);
// A quote of the security at the close and price given, with a five-level book.
state::SinHqInfo quoteOf(const QString& gpcode, int32_t setcode, float closeP, float nowP, const QString& name = {});
// n minute points from 09:30 and n ticks from 10:00, n daily bars ending 2024-03-14.
QList<state::Minute_Unit> minutePoints(int n, float now = 10.2f);
QList<state::TickInfo> ticks(int n, float price = 10.2f);
QList<state::Analyse_Unit> dailyBars(int n, float close = 10.0f);
// A full answer: quote plus the sections of the flags.
CombDataResult answerFor(const state::SinHqInfo& quote, int32_t flags, int points = 31, int barCount = 280,
                         int offset = 0, int tickCount = 16);

} // namespace uitest
