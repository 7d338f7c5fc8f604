#include "platform/ui/MenuBarEscape.h"

#include <QActionEvent>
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
        if (event->type() == QEvent::ActionAdded && watched == parent()) {
            watch(static_cast<QActionEvent*>(event)->action());
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                // Hidden rather than escaped: the bar forgets its open title
                // and takes no keyboard focus.
                menu->hide();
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
};

} // namespace

void closeMenusOnEscapeLikeAClick(QMenuBar* bar) { new MenuBarEscape(bar); }

} // namespace platform
