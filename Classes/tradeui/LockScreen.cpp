/*
 * Lays out and runs the lock overlay. The constructor builds the prompt, the password field and
 * three buttons, and layoutChildren places them in bottom-left coordinates around 60% of the
 * height, again on each resize. Confirming, by the button or by Return in the field, compares the
 * typed text with the hub's kept trade password and counts wrong tries in nerrornum_. handleResult
 * turns an alert's answer into either a logout through the trade delegate or a delayed return of
 * focus to the field.
 */
#include "Classes/tradeui/LockScreen.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/SecretInputRule.h"
#include "Classes/widgets/TradeDelegate.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/Wipe.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

LockScreen::LockScreen(const QRectF& frame, EGetData* theData, QWidget* parent) : EUBase(frame, theData, parent)
{
    tipsLabel_ = new QLabel(kPrompt, this);
    tipsLabel_->setFont(platform::arial(16));
    tipsLabel_->setAlignment(Qt::AlignCenter);
    QPalette black = tipsLabel_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    tipsLabel_->setPalette(black);

    passwordText_ = new CustomSecureTextField(this);
    passwordText_->setValidator(new SecretInputRule(passwordText_));
    passwordText_->setFocusDelegate(this);
    passwordText_->setTag(0);

    doneButton_ = new QPushButton(QStringLiteral("确定"), this);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    closeButton_ = new QPushButton(QStringLiteral("退出"), this);
    connect(doneButton_, &QPushButton::clicked, this, [this] { doneButtonClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    layoutChildren();
}

void LockScreen::layoutChildren()
{
    const qreal w = width();
    const qreal labelY = 0.6 * height();
    platform::setBottomLeftFrame(tipsLabel_, QRectF(0, labelY, w, 30));
    platform::setBottomLeftFrame(passwordText_, QRectF(w / 2 - 100, labelY - 30, 200, 30));
    // For a 300-high view the label starts at y 180, the field at 150 and the buttons at 110, each
    // 30 high, so the rows are 10 points apart, as are the three 60-wide buttons.
    const qreal buttonsY = labelY - 70;
    platform::setBottomLeftFrame(doneButton_, QRectF(w / 2 - 100, buttonsY, 60, 30));
    platform::setBottomLeftFrame(cancelButton_, QRectF(w / 2 - 30, buttonsY, 60, 30));
    platform::setBottomLeftFrame(closeButton_, QRectF(w / 2 + 40, buttonsY, 60, 30));
}

void LockScreen::resizeEvent(QResizeEvent* event)
{
    EUBase::resizeEvent(event);
    layoutChildren();
}

void LockScreen::drawRect(QPainter& painter, const QRectF& dirty)
{
    painter.fillRect(dirty, platform::colours::StatusBarGrey);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(platform::colours::LightGrey, 2));
    // Along y = 1 from the bottom.
    const qreal y = height() - 1;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

void LockScreen::onviewWillAppear() { passwordText_->setFocus(); }

void LockScreen::doneButtonClick()
{
    EGetData* hub = eGetData();
    // The idle clock starts again, whether or not the password is right.
    hub->jyhasoper();
    QString typed = passwordText_->text();
    QString kept = hub->GetJymmString();
    const bool right = typed == kept;
    // Both copies are wiped right after the comparison, and the field is emptied on either
    // outcome, so neither copy outlives this check.
    platform::wipe(kept);
    platform::wipe(typed);
    passwordText_->clear();
    if (right) {
        nerrornum_ = 0;
        if (state::ClientInfo* client = hub->clientinfos())
            client->m_blocking = false;
        if (tradeDelegate_)
            tradeDelegate_->unlockButtonClick();
        return;
    }
    // The count before the increment decides: wrong tries one to four (before 0 to 3) report 4
    // down to 1 tries left, and the fifth (before 4) resets the count and logs out through
    // handleResult with tag 0.
    const int32_t before = nerrornum_++;
    if (before < kTries - 1) {
        const int result = platform::runAlert(
            QStringLiteral("密码输入错误,请重新输入(您还有%1次尝试机会)!").arg(kTries - 1 - before));
        handleResult(result, 1);
        return;
    }
    nerrornum_ = 0;
    handleResult(platform::runAlert(QStringLiteral("您输入密码的错误次数超过5次,请重新登录!")), 0);
}

void LockScreen::cancelButtonClick()
{
    if (tradeDelegate_)
        tradeDelegate_->minButtonClick();
}

void LockScreen::closeButtonClick()
{
    const int result = platform::runAlert(QStringLiteral("你确定要退出交易系统吗？"),
                                          {QStringLiteral("确定"), QStringLiteral("取消")});
    handleResult(result, 0);
}

void LockScreen::handleResult(int result, int32_t tag)
{
    // Only an alert result of 1 acts; any other result leaves the screen as it is.
    if (result != 1)
        return;
    if (tag == 0) {
        // Logging out gives the next customer all the tries.
        nerrornum_ = 0;
        if (tradeDelegate_)
            tradeDelegate_->closeButtonClick();
        return;
    }
    // Tag 1 follows a wrong password: the field gets the focus again 100 ms later, through a
    // scheduler call bound to this object.
    platform::Scheduler::instance().singleShot(
        kFocusDelayMs, [this, tag] { dealErrorFocus(QString::number(tag)); }, this);
}

void LockScreen::dealErrorFocus(const QString& tag)
{
    if (tag.toInt() == 1)
        passwordText_->setFocus();
}

void LockScreen::getEnter(int32_t /*tag*/)
{
    doneButton_->setFocus();
    doneButtonClick();
}
