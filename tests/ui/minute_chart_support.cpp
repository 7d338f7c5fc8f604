/*
 * Helpers for the minute chart tests. They provide a black parent widget that takes the focus and
 * counts right clicks, and mouse events sent straight to a widget. Pixel probes take y upward from
 * the image's bottom, and a fixture builds a 1000 × 600 chart with sample points and quotes. Each
 * probe flips y as image.height() - y, so y = 0 falls one row past the image and is passed over by
 * the valid() checks.
 */
#include "tests/ui/minute_chart_support.h"

#include <QApplication>
#include <QMouseEvent>

namespace uitest {

ChartParent::ChartParent()
{
    // Auto-filled with a black window colour, so pixels the chart leaves unpainted read as black
    // in grabs.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
    resize(1000, 600);
}

void ChartParent::mousePressEvent(QMouseEvent* event)
{
    // Counts right presses only; other buttons reach this widget uncounted.
    rightClicks += event->button() == Qt::RightButton ? 1 : 0;
}

void mouseEvent(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button)
{
    const QPointF scene = widget->mapTo(widget->window(), at);
    // Presses and double clicks carry their button as held; a release or a move carries none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::MouseButtons()
                                      : Qt::MouseButtons(button);
    // A move reports NoButton as its button, as the window would deliver it.
    QMouseEvent event(type, at, scene, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, const QPointF& at, Qt::MouseButton button)
{
    mouseEvent(widget, QEvent::MouseButtonPress, at, button);
    mouseEvent(widget, QEvent::MouseButtonRelease, at, button);
}

// The double click event follows a full press and release, and a final release closes it.
void doubleClick(QWidget* widget, const QPointF& at)
{
    click(widget, at);
    mouseEvent(widget, QEvent::MouseButtonDblClick, at);
    mouseEvent(widget, QEvent::MouseButtonRelease, at);
}

void moveTo(QWidget* widget, const QPointF& at) { mouseEvent(widget, QEvent::MouseMove, at, Qt::NoButton); }

bool colourNear(const QImage& image, int x, int y, const QColor& colour, int tolerance)
{
    // The row is flipped, and pixels off the image are passed over, so probes at an edge still
    // work.
    const int row = image.height() - y;
    for (int dy = -tolerance; dy <= tolerance; ++dy)
        for (int dx = -tolerance; dx <= tolerance; ++dx)
            if (image.valid(x + dx, row + dy) && image.pixelColor(x + dx, row + dy) == colour)
                return true;
    return false;
}

bool holdsLine(const QImage& image, const QRect& r)
{
    for (int y = r.top(); y < r.top() + r.height(); ++y)
        for (int x = r.left(); x < r.left() + r.width(); ++x) {
            // Bottom-left row 0 falls one past the image: nothing to look at there.
            if (!image.valid(x, image.height() - y))
                continue;
            const QColor c = image.pixelColor(x, image.height() - y);
            if (c.red() >= 100 && c.green() >= 100)
                return true;
        }
    return false;
}

bool yellowNear(const QImage& image, int x, int y)
{
    // Yellow here is any pixel with strong red and green and weak blue, which also takes in
    // anti-aliased edges of yellow lines.
    const int row = image.height() - y;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!image.valid(x + dx, row + dy))
                continue;
            const QColor c = image.pixelColor(x + dx, row + dy);
            if (c.red() >= 100 && c.green() >= 100 && c.blue() < 100)
                return true;
        }
    return false;
}

ChartFixture::ChartFixture()
{
    chart = new DataZstComponent(QRectF(0, 0, 1000, 600), &hub, 40, 15, 15, &parent);
    chart->setOperProcessDelegate(&main);
}

ChartFixture::~ChartFixture() = default;

QImage ChartFixture::grab()
{
    QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Setting CHART_DEBUG writes each grab to /tmp/chart-debug.png for inspection.
    if (qEnvironmentVariableIsSet("CHART_DEBUG"))
        image.save(QStringLiteral("/tmp/chart-debug.png"));
    return image;
}

QList<state::Minute_Unit> ChartFixture::points(int n, float now, float average, int32_t nowvol)
{
    QList<state::Minute_Unit> list;
    for (int k = 0; k < n; ++k) {
        state::Minute_Unit p;
        // Points 0 to 119 get minutes 570 to 689 (9:30 to 11:29). Point 120 jumps to 780 (13:00),
        // since 660 + 120 = 780.
        p.minute = int16_t(k < 120 ? 570 + k : 660 + k);
        p.now = now;
        p.average = average;
        p.nowvol = nowvol;
        list.append(p);
    }
    return list;
}

state::SinHqInfo ChartFixture::stock(float closeP, float maxP, float minP, int32_t dataPre)
{
    state::SinHqInfo info;
    info.setcode = 1;
    info.gpcode = QStringLiteral("600000");
    info.gpname = QStringLiteral("浦发银行");
    info.closeP = closeP;
    info.maxP = maxP;
    info.minP = minP;
    info.dataPre = dataPre;
    return info;
}

state::SinHqInfo ChartFixture::index(float closeP, float maxP, float minP)
{
    // Built from stock(), so it keeps that quote's setcode and a dataPre of 2, with only its code,
    // name and index flag changed.
    state::SinHqInfo info = stock(closeP, maxP, minP);
    info.gpcode = QStringLiteral("999999");
    info.gpname = QStringLiteral("上证指数");
    info.zsflag = true;
    return info;
}

} // namespace uitest
