#pragma once

#include "Classes/tradeui/ETradeUserInfoView.h"
#include "tests/ui/trade_panel_support.h"

#include <QWidget>
#include <memory>

namespace uitest {

// The query grid of 797 x 243 alone in a window, over the hub and its
// simulators, with a recording main view.
struct QueryGridFixture {
    explicit QueryGridFixture(const testkit::HubOverSimulators::Options& options = startingAt(
                                  QDateTime(QDate(2024, 3, 15), QTime(12, 0))));
    ~QueryGridFixture();

    // Shows the kind with the tool bar as the trade body does (6102); the
    // follow-up that asks for the first page waits on the manual scheduler.
    void open(int32_t kind, bool toolbar = true);
    EGetData& hub() const { return *app.hub; }
    // Logs in to tradesim as the login screen does: account "123456789", password "135790".
    void logIn();
    // Pumps until the grid has shown its answer (busy off).
    bool waitIdle();
    // The requests tradesim received since the mark, by function number, as "function/requestIndex".
    QStringList requestsSince(qsizetype mark) const;
    qsizetype mark() const { return app.tradesim->requests().size(); }
    ETradeFuncBarView& bar() const { return grid->barView(); }
    // The titles of the table's columns, in order.
    QStringList columnTitles() const;
    // The texts of a row, by column.
    QStringList rowTexts(int row) const;

    testkit::HubOverSimulators app;
    Journal journal;
    RecordingDispatcher main{journal};
    QWidget window;
    ETradeUserInfoView* grid = nullptr;
};

} // namespace uitest
