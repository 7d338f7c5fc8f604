// The order form's requests, checks, confirmation and answers.
#include "Classes/tradeui/ETradeWTView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "platform/AlertService.h"
#include "platform/Logging.h"
#include "platform/Scheduler.h"
#include "platform/ShownText.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

enum Request : int16_t {
    kBook = 4,
    kMaximum = 5,
    kPositions = 6,
    kOrder = 9,
    kNameAndFunds = 51,
    kSecurity = 62,
};

constexpr int32_t kTodaysOrders = 12;
constexpr int16_t kBrokerWithOwnTexts = 16;

// The price the server takes for a market or pledge order.
const QString kFixedPrice = QStringLiteral("1.000");

// An answer the trade connection made itself: the order's fate is unknown.
bool isOwnAnswer(const ParseRecv& parser)
{
    return parser.IsTimeOut() || (parser.psErrorSign == QLatin1String("S") && parser.psErrorNum == QLatin1String("-104"));
}

} // namespace

// ---- The security chain.

bool ETradeWTView::sendChainRequest(int16_t type, int32_t flag)
{
    EGetData* hub = eGetData();
    // Without a client state no session exists to ask in.
    if (!hub->clientinfos())
        return false;
    const bool sent = hub->sendTradeWTData(type, int16_t(tradeindex()), hub->inputSave().sessionID,
                                           gpcodeText_->text(), QString(), 0, flag);
    if (sent)
        return true;
    if (!m_brefreshflag_)
        return TradeScreenSupport::sentOrAlerted(false);
    static bool warned = false;
    if (!warned) {
        warned = true;
        qCWarning(lcUi) << "the order form's quote refresh was refused by the request builder";
    }
    return false;
}

void ETradeWTView::QueryGpInfo()
{
    const QString code = gpcodeText_->text();
    if (code.size() != 6)
        return;
    if (operProcessDelegate())
        operProcessDelegate()->getHQProcess(code, -1, TradeScreenSupport::kStockChartView, 1, 1);
    forgetKind();
    sendChainRequest(kSecurity, 0);
}

void ETradeWTView::refreshHqData()
{
    m_brefreshflag_ = true;
    ETradeComm* trade = eGetData()->tradeComm();
    if (gpcodeText_->text().size() != 6 || (trade && trade->breloginflag))
        return;
    sendChainRequest(kBook, 0);
}

void ETradeWTView::forgetMaximumRequest()
{
    lastmaxzqdm_.reset();
    lastprice_.reset();
    lastkyzj_.reset();
}

void ETradeWTView::takeAccount(const std::optional<state::GdmxInfo>& account)
{
    m_gdmx_ = account;
    showAccount();
    state::InputSave& input = eGetData()->inputSave();
    input.gddm = account ? account->gddm : QString();
    input.accoutType = account ? int16_t(account->wttype) : 0;
}

void ETradeWTView::onSecurity(const ParseRecv& parser)
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    if (!client)
        return;
    const QString code = gpcodeText_->text();
    const int32_t oldMarket = m_setcode_;
    m_setcode_ = parser.bsucflag ? parser.getFieldData(0, 100).toInt() : -1;
    m_bolhg_ = false;
    if (const std::optional<state::ScStrucInfo> row = client->GetScStructInfo(code, m_setcode_)) {
        m_xsflag_ = row->nxsflag;
        m_setcode_ = row->setcode;
        m_bolzq_ = row->ngzbz >= 0;
        m_bolhg_ = row->ngzbz == 3;
    }
    fillPriceTypes();
    if (m_bsjwtflag_ && m_setcode_ != oldMarket) {
        m_nsjfsindex_ = 1;
        if (priceTypes(m_setcode_).size() > 1)
            bjfsCombobox_->setCurrentIndex(1);
    }
    const bool pledge = m_setcode_ == 1 && client->tradeccf.IsZyckgpdm(code);
    m_bzyck_ = pledge && isBuy();
    m_bzyrk_ = pledge && !isBuy();
    if (pledge)
        m_bolhg_ = true;
    m_ngzdw_ = 0;
    if (pledge || m_bolzq_) {
        if (m_setcode_ == 0)
            m_ngzdw_ = client->tradeccf.nszgzdw == 0 ? 2 : 1;
        else if (m_setcode_ == 1)
            m_ngzdw_ = client->tradeccf.nshgzdw == 0 ? 2 : 1;
    }
    dealTitleS();
    gpnumdwLabel_->setText(unitText());
    gpnumdwLabel2_->setText(unitText());
    takeAccount(client->AutoChangeGddm(m_gdmx_, code, false, m_setcode_));
    sendChainRequest(kNameAndFunds, tag_);
}

