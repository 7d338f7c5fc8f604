#include "Classes/tradeui/ETradePasswordView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/SecretKeeper.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/Wipe.h"
#include "platform/ui/Geometry.h"

#include <QLabel>
#include <QPushButton>

namespace {


// Field tags, and the alert tags by what follows the alert.
enum : int32_t { kCurrentField = 1, kNewField = 2, kConfirmField = 3 };
enum : int32_t { kFocusCurrent = 0, kFocusNew = 1, kFocusConfirm = 2, kMismatch = 3, kChanged = 4, kRefused = 5 };

} // namespace

ETradePasswordView::ETradePasswordView(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent), viewRect_(frame)
{
    // The panel's background shows through: the screen draws nothing itself.
    setDrawFlag(false);
    TradeScreenSupport::registerWithTradeRouter(*this);
    buildControls();
    dealOutLook();
}

CustomSecureTextField* ETradePasswordView::makeField(int32_t tag)
{
    auto* field = new CustomSecureTextField(this);
    field->setTag(tag);
    field->setFocusDelegate(this);
    return field;
}

void ETradePasswordView::buildControls()
{
    showTipsLabel_ = TradeScreenSupport::makeCaption(
        this, QStringLiteral("您最多可以设置%1位新密码,建议使用6位新密码，只允许输入0－9").arg(kMaxDigits), Qt::red);
    oldPasswordLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("当前交易密码:"));
    newPasswordLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("新交易密码:"));
    newPasswordConfirmLabel_ = TradeScreenSupport::makeCaption(this, QStringLiteral("确认新交易密码:"));
    oldPasswordText_ = makeField(kCurrentField);
    newPasswordText_ = makeField(kNewField);
    newPasswordConfirmText_ = makeField(kConfirmField);
    // One formatter for the three: digits only, at most six.
    auto* digits = new customTextFieldFormatter(this);
    digits->setMaxLength(kMaxDigits);
    for (CustomSecureTextField* field : {oldPasswordText_, newPasswordText_, newPasswordConfirmText_})
        field->setValidator(digits);
    setTabOrder(oldPasswordText_, newPasswordText_);
    setTabOrder(newPasswordText_, newPasswordConfirmText_);
    doneButton_ = new QPushButton(QStringLiteral("确定更改"), this);
    connect(doneButton_, &QPushButton::clicked, this, &ETradePasswordView::doneButtonClick);
}

void ETradePasswordView::dealOutLook()
{
    const qreal h = viewRect_.height();
    platform::setBottomLeftFrame(showTipsLabel_, {30, h - 40, 500, 25});
    platform::setBottomLeftFrame(oldPasswordLabel_, {30, h - 90, 120, 25});
    platform::setBottomLeftFrame(oldPasswordText_, {150, h - 90, 120, 25});
    platform::setBottomLeftFrame(newPasswordLabel_, {30, h - 125, 120, 25});
    platform::setBottomLeftFrame(newPasswordText_, {150, h - 125, 120, 25});
    platform::setBottomLeftFrame(newPasswordConfirmLabel_, {30, h - 160, 120, 25});
    platform::setBottomLeftFrame(newPasswordConfirmText_, {150, h - 160, 120, 25});
    platform::setBottomLeftFrame(doneButton_, {150, h - 210, 120, 25});
}

void ETradePasswordView::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    viewRect_ = frame;
}

void ETradePasswordView::onviewWillAppear()
{
    cleanscreen();
    oldPasswordText_->setFocus();
}

void ETradePasswordView::getEnter(int32_t tag)
{
    if (tag == kCurrentField) {
        newPasswordText_->setFocus();
    } else if (tag == kNewField) {
        newPasswordConfirmText_->setFocus();
    } else if (tag == kConfirmField) {
        doneButton_->setFocus();
        doneButtonClick();
    }
}

// ---- Checks and the request.

void ETradePasswordView::doneButtonClick()
{
    if (eGetData())
        eGetData()->jyhasoper();
    if (!m_bbusy_)
        doXGMM();
}

void ETradePasswordView::doXGMM()
{
    if (oldPasswordText_->text().isEmpty())
        alert(QStringLiteral("请输入当前交易密码"), kFocusCurrent);
    else if (newPasswordText_->text().isEmpty())
        alert(QStringLiteral("请输入新交易密码"), kFocusNew);
    else if (newPasswordConfirmText_->text().isEmpty())
        alert(QStringLiteral("请确认新交易密码"), kFocusConfirm);
    else if (newPasswordConfirmText_->text() != newPasswordText_->text())
        alert(QStringLiteral("两次输入的交易密码不一致，请重新输入!"), kMismatch);
    else
        doXGMM1();
}

