/*
 * Builds the screen base and its links to the main view and to the hub. The hub constructor runs
 * the plain one first. It then registers the view with the hub's answer receiver, and
 * sendHqRequest later sends under the index that registration returns. Qt key presses and paints
 * become keyDown and drawRect calls, which screens override.
 */
#include "Classes/widgets/EUBase.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

EUBase::EUBase(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrame(frame);
}

EUBase::EUBase(const QRectF& frame, EGetData* theData, QWidget* parent) : EUBase(frame, parent)
{
    eGetData_ = theData;
    drawFlag_ = true;
    windindex_ = theData->g_pEComm()->areceiver().SetWinobjs(this);
}

void EUBase::setFrame(const QRectF& frame)
{
    // Without a parent there is no frame to place into, so only the size is taken.
    if (parentWidget())
        platform::setBottomLeftFrame(this, frame);
    else
        resize(frame.size().toSize());
}

bool EUBase::sendHqRequest(const QByteArray& body, int16_t reqIndex)
{
    if (!eGetData_ || !eGetData_->clientinfos())
        return false;
    // The body's length goes as int16_t, next to the router index and the caller's request index.
    return eGetData_->g_pEComm()->AsyncSendData(body, int16_t(body.size()), int16_t(windindex_), reqIndex);
}

bool EUBase::routeHqAnswer(int32_t FuncID, int32_t reqIndex, const state::HqResultData& answer,
                           std::initializer_list<HqRoute> routes)
{
    // For example, a resultStat of 0 returns false even when a route matches.
    if (answer.resultStat < 1)
        return false;
    for (const HqRoute& route : routes) {
        // Routes are tried in list order and the first match wins. A route with a specific index
        // must therefore come before a kAnyIndex route of the same function.
        if (route.function == FuncID && (route.reqIndex == HqRoute::kAnyIndex || route.reqIndex == reqIndex)) {
            route.run(answer);
            return true;
        }
    }
    return false;
}

void EUBase::OnScreenSizeChange(float /*width*/, float /*height*/) {}

void EUBase::announceTitle(const QString& name)
{
    // The title is kept even when no main view is set, so titleName still answers.
    titleName_ = name;
    if (operProcessDelegate_)
        operProcessDelegate_->getTheTitleName(name);
}

void EUBase::OnReceiveData(int32_t /*FuncID*/, int32_t /*reqIndex*/, const state::HqResultData& /*HqResult*/) {}

bool EUBase::OnReceiveData(int32_t /*reqIndex*/, ParseRecv& /*parser*/) { return true; }

void EUBase::OnReceiveKeyBoardEvent(const platform::KeyPress& /*event*/) {}

void EUBase::dealKeyBoardEvent(const platform::KeyPress& /*event*/) {}

void EUBase::keyDown(const platform::KeyPress& event)
{
    if (operProcessDelegate_)
        operProcessDelegate_->getKeyBoardEvent(event);
}

void EUBase::drawRect(QPainter& painter, const QRectF& dirty)
{
    if (drawFlag_)
        painter.fillRect(dirty, platform::colours::Background);
}

void EUBase::keyPressEvent(QKeyEvent* event)
{
    keyDown(platform::toKeyPress(*event));
    event->accept();
}

void EUBase::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawRect(painter, event->rect());
}
