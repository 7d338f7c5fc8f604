#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace benchsupport {

// Counts the paint events of the object it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int64_t paints = 0;
};

} // namespace benchsupport
