#pragma once

#include <QRectF>
#include <functional>
#include <memory>

class EGetData;
class EUBase;
class F10Screen;
class GridScreen;
class QWidget;
class StatusBarScreen;
class StockScreen;
class TradePanelScreen;
class WatchListStore;
class WebScreen;

// Makes the screens the main view owns. A screen is made with its frame
// (bottom-left), the hub and its parent, which owns it. The standard factory
// gives each screen that is not built yet a stand-in.
struct ScreenFactory {
    template <typename Screen>
    using Maker = std::function<Screen*(const QRectF& frame, EGetData* hub, QWidget* parent)>;

    Maker<GridScreen> grid;
    Maker<StockScreen> stock;
    Maker<StatusBarScreen> statusBar;
    Maker<F10Screen> f10;
    Maker<WebScreen> web;
    Maker<TradePanelScreen> tradePanel;
    Maker<EUBase> fxt;   // the standalone K-line screen
    Maker<EUBase> mine;  // the information mine
    std::function<std::unique_ptr<WatchListStore>()> watchList;

    static ScreenFactory standard();
};
