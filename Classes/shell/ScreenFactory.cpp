#include "Classes/shell/ScreenFactory.h"

#include "Classes/shell/standins/EUF10StandIn.h"
#include "Classes/shell/standins/EUWebViewStandIn.h"
#include "Classes/shell/standins/PlainStandIn.h"
#include "Classes/tradeui/ETradeMainView.h"
#include "Classes/views/EUBottom.h"
#include "Classes/views/EUFxt.h"
#include "Classes/views/EUGrid.h"
#include "Classes/views/EUZst.h"
#include "Classes/views/StockArray.h"

namespace {

template <typename Screen>
ScreenFactory::Maker<Screen> make()
{
    return [](const QRectF& frame, EGetData* hub, QWidget* parent) { return new Screen(frame, hub, parent); };
}

ScreenFactory::Maker<EUBase> plain(const QString& className)
{
    return [className](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return new PlainStandIn(className, frame, hub, parent);
    };
}

} // namespace

ScreenFactory ScreenFactory::standard()
{
    ScreenFactory factory;
    factory.grid = make<EUGrid>();
    factory.stock = make<EUZst>();
    factory.statusBar = make<EUBottom>();
    factory.f10 = make<EUF10StandIn>();
    factory.web = make<EUWebViewStandIn>();
    factory.tradePanel = make<ETradeMainView>();
    factory.fxt = make<EUFxt>();
    factory.mine = plain(QStringLiteral("EUMine"));
    factory.watchList = [] { return std::make_unique<StockArray>(); };
    return factory;
}
