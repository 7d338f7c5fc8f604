/*
 * Test helpers for widget tests. They show a window and make it active, run a manual scheduler
 * until a CustonTextView has laid out its text, and count or locate the pixels of a picture near a
 * colour, with distance from ui_support.h as the measure. The cell check builds on inkIn and
 * platform::fitText, comparing where a table cell's text is drawn with the width the fitted text
 * should take. RecordingFocus logs each focus call before it runs its optional hook.
 */
#include "tests/ui/ui_support.h"

#include "Classes/widgets/CustonTextView.h"
#include "platform/ui/FittedText.h"
#include "tests/support/ManualScheduler.h"

#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace uitest {

bool showActive(QWidget& widget)
{
    QWidget* window = widget.window();
    window->show();
    window->activateWindow();
    // Waiting for activation matters because focus events only arrive once the window is active;
    // on failure the caller sees false rather than a hang.
    return QTest::qWaitForWindowActive(window);
}

bool layOut(testkit::ManualScheduler& scheduler, const CustonTextView& view)
{
    // The thousand-turn cap keeps a view that never finishes from looping forever; each turn runs
    // whatever the previous one queued.
    for (int turn = 0; turn < 1000 && !view.isLaidOut(); ++turn)
        scheduler.runPending();
    return view.isLaidOut();
}

int pixelsIn(const QImage& picture, const QRect& area, const QColor& colour)
{
    // Clipping to the picture keeps pixelColor inside the image, and an area wholly outside yields
    // an empty range and a count of 0.
    const QRect inside = area.intersected(picture.rect());
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += distance(picture.pixelColor(x, y), colour) < 60 ? 1 : 0;
    return n;
}

QRect inkIn(const QImage& picture, const QRect& area, const QColor& colour)
{
    const QRect inside = area.intersected(picture.rect());
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (distance(picture.pixelColor(x, y), colour) < 60)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

void expectCellShowsItsTextFitted(const QImage& picture, const QWidget& pictured, const QTableView& table,
                                  const QModelIndex& index)
{
    const QRect cell = table.visualRect(index);
    // visualRect is in the viewport's coordinates, so its corner is mapped into the pictured
    // widget to find the same cell in the picture.
    const QRect inPicture(table.viewport()->mapTo(&pictured, cell.topLeft()), cell.size());
    const QString text = index.data().toString();
    SCOPED_TRACE(text.toStdString());
    const platform::FittedText shown =
        platform::fitText(text, index.data(Qt::FontRole).value<QFont>(), qreal(cell.width()));
    const QRect ink = inkIn(picture, inPicture, index.data(Qt::ForegroundRole).value<QColor>());
    ASSERT_FALSE(ink.isEmpty());
    // Ink starting exactly at the left edge is taken as text clipped there, so the ink must start
    // strictly inside the cell.
    EXPECT_GT(ink.left(), inPicture.left()) << "cut at the cell's left edge";
    EXPECT_LE(ink.right(), inPicture.right());
    // The glyphs' side bearings and smoothed edges fall short of the advance.
    EXPECT_GE(ink.width(), QFontMetricsF(shown.font).horizontalAdvance(shown.text) - 3) << shown.text.toStdString();
}

void RecordingFocus::getFocus(int32_t tag)
{
    calls << QStringLiteral("focus %1").arg(tag);
    // The call is recorded before the hook runs, so a hook that inspects calls already sees its
    // own "focus" entry.
    if (onFocus)
        onFocus(tag);
}

} // namespace uitest
