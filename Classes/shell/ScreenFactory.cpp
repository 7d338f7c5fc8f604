/*
 * Builds the standard screen factory. Each maker slot gets a lambda that allocates the named view
 * class with the frame, hub and parent it is given, so the parent owns the result. The watch list
 * maker returns a new StockArray that its caller owns.
 */
#include "Classes/shell/ScreenFactory.h"

#include "Classes/tradeui/ETradeMainView.h"
#include "Classes/views/EUBottom.h"
#include "Classes/views/EUF10.h"
#include "Classes/views/EUFxt.h"
#include "Classes/views/EUGrid.h"
#include "Classes/views/EUMine.h"
#include "Classes/views/EUWebView.h"
#include "Classes/views/EUZst.h"
#include "Classes/views/StockArray.h"

namespace {

template <typename Screen>
ScreenFactory::Maker<Screen> make()
{
    return [](const QRectF& frame, EGetData* hub, QWidget* parent) { return new Screen(frame, hub, parent); };
}

} // namespace

ScreenFactory ScreenFactory::standard()
{
    ScreenFactory factory;
    factory.grid = make<EUGrid>();
    factory.stock = make<EUZst>();
    factory.statusBar = make<EUBottom>();
    factory.f10 = make<EUF10>();
    factory.web = make<EUWebView>();
    factory.tradePanel = make<ETradeMainView>();
    factory.fxt = make<EUFxt>();
    factory.mine = make<EUMine>();
    factory.watchList = [] { return std::make_unique<StockArray>(); };
    return factory;
}
