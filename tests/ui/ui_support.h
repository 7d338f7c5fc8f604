#pragma once

#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/getFocusDelegate.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/FontTextMeasurer.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

class CustonTextView;

namespace testkit {
class ManualScheduler;
}

namespace uitest {

// Shows the widget's window and makes it the active one, so that focus
// changes reach its widgets as they would on screen. False when it did not
// become active.
bool showActive(QWidget& widget);

// Runs the scheduler's zero-delay calls, a turn at a time, until the view has
// laid out all its text; false when it has not after a thousand turns.
bool layOut(testkit::ManualScheduler& scheduler, const CustonTextView& view);

// The main view's side of the keys; the rest of its role answers nothing.
class RecordingMainView : public OperProcessDelegate {
public:
    void getKeyBoardEvent(const platform::KeyPress& event) override { keys << event; }
    void getHQProcess(const QString&, int32_t, int32_t, int32_t, int32_t) override {}
    void getTradeProcess(const QString&, int32_t, int32_t, int32_t, int32_t, const QString&) override {}
    void getTheTitleName(const QString&) override {}
    void getTheGridType() override {}
    std::optional<state::StockInfo> getNextStockInfo(const QString&, int32_t) override { return {}; }
    std::optional<state::StockInfo> getPreStockInfo(const QString&, int32_t) override { return {}; }
    void closeKeyBoard() override {}
    void startReconnect() override {}
    int32_t getHQCurrFunc() override { return -1; }
    int32_t getTradeCurrFunc() override { return -1; }

    QList<platform::KeyPress> keys;
};

// Keeps what the shared controls report, as "focus 5", "enter 5", "esc 5".
class RecordingFocus : public QObject, public getFocusDelegate {
public:
    void getFocus(int32_t tag) override;
    void getEnter(int32_t tag) override { calls << QStringLiteral("enter %1").arg(tag); }
    void getEsc(int32_t tag) override { calls << QStringLiteral("esc %1").arg(tag); }
    void getKeyUp(const platform::KeyPress& event) override { keyUps << event; }

    QStringList calls;
    QList<platform::KeyPress> keyUps;
    std::function<void(int32_t)> onFocus;  // runs inside getFocus
};

// The application's fonts measure text widths while it lives, as the
// application's platform services have them.
struct RealFonts {
    RealFonts() { platform::TextWidthCache::instance().setMeasurer(&fonts); }
    ~RealFonts() { platform::TextWidthCache::instance().setMeasurer(nullptr); }
    platform::FontTextMeasurer fonts;
};

// Colour distance: the largest difference of one channel.
inline int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The pixels of the picture's area that lie within 60 of the colour on every
// channel: text of that colour and most of its smoothed edges.
int pixelsIn(const QImage& picture, const QRect& area, const QColor& colour);
// Where those pixels lie: their bounding rectangle, empty for none.
QRect inkIn(const QImage& picture, const QRect& area, const QColor& colour);

// A cell of the table, in the picture of a widget the table stands in, shows
// its text as a fitted field does (platform::fitText): its ink starts inside
// the cell, not at its left edge (where a right-aligned text too wide for it
// would be cut), and is as wide as the fitted text.
void expectCellShowsItsTextFitted(const QImage& picture, const QWidget& pictured, const QTableView& table,
                                  const QModelIndex& index);

} // namespace uitest
