/*
 * Helpers each trade screen calls around a request: registering with the hub's trade answer
 * router, taking a session id from an answer, telling answers made by the connection from answers
 * made by the server, alerting when nothing was sent or the screen is locked, and building
 * input-row captions.
 */
#include "Classes/tradeui/TradeScreenSupport.h"

#include "Classes/hub/EGetData.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/widgets/EUBase.h"
#include "platform/AlertService.h"
#include "platform/ui/Fonts.h"

#include <QLabel>

void TradeScreenSupport::registerWithTradeRouter(EUBase& screen)
{
    // No hub, or a hub with no trade connection, leaves the screen's tradeindex at 0.
    ETradeComm* trade = screen.eGetData() ? screen.eGetData()->tradeComm() : nullptr;
    screen.setTradeindex(trade ? trade->areceiver().SetWinobjs(&screen) : 0);
}

void TradeScreenSupport::adoptSession(EGetData& hub, const ParseRecv& answer)
{
    if (!answer.IsTimeOut())
        hub.SetSessionID(answer.sessionID);
}

bool TradeScreenSupport::endedByConnection(const ParseRecv& answer)
{
    // A failed answer counts only when its sign is "S" and its number is "-104"; any other failure
    // came from the server.
    return answer.IsTimeOut()
           || (!answer.bsucflag && answer.psErrorSign == QLatin1String("S") && answer.psErrorNum == QLatin1String("-104"));
}

bool TradeScreenSupport::sentOrAlerted(bool sent)
{
    if (!sent)
        platform::runAlert(QStringLiteral("请求内容无效,请求未发送!"));
    return sent;
}

bool TradeScreenSupport::unlockedOrAlerted(const EGetData& hub)
{
    if (!hub.IsJyLocking())
        return true;
    platform::runAlert(QStringLiteral("交易界面已锁定,请求未发送!"));
    return false;
}

QLabel* TradeScreenSupport::makeCaption(QWidget* parent, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(platform::arial(14));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
