#include "tests/ui/query_grid_support.h"

#include "tests/ui/ui_support.h"

#include <gtest/gtest.h>

namespace uitest {

QueryGridFixture::QueryGridFixture(const testkit::HubOverSimulators::Options& options) : app(options)
{
    window.resize(797, 243);
    grid = new ETradeUserInfoView(QRectF(0, 0, 797, 243), app.hub.get(), 2, &window);
    grid->setOperProcessDelegate(&main);
    showActive(window);
}

QueryGridFixture::~QueryGridFixture() = default;

void QueryGridFixture::open(int32_t kind, bool toolbar)
{
    grid->setToolbarShowFlag(toolbar);
    grid->setTag(kind);
    grid->onviewDidAppear(false);
}

void QueryGridFixture::logIn() { logInToTradesim(app); }

bool QueryGridFixture::waitIdle()
{
    return app.pump([&] {
        app.scheduler.runPending();
        return grid->IsCanQueryOther();
    });
}

QStringList QueryGridFixture::requestsSince(qsizetype mark) const
{
    QStringList list;
    const QList<sim::TradeSimRequest>& requests = app.tradesim->requests();
    for (qsizetype i = mark; i < requests.size(); ++i)
        list << QStringLiteral("%1/%2").arg(requests[i].function).arg(requests[i].requestIndex);
    return list;
}

QStringList QueryGridFixture::columnTitles() const
{
    QStringList titles;
    for (const TradeGridColumn& column : grid->table().rows().columns())
        titles << column.title;
    return titles;
}

QStringList QueryGridFixture::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < grid->table().rows().columnCount(); ++c)
        texts << grid->table().rows().text(row, c);
    return texts;
}

} // namespace uitest
