/*
 * Makes the settings view as a child of the window. Setting the show delegate also hands it to
 * that view.
 */
#include "Classes/shell/SysConfigWindowController.h"

#include "Classes/shell/EUSysConfig.h"

#include <QWidget>

SysConfigWindowController::SysConfigWindowController(QWidget* window, EGetData* hub)
    : QObject(window), window_(window), mainView_(new EUSysConfig(hub, window))
{
}

void SysConfigWindowController::setShowDelegate(showBodyDelegate* value)
{
    showDelegate_ = value;
    mainView_->setShowDelegate(value);
}
