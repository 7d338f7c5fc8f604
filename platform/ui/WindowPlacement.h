#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace platform {

// Windows are placed by their frame, the window manager's title bar and
// borders around the content, inside what the desktop leaves free of the
// main screen, so that the title and its buttons can be seen and clicked.

// Picks a window's frame in the free area, given the frame's size.
using FramePlacement = std::function<QRect(const QRect& area, const QSize& frameSize)>;

// The frame covers the whole free area.
QRect coverArea(const QRect& area, const QSize& frameSize);
// The frame centred in the free area.
QRect centreInArea(const QRect& area, const QSize& frameSize);
// The frame centred over another rectangle (a parent window's frame).
FramePlacement centreOver(const QRect& other);
// The frame's bottom-left corner at `offset` right of and above the free
// area's bottom-left corner.
FramePlacement bottomLeftAt(const QPoint& offset);

// The frame moved, and cut where it is larger, to lie inside the area; as
// it is when there is no area (no screen).
QRect keepInside(const QRect& frame, const QRect& area);

// The content geometry (what QWidget::setGeometry takes) that puts the frame
// of a window of the given content size and frame margins where `place`
// says, inside the area.
QRect contentGeometry(const QRect& area, const QSize& content, const QMargins& margins,
                      const FramePlacement& place);

// The largest content a window can have with its frame, as known now, inside
// the main screen's available area; unbounded without a screen. A minimum
// size beyond it would push the frame off the screen.
QSize largestContent(QWidget* window);

// Places a top-level window so in the main screen's available area, with the
// frame margins known now: its own, else those of another visible window.
// A window manager frames a window only once it is shown, so the window is
// placed again when it is first exposed if its frame then differs.
void placeByFrame(QWidget* window, const FramePlacement& place);

} // namespace platform
