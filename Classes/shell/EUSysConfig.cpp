#include "Classes/shell/EUSysConfig.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/HqParamInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/localCache.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "platform/AlertService.h"
#include "platform/ui/Geometry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <limits>

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 320;
constexpr int32_t kHqSiteTag = 1;
constexpr int32_t kJySiteTag = 2;
const QString kPasswordForThisRun = QStringLiteral("系统密钥环不可用,代理密码只在本次运行中保留,下次启动需重新输入");
constexpr int32_t kRefreshTag = 3;
constexpr int32_t kLockTag = 4;

// A whole number of the hub's float, held within what an int takes.
int wholeNumber(float value)
{
    if (!(value > float(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (value >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

QString wholeText(float value) { return QString::asprintf("%i", wholeNumber(value)); }

} // namespace

EUSysConfig::EUSysConfig(EGetData* theData, QWidget* parent) : QWidget(parent), eGetData_(theData)
{
    setFixedSize(kWidth, kHeight);
    makeControls();
}

void EUSysConfig::makeControls()
{
    makeLabel(QStringLiteral("行情主站"), {20, 270, 90, 26});
    hqSiteComboBox_ = makeSiteBox(kHqSiteTag, {115, 270, 200, 26});
    makeLabel(QStringLiteral("交易主站"), {20, 234, 90, 26});
    jySiteComboBox_ = makeSiteBox(kJySiteTag, {115, 234, 200, 26});
    autoFindbest_ = makeCheckBox(QStringLiteral("自动选择最快主站"), {330, 252, 160, 26});
    connect(autoFindbest_, &QCheckBox::clicked, this, &EUSysConfig::changeFindBest);

    autoRefresh_ = makeCheckBox(QStringLiteral("自动刷新行情"), {20, 194, 130, 26});
    connect(autoRefresh_, &QCheckBox::clicked, this, &EUSysConfig::changeAutoRefresh);
    makeLabel(QStringLiteral("刷新间隔(秒)"), {160, 194, 110, 26});
    refreshCountText_ = makeField({275, 194, 70, 26});
    refreshCountText_->setTag(kRefreshTag);
    jylabelText_ = makeLabel(QStringLiteral("锁定时间(分钟)"), {20, 158, 110, 26});
    lockspanText_ = makeField({135, 158, 70, 26});
    lockspanText_->setTag(kLockTag);
    lockspanText_->setToolTip(QStringLiteral("空闲 %1 至 %2 分钟后锁定交易")
                                  .arg(kMinLockMinutes)
                                  .arg(state::HqParamInfo::kMaxJyLockSpan));
    for (CustonTextField* field : {refreshCountText_, lockspanText_}) {
        field->setValidator(new customTextFieldFormatter(field));
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    }

    httpAgentFlag_ = makeCheckBox(QStringLiteral("使用HTTP代理"), {20, 118, 150, 26});
    connect(httpAgentFlag_, &QCheckBox::clicked, this, &EUSysConfig::changeHttpAgentFlag);
    makeLabel(QStringLiteral("代理地址"), {20, 86, 70, 26});
    agentAddressText_ = makeField({95, 86, 190, 26});
    makeLabel(QStringLiteral("端口"), {295, 86, 40, 26});
    agentPortText_ = makeField({340, 86, 70, 26});
    makeLabel(QStringLiteral("用户名"), {20, 54, 70, 26});
    agentUserText_ = makeField({95, 54, 130, 26});
    makeLabel(QStringLiteral("密码"), {235, 54, 40, 26});
    // The proxy password travels base64-encoded in the tunnel's header, never
    // in a trade body, so no character is refused.
    agentPasswordText_ = new CustomSecureTextField(this);
    platform::setBottomLeftFrame(agentPasswordText_, {280, 54, 130, 26});

    doneButton_ = new QPushButton(QStringLiteral("确定"), this);
    platform::setBottomLeftFrame(doneButton_, {300, 12, 80, 30});
    connect(doneButton_, &QPushButton::clicked, this, &EUSysConfig::doneButtonClick);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    platform::setBottomLeftFrame(cancelButton_, {395, 12, 80, 30});
    connect(cancelButton_, &QPushButton::clicked, this, &EUSysConfig::cancelButtonClick);
}

CustonComboBox* EUSysConfig::makeSiteBox(int32_t tag, const QRectF& frame)
{
    auto* box = new CustonComboBox(this);
    box->setTag(tag);
    platform::setBottomLeftFrame(box, frame);
    // Only the user's choice acts; filling the box does not.
    connect(box, &QComboBox::activated, this, [this, box] { comboBoxSelectionDidChange(box); });
    return box;
}

CustonTextField* EUSysConfig::makeField(const QRectF& frame)
{
    auto* field = new CustonTextField(this);
    platform::setBottomLeftFrame(field, frame);
    return field;
}

QCheckBox* EUSysConfig::makeCheckBox(const QString& text, const QRectF& frame)
{
    auto* box = new QCheckBox(text, this);
    platform::setBottomLeftFrame(box, frame);
    return box;
}

QLabel* EUSysConfig::makeLabel(const QString& text, const QRectF& frame)
{
    auto* label = new QLabel(text, this);
    platform::setBottomLeftFrame(label, frame);
    return label;
}

// ---- Filling.

void EUSysConfig::showInfo()
{
    state::ClientInfo* client = eGetData_->clientinfos();
    const bool findBest = client && client->hqParams && client->hqParams->bautocheckfast;
    const bool refresh = client && client->hqParams && client->hqParams->bautorefreshhq;

    fillSiteBox(hqSiteComboBox_);
    autoFindbest_->setChecked(findBest);
    fillSiteBox(jySiteComboBox_);
    changeFindBest();

    autoRefresh_->setChecked(refresh);
    refreshCountText_->setEnabled(refresh);
    refreshCountText_->setText(refresh ? wholeText(eGetData_->refreshTime()) : QString());
    lockspanText_->setText(wholeText(eGetData_->njylockspan()));

    const state::HttpProxyInfo proxy =
        client && client->httpProxyInfo ? *client->httpProxyInfo : state::HttpProxyInfo();
    agentAddressText_->setText(proxy.httpProxyAddress);
    agentPortText_->setText(proxy.httpProxyPort);
    agentUserText_->setText(proxy.httpProxyUsername);
    // With the proxy off its secret is not asked for: the secret service may
    // have to prompt for it.
    agentPasswordText_->setText(proxy.beUsedFlag ? proxy.password() : QString());
    httpAgentFlag_->setChecked(proxy.beUsedFlag);
    setProxyFieldsEnabled(proxy.beUsedFlag);
}

void EUSysConfig::fillSiteBox(CustonComboBox* box)
{
    const QString kept = box->currentText();
    box->clear();
    const int count = numberOfItemsInComboBox(box);
    for (int i = 0; i < count; ++i)
        box->addItem(comboBox(box, i));
    const std::optional<state::TradeSite> site =
        box->tag() == kHqSiteTag ? eGetData_->GetHqLoginSite(true) : eGetData_->GetJyLoginSite(true);
    const QString text = site ? site->sname : kept;
    box->setCurrentIndex(box->findText(text));
}

// ---- Check boxes.

void EUSysConfig::changeAutoRefresh()
{
    const bool on = autoRefresh_->isChecked();
    refreshCountText_->setEnabled(on);
    if (on)
        refreshCountText_->setText(wholeText(eGetData_->refreshTime()));
}

void EUSysConfig::changeFindBest()
{
    const bool on = autoFindbest_->isChecked();
    hqSiteComboBox_->setEnabled(!on);
    jySiteComboBox_->setEnabled(!on);
}

void EUSysConfig::changeHttpAgentFlag() { setProxyFieldsEnabled(httpAgentFlag_->isChecked()); }

void EUSysConfig::setProxyFieldsEnabled(bool enabled)
{
    for (QWidget* field : std::initializer_list<QWidget*>{agentAddressText_, agentPortText_, agentUserText_,
                                                          agentPasswordText_})
        field->setEnabled(enabled);
}

// ---- Fields, buttons and saving.

void EUSysConfig::controlTextDidEndEditing(CustonTextField* field)
{
    const QString text = field->text();
    if (text.isEmpty())
        return;
    const int32_t value = state::leadingInt(text);
    if (field->tag() == kRefreshTag) {
        eGetData_->setRefreshTime(float(std::max(value, kMinRefreshSeconds)));
        if (value < kMinRefreshSeconds)
            field->setText(QString::number(kMinRefreshSeconds));
    } else if (field->tag() == kLockTag) {
        const int32_t minutes = std::clamp(value, kMinLockMinutes, state::HqParamInfo::kMaxJyLockSpan);
        eGetData_->setNjylockspan(float(minutes));
        if (minutes != value)
            field->setText(QString::number(minutes));
    }
}

void EUSysConfig::cancelButtonClick()
{
    if (showDelegate_)
        showDelegate_->closeSysConfig();
}

void EUSysConfig::doneButtonClick()
{
    controlTextDidEndEditing(refreshCountText_);
    controlTextDidEndEditing(lockspanText_);
    if (showDelegate_)
        showDelegate_->closeSysConfig();
    saveRefreshPara();
}

void EUSysConfig::saveRefreshPara()
{
    state::ClientInfo* client = eGetData_->clientinfos();
    if (!client)
        return;
    if (!client->hqParams)
        client->hqParams.emplace();
    state::HqParamInfo& params = *client->hqParams;
    params.bautorefreshhq = autoRefresh_->isChecked();
    params.nhqrefreshspan = wholeNumber(eGetData_->refreshTime());
    params.njylockspan = wholeNumber(eGetData_->njylockspan());
    params.bautocheckfast = autoFindbest_->isChecked();
    if (client->caches)
        client->caches->SaveHqParamInfo(&params);
    client->localhqsites.bfindbest = params.bautocheckfast;
    client->localjysites.bfindbest = params.bautocheckfast;

    if (!client->httpProxyInfo)
        client->httpProxyInfo.emplace();
    state::HttpProxyInfo& proxy = *client->httpProxyInfo;
    proxy.beUsedFlag = httpAgentFlag_->isChecked();
    proxy.httpProxyAddress = agentAddressText_->text();
    proxy.httpProxyPort = agentPortText_->text();
    proxy.httpProxyUsername = agentUserText_->text();
    // Without the proxy no secret is kept: a stored one is removed.
    proxy.setPassword(proxy.beUsedFlag ? agentPasswordText_->text() : QString());
    if (client->caches)
        client->caches->SaveHttpProxyInfo(&proxy);
    // Otherwise only the terminal would tell the customer that the next start asks again.
    if (state::HttpProxyInfo::passwordKeptForThisRunOnly())
        platform::runAlert(kPasswordForThisRun);
}

// ---- Site boxes.

int EUSysConfig::numberOfItemsInComboBox(const QComboBox* box) const
{
    const state::ClientInfo* client = eGetData_->clientinfos();
    const auto* tagged = qobject_cast<const CustonComboBox*>(box);
    if (!client || !tagged)
        return 0;
    if (tagged->tag() == kHqSiteTag)
        return int(client->localhqsites.tradesites.size());
    if (tagged->tag() == kJySiteTag)
        return int(client->localjysites.tradesites.size());
    return 0;
}

QString EUSysConfig::comboBox(const QComboBox* box, int index) const
{
    if (index < 0 || index >= numberOfItemsInComboBox(box))
        return {};
    const state::ClientInfo* client = eGetData_->clientinfos();
    const state::TradeSiteInfo& list =
        qobject_cast<const CustonComboBox*>(box)->tag() == kHqSiteTag ? client->localhqsites : client->localjysites;
    return list.tradesites.at(index).sname;
}

void EUSysConfig::comboBoxSelectionDidChange(QComboBox* box)
{
    state::ClientInfo* client = eGetData_->clientinfos();
    const auto* tagged = qobject_cast<const CustonComboBox*>(box);
    const int index = box->currentIndex();
    if (!client || !tagged || index < 0 || index >= numberOfItemsInComboBox(box))
        return;
    const bool market = tagged->tag() == kHqSiteTag;
    state::TradeSiteInfo& list = market ? client->localhqsites : client->localjysites;
    if (index == list.nlastindex)
        return;
    list.nlastindex = index;
    if (client->caches) {
        if (market)
            client->caches->SaveLocalHqSite(&list);
        else
            client->caches->SaveLocalJySite(&list);
    }
    if (market)
        eGetData_->changeHQHost();
    else
        eGetData_->changeJYHost();
}
