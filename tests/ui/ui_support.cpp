#include "tests/ui/ui_support.h"

#include "Classes/widgets/CustonTextView.h"
#include "tests/support/ManualScheduler.h"

#include <QTest>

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

void RecordingFocus::getFocus(int32_t tag)
{
    calls << QStringLiteral("focus %1").arg(tag);
    if (onFocus)
        onFocus(tag);
}

} // namespace uitest