void ETradeWTView::onNameAndFunds(const ParseRecv& parser)
{
    if (!eGetData()->clientinfos())
        return;
    if (parser.bsucflag) {
        gpnameLabel_->setText(platform::shownText(parser.getFieldData(0, 141)));
        const QString funds = platform::shownText(parser.getFieldData(0, 301));
        moneynumText_->setText(funds.isEmpty() ? QStringLiteral("0.00") : funds);
    }
    if (m_bzyck_ || m_bzyrk_) {
        gppriceText_->clear();
        gppriceText_->setFocus();
        OnGpMaxBuySell();
        return;
    }
    sendChainRequest(kBook, 0);
}

void ETradeWTView::onBook(const ParseRecv& parser)
{
    if (!parser.bsucflag)
        return;
    const bool fill = bookMayFillPrice();
    priceTyped_ = false;
    if (fill) {
        const int order[] = {isBuy() ? 930 : 910, isBuy() ? 910 : 930, 949};
        QString price = parser.getFieldData(0, 946);
        for (int field : order)
            if (parser.number(0, field) >= 0.01) {
                price = parser.getFieldData(0, field);
                break;
            }
        gppriceText_->setText(platform::shownText(price));
    }
    const float close = float(parser.number(0, 946));
    if (showType_ > 0) {
        currClose_ = close;
        dealPKArray(parser);
    }
    const QByteArray name = gpnameLabel_->text().toUtf8();
    const QByteArray code = gpcodeText_->text().toLatin1();
    fztjg_ = EGetData::GetTPPrice(name.constData(), code.constData(), int16_t(m_setcode_), close, true, m_xsflag_);
    fdtjg_ = EGetData::GetTPPrice(name.constData(), code.constData(), int16_t(m_setcode_), close, false, m_xsflag_);
    if (m_brefreshflag_)
        return;
    gppriceText_->setFocus();
    OnGpMaxBuySell();
}

bool ETradeWTView::bookMayFillPrice() const
{
    if (!gppriceText_->text().isEmpty() || priceTyped_)
        return false;
    // A refresh never writes where the customer's next keys go: they would
    // be appended to a price the customer did not type.
    return !m_brefreshflag_ || gppriceText_->window()->focusWidget() != gppriceText_;
}

void ETradeWTView::OnGpMaxBuySell()
{
    EGetData* hub = eGetData();
    const QString code = gpcodeText_->text();
    if (code.size() != 6 || !hub->clientinfos())
        return;
    const QString price = gppriceText_->text();
    const QString funds = moneynumText_->text();
    if (isBuy() || m_bolhg_) {
        if (price.toDouble() < (m_xsflag_ == 2 ? 0.008 : 0.0008)) {
            maxbuysellLabel_->setText(QStringLiteral("0"));
            return;
        }
        if (lastmaxzqdm_ == code && lastprice_ == price && lastkyzj_ == funds && lastbsflag_ == tag_)
            return;
        if (!TradeScreenSupport::sentOrAlerted(hub->sendTradeWTData(kMaximum, int16_t(tradeindex()),
                                                                    hub->inputSave().sessionID, code, price, 0, tag_,
                                                                    funds.toDouble())))
            return;
    } else if (!m_gdmx_) {
        maxbuysellLabel_->setText(QStringLiteral("0"));
    } else {
        if (lastmaxzqdm_ == code && lastbsflag_ == tag_)
            return;
        if (!TradeScreenSupport::sentOrAlerted(
                hub->sendTradeQueryData(kPositions, int16_t(tradeindex()), hub->inputSave().sessionID)))
            return;
    }
    lastmaxzqdm_ = code;
    lastprice_ = price;
    lastkyzj_ = funds;
    lastbsflag_ = tag_;
    if (showType_ == 0)
        gpnumText_->setFocus();
}

void ETradeWTView::onMaximum(const ParseRecv& parser)
{
    if (parser.bsucflag)
        maxbuysellLabel_->setText(platform::shownText(parser.getFieldData(0, 201)));
    if (maxbuysellLabel_->text().isEmpty())
        maxbuysellLabel_->setText(QStringLiteral("0"));
}

void ETradeWTView::onPositions(const ParseRecv& parser)
{
    const EGetData* hub = eGetData();
    const state::ClientInfo* client = hub->clientinfos();
    if (!client)
        return;
    const QString code = gpcodeText_->text();
    const QString holder = hub->GetGfGddm(&parser, code);
    if (!holder.isEmpty() && (!m_gdmx_ || m_gdmx_->gddm != holder))
        if (const std::optional<state::GdmxInfo> account = client->gdinfos.GetGddm(holder)) {
            m_gdmx_ = account;
            showAccount();
        }
    maxbuysellLabel_->setText(platform::shownText(
        m_gdmx_ ? hub->GetKmsl(&parser, code, m_gdmx_->gddm, m_gdmx_->xwdm, m_gdmx_->zjzh)
                : hub->GetKmsl(&parser, code, QString(), QString(), QString())));
}

