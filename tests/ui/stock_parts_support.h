#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/widgets/ViewLabel.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/fake_main_view.h"
#include "tests/ui/minute_chart_support.h"

#include <QImage>
#include <QList>

namespace uitest {

// The parts of the stock screen on their own: a hub without client state,
// manual time, scripted alerts, the fake main view, and a black parent of the
// part's size, as the stock screen is under them.
struct PartsFixture {
    PartsFixture();
    // The parent, sized, with the part filling it, painted.
    QImage grab(QWidget* part);

    testkit::TempAppFolder folder;
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    EComm comm;
    EGetData hub{&comm, nullptr};
    FakeMainView main;
    ChartParent parent;
};

// 600000 浦发银行 of Shanghai at close 10.00 and price 10.50, with a full book:
// asks 10.51 … 10.55 (volumes 11 … 15), bids 10.50 … 10.46 (21 … 25).
state::SinHqInfo stockQuote();
// 999999 上证指数 at close 3050.
state::SinHqInfo indexQuote(int32_t setcode = 1);

// The value drawn right of the title (the next label), or "<none>".
QString valueAfter(const QList<ViewLabel>& labels, const QString& title);
QColor colourAfter(const QList<ViewLabel>& labels, const QString& title);

} // namespace uitest
