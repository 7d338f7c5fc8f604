#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/views/DataZstComponent.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/fake_main_view.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QObject>
#include <QWidget>
#include <utility>

namespace uitest {

// The stock screen as the minute chart sees it: black under the chart, it
// takes the focus, and it counts the right clicks that reach it.
class ChartParent : public QWidget {
public:
    ChartParent();
    int rightClicks = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Mouse events as the window delivers them, at a point in the widget (Qt
// coordinates); the scene position is the point in the widget's window.
void mouseEvent(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton);
void click(QWidget* widget, const QPointF& at, Qt::MouseButton button = Qt::LeftButton);
// Press, release, the second press, release.
void doubleClick(QWidget* widget, const QPointF& at);
void moveTo(QWidget* widget, const QPointF& at);

// Counts the events of the given types handed to the objects it is installed on.
struct EventCounter : QObject {
    explicit EventCounter(QList<QEvent::Type> types) : types(std::move(types)) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        count += types.contains(event->type()) ? 1 : 0;
        return false;
    }
    QList<QEvent::Type> types;
    int count = 0;
};

// Whether a pixel within tolerance of (x, y) in bottom-left coordinates has the colour.
bool colourNear(const QImage& image, int x, int y, const QColor& colour, int tolerance = 1);
// Whether any pixel of the bottom-left rectangle is white or yellow, or the
// anti-aliased edge of a white or yellow line (red and green both strong).
bool holdsLine(const QImage& image, const QRect& bottomLeft);
// Whether a pixel within 1 of (x, y), bottom-left, is yellow or the
// anti-aliased edge of a yellow line.
bool yellowNear(const QImage& image, int x, int y);

// A minute chart of 1000 × 600 (title 40) in its parent, over a hub without
// client state, with the fake main view as its delegate.
struct ChartFixture {
    ChartFixture();
    ~ChartFixture();
    // The parent painted with the chart in it.
    QImage grab();
    // n points from 9:30 at the price, average and volume given.
    static QList<state::Minute_Unit> points(int n, float now, float average, int32_t nowvol);
    static state::SinHqInfo stock(float closeP, float maxP = 0, float minP = 0, int32_t dataPre = 2);
    static state::SinHqInfo index(float closeP, float maxP = 0, float minP = 0);

    testkit::TempAppFolder folder;
    EComm comm;
    EGetData hub{&comm, nullptr};
    FakeMainView main;
    ChartParent parent;
    DataZstComponent* chart = nullptr;  // a child of the parent
};

} // namespace uitest