bool ETradeWTView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    TradeScreenSupport::adoptSession(*eGetData(), parser);
    switch (reqIndex) {
    case kSecurity:
        if (!parser.IsTimeOut())
            onSecurity(parser);
        break;
    case kNameAndFunds:
        if (!parser.IsTimeOut())
            onNameAndFunds(parser);
        break;
    case kBook:
        onBook(parser);
        break;
    case kMaximum:
        if (!parser.IsTimeOut())
            onMaximum(parser);
        break;
    case kPositions:
        if (!parser.IsTimeOut())
            onPositions(parser);
        break;
    case kOrder:
        onOrder(parser);
        break;
    default:
        break;
    }
    return true;
}

// ---- Checks, confirmation and the order.

int64_t ETradeWTView::maximumValue() const { return maxbuysellLabel_->text().toLongLong(); }

void ETradeWTView::doneButtonClick()
{
    if (state::ClientInfo* client = eGetData()->clientinfos())
        client->jyhasoper();
    if (!IsCanQueryOther())
        return;
    AutoCheckWtsl();
    doBuySell();
}

void ETradeWTView::AutoCheckWtsl()
{
    const qint64 quantity = gpnumText_->text().toLongLong();
    gpnumText_->setText(quantity > 0 ? QString::number(quantity) : QString());
}

void ETradeWTView::alertAndFocus(const QString& text, int32_t tag)
{
    handleResult(platform::runAlert(text), tag);
}

void ETradeWTView::doBuySell()
{
    const QString code = gpcodeText_->text();
    const qsizetype typeCount = m_setcode_ == 0 ? 6 : m_setcode_ == 1 ? 3 : 0;
    const qint64 quantity = gpnumText_->text().toLongLong();
    if (code.isEmpty())
        return alertAndFocus(QStringLiteral("请输入股票代码"), 1);
    if (code.size() < 5)
        return alertAndFocus(QStringLiteral("输入完整的股票代码"), 1);
    if (m_nsjfsindex_ < 0 || (typeCount > 0 && m_nsjfsindex_ >= typeCount))
        return alertAndFocus(QStringLiteral("请选择报价方式"), 1);
    if (!m_bsjwtflag_ && (gppriceText_->text().isEmpty() || gppriceText_->text().toDouble() <= 0.0001))
        return alertAndFocus(QStringLiteral("请输入委托价格"), 2);
    if (quantity == 0)
        return alertAndFocus(QStringLiteral("请输入委托数量"), 3);
    if (quantity > kMaxSentQuantity / (m_ngzdw_ == 1 ? 10 : 1))
        return alertAndFocus(QStringLiteral("委托数量超出范围"), 3);
    if (!m_gdmx_)
        return alertAndFocus(QStringLiteral("请选择对应的股东!"), 1);
    showAccount();
    handleResult(platform::runAlert(confirmationText(), {QStringLiteral("确定"), QStringLiteral("取消")},
                                    QStringLiteral("交易确认")),
                 0);
}

QString ETradeWTView::confirmationText() const
{
    const KindWords words = kindWords();
    const bool pledge = m_bzyck_ || m_bzyrk_;
    const float price = gppriceText_->text().toFloat();
    const qint64 quantity = gpnumText_->text().toLongLong();
    QString priceWarning;
    if (!m_bsjwtflag_ && !pledge) {
        if (fztjg_ > 0 && price > fztjg_)
            priceWarning = words.operation + QStringLiteral("价格高于涨停价,");
        else if (price < fdtjg_)
            priceWarning = words.operation + QStringLiteral("价格低于跌停价,");
    }
    const QString quantityWarning =
        quantity > maximumValue()
            ? words.operation + QStringLiteral("数量大于最大可") + words.maximum + QLatin1Char(',')
            : QString();
    const QString warning = priceWarning.isEmpty() && quantityWarning.isEmpty()
                                ? QString()
                                : priceWarning + quantityWarning + QStringLiteral("交易可能不会成功!");
    const QString description = m_gdmx_ ? m_gdmx_->GetGdDescribe() : QString();
    const QString& operation = words.operation;
    if (m_bsjwtflag_) {
        const QList<PriceType>& types = priceTypes(m_setcode_);
        const QString typeName = m_nsjfsindex_ < types.size() ? QString::fromUtf8(types.at(m_nsjfsindex_).name)
                                                              : QString();
        return QStringLiteral("请确认以下信息:\r\r操作类别:   %1\r股票代码:   %2 %3\r报价方式:   %4\r委托数量:   %5%6\r"
                              "股东代码:   %7\r\r(如果股东代码有误，请选择正确的股东代码.)\r\r%8\r\r\r\r")
            .arg(operation, gpcodeText_->text(), gpnameLabel_->text(), typeName, gpnumText_->text(), unitText(),
                 description, warning);
    }
    // A pledge order goes out at the fixed price: the confirmation shows what is sent.
    const QString priceText = pledge ? kFixedPrice : gppriceText_->text();
    return QStringLiteral("请确认以下信息:\r\r操作类别:   %1\r股票代码:   %2 %3\r报价方式:   限价委托\r委托价格:   %4\r"
                          "委托数量:   %5%6\r股东代码:   %7\r\r(如果股东代码有误，请选择正确的股东代码.)\r\r%8\r\r\r\r")
        .arg(operation, gpcodeText_->text(), gpnameLabel_->text(), priceText, gpnumText_->text(), unitText(),
             description, warning);
}

