#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/trade_panel_support.h"

#include <QComboBox>
#include <QList>
#include <QWidget>
#include <memory>

namespace uitest {

// The trade connection as the order form's hub sees it: keeps the request
// index of every packet handed to it; nothing goes anywhere.
class RequestRecorder : public TradeConnection {
public:
    void reconnect() override {}
    bool AsyncSendData(const QByteArray&, int32_t, int16_t, int16_t reqIndex) override
    {
        sent << reqIndex;
        return true;
    }
    QList<int16_t> sent;
};

// One order form (panel 400 x 245 shown 400 x 243, or the quick window's 258 x
// 215 shown 236 x 210) over a hub with the sample client state, two
// shareholder accounts ("A123456789" 沪A, "0123456789" 深A) and a small
// market/class table; a recording main view and application delegate; manual
// time and scripted alerts. Answers are hand-built and handed to the form.
struct OrderFormFixture {
    explicit OrderFormFixture(int32_t showType = 1);
    ~OrderFormFixture();

    EGetData& hub() const { return *hubPtr; }
    state::ClientInfo& client() const { return *hub().clientinfos(); }
    // Shows the form for the side as its host does: cleared, side, code, price, then onviewWillAppear.
    void show(int32_t side, const QString& code = QString(), const QString& price = QString());
    // Types the text into the focused field of the form, key by key.
    void type(CustonTextField* field, const QString& text);
    // A success answer with one row of (field, value) cells, handed to the form.
    void answer(int32_t reqIndex, const QList<std::pair<int, QString>>& cells, uint64_t session = 0);
    // A failure answer (sign, number, text) as the server or the connection makes it.
    void failure(int32_t reqIndex, const QString& sign, const QString& number, const QString& text,
                 bool tip = true);
    // The answers of 62, 51 and 4 of the chain for a code: market, name, book.
    void securityChain(const QString& market, const QString& name = QStringLiteral("示例股份"));
    // The 4 answer of 600000 at 10.00 (previous close 10.00).
    void book600000();
    // Runs due timers (the 0.1 s focus and the 0 s order send).
    void settle(int64_t ms = 200) { scheduler.advance(ms); }
    QWidget* focused() const;

    testkit::TempAppFolder folder;
    testkit::ResourceFolder resources;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    EComm comm;
    RequestRecorder trade;
    std::unique_ptr<EGetData> hubPtr;
    Journal journal;
    RecordingDispatcher main{journal};
    RecordingShowDelegate app{journal};
    QWidget window;
    ETradeWTView* form = nullptr;
};

// What a non-editable combo shows: its item, or the text the form set.
inline QString shownText(const QComboBox* combo)
{
    return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
}

} // namespace uitest
