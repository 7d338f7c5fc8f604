#include "platform/ui/Geometry.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

const char* const framePropertyName = "qelmarBottomLeftFrame";
const QString keeperName = QStringLiteral("qelmarFrameKeeper");

void applyFrame(QWidget* child)
{
    const QVariant frame = child->property(framePropertyName);
    if (frame.isValid() && child->parentWidget())
        child->setGeometry(toQtRect(frame.toRectF(), child->parentWidget()->height()).toRect());
}

// Re-places the children that have a bottom-left frame when their parent's
// height changes; one per parent.
class FrameKeeper final : public QObject {
public:
    explicit FrameKeeper(QObject* parent) : QObject(parent) { setObjectName(keeperName); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            for (QObject* object : watched->children())
                if (auto* child = qobject_cast<QWidget*>(object))
                    applyFrame(child);
        }
        return false;
    }
};

} // namespace

QRectF toQtRect(const QRectF& r, qreal parentHeight)
{
    return {r.x(), parentHeight - r.y() - r.height(), r.width(), r.height()};
}

// The flip is its own inverse.
QRectF fromQtRect(const QRectF& r, qreal parentHeight) { return toQtRect(r, parentHeight); }

QPointF toQtPoint(const QPointF& p, qreal parentHeight) { return {p.x(), parentHeight - p.y()}; }

QPointF fromQtPoint(const QPointF& p, qreal parentHeight) { return toQtPoint(p, parentHeight); }

QPointF textTopLeft(qreal x, qreal topY, qreal parentHeight) { return toQtPoint({x, topY}, parentHeight); }

void setBottomLeftFrame(QWidget* child, const QRectF& frame)
{
    QWidget* parent = child->parentWidget();
    Q_ASSERT(parent);
    child->setProperty(framePropertyName, frame);
    if (!parent->findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly))
        parent->installEventFilter(new FrameKeeper(parent));
    applyFrame(child);
}

QRectF bottomLeftFrame(const QWidget* child) { return child->property(framePropertyName).toRectF(); }

} // namespace platform