void ETradeWTView::handleResult(int result, int32_t tag)
{
    if (result != 1)
        return;
    if (tag == 0) {
        startanimate();
        platform::Scheduler::instance().singleShot(0, [this] { doBuySell2(); }, this);
        return;
    }
    const QString text = QString::number(tag);
    platform::Scheduler::instance().singleShot(TradeScreenSupport::kFocusDelayMs, [this, text] { dealErrorFocus(text); }, this);
}

void ETradeWTView::dealErrorFocus(const QString& tag)
{
    switch (tag.toInt()) {
    case 1:
    case 4:
        gpcodeText_->setFocus();
        if (showType_ != 0)
            break;
        if (showDelegate_)
            showDelegate_->closeFastWT();
        if (operProcessDelegate())
            operProcessDelegate()->getTradeProcess(QString(), -1, TradeScreenSupport::kCancelGridView, kTodaysOrders, 1, QString());
        break;
    case 2:
        gppriceText_->setFocus();
        break;
    case 3:
        gpnumText_->setFocus();
        break;
    default:
        break;
    }
}

void ETradeWTView::doBuySell2()
{
    EGetData* hub = eGetData();
    // The idle lock may have fallen while the confirmation was open.
    if (!TradeScreenSupport::unlockedOrAlerted(*hub)) {
        stopanimate();
        return;
    }
    const bool buy = isBuy();
    const int32_t bsFlag = buy ? (m_bsjwtflag_ ? 67 : 0) : (m_bsjwtflag_ ? 68 : 1);
    const QList<PriceType>& types = priceTypes(m_setcode_);
    const int32_t wtfs = m_bsjwtflag_ && m_nsjfsindex_ < types.size() ? types.at(m_nsjfsindex_).code : 0;
    takeAccount(m_gdmx_);
    const QString code = gpcodeText_->text();
    if (operZXGDelegate())
        operZXGDelegate()->addStock(code, m_setcode_);
    const QString price = m_bsjwtflag_ || m_bzyck_ || m_bzyrk_ ? kFixedPrice : gppriceText_->text();
    // The checks bounded the quantity to what fits the request.
    const auto quantity = int32_t(gpnumText_->text().toLongLong() * (m_ngzdw_ == 1 ? 10 : 1));
    const bool sent = hub->sendTradeWTData(kOrder, int16_t(tradeindex()), hub->inputSave().sessionID, code, price,
                                           quantity, bsFlag, m_bolzq_ || m_bolhg_, wtfs);
    if (!sent) {
        stopanimate();
        TradeScreenSupport::sentOrAlerted(false);
    }
}

void ETradeWTView::onOrder(const ParseRecv& parser)
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    const bool ownTexts = client && client->m_nQsbs == kBrokerWithOwnTexts;
    if (parser.bsucflag) {
        const QString message = parser.getFieldData(0, 149);
        const QString text = !message.isEmpty() ? message
                             : ownTexts        ? QStringLiteral("您的申请已提交,合同号是%1").arg(parser.getFieldData(0, 146))
                                               : QStringLiteral("委托已提交,合同号是%1").arg(parser.getFieldData(0, 146));
        const int result = platform::runAlert(text);
        cleanscreen();
        stopanimate();
        handleResult(result, 4);
        return;
    }
    stopanimate();
    QString text;
    if (isOwnAnswer(parser))
        text = QStringLiteral("委托未完成,原因:\r%1\r\r请在当日委托中查看委托状态!").arg(parser.psErrorData);
    else if (parser.btipflag)
        text = (ownTexts ? QStringLiteral("您的申请处理失败,原因是:\r%1") : QStringLiteral("委托失败,证券系统返回的原因:\r%1"))
                   .arg(parser.psErrorData);
    if (!text.isEmpty())
        handleResult(platform::runAlert(text), 4);
}
