#include "tests/ui/ui_support.h"

#include <QTest>

namespace uitest {

bool showActive(QWidget& widget)
{
    QWidget* window = widget.window();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void RecordingFocus::getFocus(int32_t tag)
{
    calls << QStringLiteral("focus %1").arg(tag);
    if (onFocus)
        onFocus(tag);
}

} // namespace uitest
