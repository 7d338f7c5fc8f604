#include "platform/ui/MenuBarEscape.h"

#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace platform {

namespace {

// Watches the bar for menus added to it, and each of its menus for Escape.
class MenuBarEscape final : public QObject {
public:
    explicit MenuBarEscape(QMenuBar* bar) : QObject(bar)
    {
        bar->installEventFilter(this);
        for (QAction* action : bar->actions())
            watch(action);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (awaitingRelease_ && endsTheEscape(event))
            return true;
        if (event->type() == QEvent::ActionAdded && watched == parent()) {
            watch(static_cast<QActionEvent*>(event)->action());
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                // Hidden rather than escaped: the bar forgets its open title
                // and takes no keyboard focus.
                menu->hide();
                // The key's release then goes to the focused view, which
                // never saw its press (a company-data page would go back).
                awaitingRelease_ = true;
                qApp->installEventFilter(this);
                return true;
            }
        }
        return false;
    }

private:
    void watch(QAction* action)
    {
        if (QMenu* menu = action->menu())
            menu->installEventFilter(this);
    }

    // Takes the release of the Escape that closed a menu (and the repeats
    // of a held one); any other key, or a new press of Escape, means that
    // release will not come.
    bool endsTheEscape(QEvent* event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->isAutoRepeat())
            return true;
        awaitingRelease_ = false;
        qApp->removeEventFilter(this);
        return key->key() == Qt::Key_Escape && event->type() == QEvent::KeyRelease;
    }

    bool awaitingRelease_ = false;  // an application filter until then
};

} // namespace

void closeMenusOnEscapeLikeAClick(QMenuBar* bar) { new MenuBarEscape(bar); }

} // namespace platform
