#include "tests/ui/ui_support.h"

#include "Classes/widgets/CustonTextView.h"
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
    return QTest::qWaitForWindowActive(window);
}

bool layOut(testkit::ManualScheduler& scheduler, const CustonTextView& view)
{
    for (int turn = 0; turn < 1000 && !view.isLaidOut(); ++turn)
        scheduler.runPending();
    return view.isLaidOut();
}

int pixelsIn(const QImage& picture, const QRect& area, const QColor& colour)
{
    const QRect inside = area.intersected(picture.rect());
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += distance(picture.pixelColor(x, y), colour) < 60 ? 1 : 0;
    return n;
}

void expectShownAsItself(const platform::FittedText& shown, const QString& text, qreal width, int pixelSize)
{
    const int size = shown.font.pixelSize();
    EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(shown.text), width)
        << text.toStdString() << " is drawn beyond its field";
    EXPECT_LE(size, pixelSize) << text.toStdString();
    if (shown.text == text) {
        EXPECT_GE(size, std::min(pixelSize, platform::kLeastFittedPixelSize)) << text.toStdString();
        return;
    }
    EXPECT_TRUE(shown.text.endsWith(QChar(0x2026)) && text.startsWith(shown.text.chopped(1)))
        << text.toStdString() << " is shown as " << shown.text.toStdString();
    EXPECT_EQ(size, std::min(pixelSize, platform::kLeastFittedPixelSize)) << text.toStdString();
}

void RecordingFocus::getFocus(int32_t tag)
{
    calls << QStringLiteral("focus %1").arg(tag);
    if (onFocus)
        onFocus(tag);
}

} // namespace uitest