void ETradePasswordView::doXGMM1()
{
    startanimate();
    EGetData* hub = eGetData();
    if (!hub || !TradeScreenSupport::unlockedOrAlerted(*hub)) {
        stopanimate();
        return;
    }
    // The password sent is the one kept on success, whatever the field holds by then.
    QByteArray clear = newPasswordText_->text().toUtf8();
    QByteArray kept = secretkeeper::keep(clear);
    sentPassword_.assign(kept.constData(), size_t(kept.size()));
    platform::wipe(clear);
    platform::wipe(kept);
    const bool sent = hub->sendTradePasswordData(kChange, int16_t(tradeindex()), hub->inputSave().sessionID,
                                                 oldPasswordText_->text(), newPasswordText_->text());
    if (!TradeScreenSupport::sentOrAlerted(sent)) {
        sentPassword_.clear();
        stopanimate();
    }
}

void ETradePasswordView::adoptSentPassword()
{
    QByteArray kept = sentPassword_.toByteArray();
    QByteArray clear = secretkeeper::read(kept);
    QString text = QString::fromUtf8(clear);
    if (!sentPassword_.isEmpty() && eGetData())
        eGetData()->EncryptJymm(text);
    platform::wipe(text);
    platform::wipe(clear);
    platform::wipe(kept);
    sentPassword_.clear();
}

// ---- The answer.

bool ETradePasswordView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    if (eGetData())
        TradeScreenSupport::adoptSession(*eGetData(), parser);
    if (reqIndex != kChange)
        return true;
    if (TradeScreenSupport::endedByConnection(parser)) {
        // The server may have changed it: the old password stays, and a
        // relogin it refuses sends the customer to the login screen.
        sentPassword_.clear();
        alert(QStringLiteral("交易密码修改未完成,原因:\r%1\r\r如果交易密码已被更改,请用新交易密码重新登录!")
                  .arg(parser.psErrorData),
              kRefused);
    } else if (parser.bsucflag) {
        adoptSentPassword();
        cleanscreen();
        alert(QStringLiteral("交易密码已经更改,请记住新交易密码!"), kChanged);
    } else {
        sentPassword_.clear();
        if (parser.btipflag)
            alert(QStringLiteral("错误信息:%1%2").arg(parser.psErrorNum, parser.psErrorData), kRefused);
        else
            dealErrorFocus(kRefused);
    }
    return true;
}

// ---- Alerts, focus and busy state.

void ETradePasswordView::alert(const QString& text, int32_t tag)
{
    if (platform::runAlert(text) == 1)
        platform::Scheduler::instance().singleShot(TradeScreenSupport::kFocusDelayMs, [this, tag] { dealErrorFocus(tag); }, this);
}

void ETradePasswordView::dealErrorFocus(int32_t tag)
{
    switch (tag) {
    case kFocusCurrent:
        oldPasswordText_->setFocus();
        break;
    case kFocusNew:
        newPasswordText_->setFocus();
        break;
    case kFocusConfirm:
        newPasswordConfirmText_->setFocus();
        break;
    case kMismatch:
        newPasswordText_->clear();
        newPasswordConfirmText_->clear();
        newPasswordText_->setFocus();
        break;
    case kChanged:
        cleanscreen();
        stopanimate();
        oldPasswordText_->setFocus();
        break;
    case kRefused:
        stopanimate();
        oldPasswordText_->setFocus();
        break;
    default:
        break;
    }
}

void ETradePasswordView::startanimate()
{
    m_bbusy_ = true;
    setFieldsEnabled(false);
}

void ETradePasswordView::stopanimate()
{
    setFieldsEnabled(true);
    m_bbusy_ = false;
}

void ETradePasswordView::setFieldsEnabled(bool enabled)
{
    for (CustomSecureTextField* field : {oldPasswordText_, newPasswordText_, newPasswordConfirmText_})
        field->setEnabled(enabled);
}

void ETradePasswordView::cleanscreen()
{
    for (CustomSecureTextField* field : {oldPasswordText_, newPasswordText_, newPasswordConfirmText_})
        field->clear();
}
