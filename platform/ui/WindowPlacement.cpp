#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

const QString kFrameCheckName = QStringLiteral("qelmarFrameCheck");

QRect availableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    return {content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
            frame.bottom() - content.bottom()};
}

// The window's own frame margins once its platform window knows them, else
// those of another window already framed. A window without a parent widget
// gets its platform window here, which some platforms frame at once; one
// with a parent (a sheet) does not: winId() marks a window native, and Qt
// then gives every child of its parent widget a native window of its own
// (the main window's menu bar and view), which the window's composition for
// a web page does not paint.
QMargins knownMargins(QWidget* window)
{
    if (!window->parentWidget())
        (void)window->winId();
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull())
            return own;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            const QMargins margins = marginsOf(other);
            if (!margins.isNull())
                return margins;
        }
    }
    return {};
}

void apply(QWidget* window, const FramePlacement& place, const QMargins& margins)
{
    window->setGeometry(contentGeometry(availableArea(), window->size(), margins, place));
}

// Places the window again on its first exposure when the frame it got
// differs from the one assumed. It watches the platform window, which a
// window gets when it is shown; until then it waits for the window's show.
class FrameCheck final : public QObject {
public:
    FrameCheck(QWidget* window, FramePlacement place, const QMargins& assumed)
        : QObject(window), window_(window), place_(std::move(place)), assumed_(assumed)
    {
        setObjectName(kFrameCheckName);
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
        else
            window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_) {
            if (event->type() == QEvent::Show && window_->windowHandle()) {
                window_->removeEventFilter(this);
                window_->windowHandle()->installEventFilter(this);
            }
            return false;
        }
        auto* handle = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && handle->isExposed()) {
            handle->removeEventFilter(this);
            const QMargins framed = handle->frameMargins();
            if (framed != assumed_)
                apply(window_, place_, framed);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    FramePlacement place_;
    QMargins assumed_;
};

} // namespace

QRect coverArea(const QRect& area, const QSize& /*frameSize*/) { return area; }

QRect centreInArea(const QRect& area, const QSize& frameSize) { return centreOver(area)(area, frameSize); }

FramePlacement centreOver(const QRect& other)
{
    return [other](const QRect& /*area*/, const QSize& frameSize) {
        return QRect(other.x() + (other.width() - frameSize.width()) / 2,
                     other.y() + (other.height() - frameSize.height()) / 2, frameSize.width(), frameSize.height());
    };
}

FramePlacement bottomLeftAt(const QPoint& offset)
{
    return [offset](const QRect& area, const QSize& frameSize) {
        const int bottom = area.y() + area.height() - offset.y();
        return QRect(area.x() + offset.x(), bottom - frameSize.height(), frameSize.width(), frameSize.height());
    };
}

QRect keepInside(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - width);
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - height);
    return {x, y, width, height};
}

QRect contentGeometry(const QRect& area, const QSize& content, const QMargins& margins, const FramePlacement& place)
{
    const QSize frameSize = content.grownBy(margins);
    return keepInside(place(area, frameSize), area).marginsRemoved(margins);
}

QSize largestContent(QWidget* window)
{
    const QRect area = availableArea();
    if (area.isEmpty())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return area.size().shrunkBy(knownMargins(window));
}

void placeByFrame(QWidget* window, const FramePlacement& place)
{
    const QMargins margins = knownMargins(window);
    apply(window, place, margins);
    delete window->findChild<QObject*>(kFrameCheckName, Qt::FindDirectChildrenOnly);
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->isExposed())
        new FrameCheck(window, place, margins);
}

} // namespace platform
