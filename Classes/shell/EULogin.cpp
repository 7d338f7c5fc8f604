/*
 * The login view builds the whole form once in its constructor, with every coordinate measured
 * inside the form's box. It then fills the form from the hub's broker entry and remembered logins.
 * The four combo boxes share a single data source. tagOf maps each box to a number, and the
 * counting, item, choice and selection methods all switch on that number. The boxes' choices are
 * held as optionals (mode, branch, security mode). The security mode decides which of two fields,
 * placed in the same spot, is shown. Focus tips and the Return chain come in through getFocus and
 * getEnter, keyed by the fields' tags. Alerts end in handleResult, which moves the focus later
 * according to their tag.
 */
#include "Classes/shell/EULogin.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/CustomCellBackground.h"
#include "Classes/shell/CustonComboBox.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/SecretInputRule.h"
#include "Classes/widgets/customTextFieldFormatter.h"
#include "platform/AlertService.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// The label's text when the broker offers no login mode.
const QString kAccountPrompt = QStringLiteral("帐    号:");
constexpr int kFocusDelayMs = 100;

// The form's box: a one-pixel grey border over a faint darkening of the
// background, with no inset of its own.
class FormBox : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // An alpha of 10 gives only a faint darkening. Shrinking the rectangle by one keeps the right
    // and bottom border pixels inside the widget.
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 10));
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A combo box that takes its items from the view again before its list opens.
template <class Box>
class RefilledBox : public Box {
public:
    // The view must outlive the box. Refilling on each popup means the list reflects the records
    // as they are when it opens.
    RefilledBox(QWidget* parent, EULogin* view) : Box(parent), view_(view) {}
    void showPopup() override
    {
        view_->fillBox(this);
        Box::showPopup();
    }

private:
    EULogin* view_;
};

} // namespace

EULogin::EULogin(const QRectF& frame, EGetData* theData, QWidget* parent) : EUBase(frame, theData, parent)
{
    // formatter goes to the code field, and formatter1 (which also allows letters) goes to the
    // account box.
    formatter = new customTextFieldFormatter(this);
    formatter1 = new customTextFieldFormatter(this);
    formatter1->setShowalpha(true);
    theData->setMyjyasyncdelegate(this);
    // makeControls must run first because InitLoginset sets the code picture's colour and
    // makeInitialChoices fills the boxes.
    makeControls();
    InitLoginset();
    initT2ee();
    makeInitialChoices();
}

// ---- Construction.

void EULogin::makeControls()
{
    const qreal viewWidth = width();
    const qreal viewHeight = height();
    auto* background = new QLabel(this);
    const std::optional<QString> image = platform::Resources::path(QStringLiteral("login_bg"), QStringLiteral("png"));
    // Without the image, the background label stays empty.
    if (image)
        background->setPixmap(QPixmap(*image));
    background->setScaledContents(true);
    // Frames count y upward from the bottom, so offsets such as h - 100 place controls near the
    // top.
    platform::setBottomLeftFrame(background, {0, 0, viewWidth, viewHeight});

    tradeBox = new FormBox(this);
    // The tip line keeps clear of the box's bottom line.
    boxRect = QRectF(10, kTipHeight + 10, viewWidth - 20, viewHeight - kTipHeight - 60);
    platform::setBottomLeftFrame(tradeBox, boxRect);
    const qreal w = boxRect.width();
    const qreal h = boxRect.height();

    hqButton = makeButton(QStringLiteral("独立行情"), modeButtonFrame(false));
    // The mode buttons are not grouped; initTradePara clears the other button itself.
    hqButton->setCheckable(true);
    connect(hqButton, &QPushButton::clicked, this, &EULogin::initHQPara);
    tradeButtonnew = makeButton(QStringLiteral("行情+交易"), modeButtonFrame(true));
    tradeButtonnew->setCheckable(true);
    tradeButtonnew->setChecked(true);
    connect(tradeButtonnew, &QPushButton::clicked, this, &EULogin::initTradePara);

    makeLabel(QStringLiteral("登录方式"), {20, h - 100, 120, 30});
    // Starts 200 wide. makeInitialChoices narrows it to 80 when a branch box is added beside it.
    zhlx_Combobox = makeListBox({150, h - 96, 200, 26});
    loginTypeLabel = makeLabel(QString(), {20, h - 140, 120, 30});

    account_Combobox = new RefilledBox<CustonComboBox>(tradeBox, this);
    // Tag 2 is also what tagOf returns for this box, so focus tips and item lookups agree.
    account_Combobox->setTag(2);
    account_Combobox->setValidator(formatter1);
    account_Combobox->setFocusDelegate(this);
    platform::setBottomLeftFrame(account_Combobox, {150, h - 136, 200, 26});
    // activated fires only on a user's choice, not on the programmatic index changes made while
    // filling.
    connect(account_Combobox, &QComboBox::activated, this, [this] { comboBoxSelectionDidChange(account_Combobox); });

    saveAccount = new QCheckBox(QStringLiteral("记住帐号"), tradeBox);
    platform::setBottomLeftFrame(saveAccount, {370, h - 136, 80, 26});
    connect(saveAccount, &QCheckBox::clicked, this, &EULogin::OnSaveZhClick);

    makeLabel(QStringLiteral("交易密码"), {20, h - 180, 120, 30});
    password_Text = new CustomSecureTextField(tradeBox);
    password_Text->setTag(4);
    password_Text->setFocusDelegate(this);
    password_Text->setValidator(new SecretInputRule(password_Text));
    platform::setBottomLeftFrame(password_Text, {150, h - 176, 195, 26});

    makeLabel(QStringLiteral("安全方式"), {20, h - 220, 120, 30});
    aqfs_Combobox = makeListBox({150, h - 216, 80, 26});

    // The code field and the second-secret field share one frame; showSecurityFields shows only
    // one of them.
    yz_Text = new CustonTextField(tradeBox);
    yz_Text->setTag(5);
    yz_Text->setFocusDelegate(this);
    yz_Text->setValidator(formatter);
    platform::setBottomLeftFrame(yz_Text, {230, h - 216, 115, 26});

    // A secret like the password: never shown, kept to what a request can carry.
    authpass_Text = new CustonTextField(tradeBox);
    authpass_Text->setTag(6);
    authpass_Text->setFocusDelegate(this);
    authpass_Text->setEchoMode(QLineEdit::Password);
    authpass_Text->setInputMethodHints(authpass_Text->inputMethodHints() | Qt::ImhSensitiveData);
    authpass_Text->setValidator(new SecretInputRule(authpass_Text));
    platform::setBottomLeftFrame(authpass_Text, {230, h - 216, 115, 26});

    m_yzmview = new CustomCellBackground(tradeBox);
    platform::setBottomLeftFrame(m_yzmview, {355, h - 216, 80, 26});

    // With a box width of 480, the buttons sit at x 120 and 280, leaving an 80-wide gap between
    // them.
    doneButton = makeButton(QStringLiteral("登 录"), {w / 2 - 120, h - 250, 80, 30});
    connect(doneButton, &QPushButton::clicked, this, &EULogin::doneButtonClick);
    cancelButton = makeButton(QStringLiteral("取 消"), {w / 2 + 40, h - 250, 80, 30});
    connect(cancelButton, &QPushButton::clicked, this, &EULogin::cancelButtonClick);

    showTips = new QLabel(this);
    showTips->setFont(platform::arial(13));
    QPalette tipPalette = showTips->palette();
    tipPalette.setColor(QPalette::WindowText, Qt::white);
    showTips->setPalette(tipPalette);
    showTips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    platform::setBottomLeftFrame(showTips, {0, 0, viewWidth, kTipHeight});
}

void EULogin::makeInitialChoices()
{
    const state::JyConfig* entry = brokerEntry();
    // The first login mode is chosen. The branch box exists only when the entry also has branches,
    // and it starts on the first branch.
    if (entry && !entry->loginmode.isEmpty()) {
        m_ploginmode = entry->loginmode.first();
        if (!entry->yybs.isEmpty()) {
            m_pyyb = entry->yybs.first();
            nyybindex = 0;
            const qreal h = boxRect.height();
            platform::setBottomLeftFrame(zhlx_Combobox, {150, h - 96, 80, 26});
            yyb_Combobox = makeListBox({230, h - 96, 150, 26});
        }
    }
    loginTypeLabel->setText(m_ploginmode ? m_ploginmode->zhdesc : kAccountPrompt);

    const state::LoginInfo* remembered = rememberedLogin();
    const bool bsavezh = remembered && remembered->bsavezh;
    // A remembered account fills the box only when remembering was switched on and the account is
    // not empty.
    if (bsavezh && !remembered->m_rawzjzh.isEmpty())
        account_Combobox->setEditText(remembered->m_rawzjzh);
    saveAccount->setChecked(bsavezh);
    // Otherwise the first security mode is chosen.
    if (bsavezh)
        chooseSecureMode(remembered->naqfs);
    else
        chooseSecureModeAt(0);
    m_yzmview->setBshowyzm(true);
    m_yzmview->GenYzm();
    // Filling has to follow the choices, since list boxes then display the chosen text.
    fillBoxes();
    showSecurityFields();
}

QComboBox* EULogin::makeListBox(const QRectF& frame)
{
    QComboBox* box = new RefilledBox<QComboBox>(tradeBox, this);
    platform::setBottomLeftFrame(box, frame);
    // The box pointer is captured so that one handler serves every list box.
    connect(box, &QComboBox::activated, this, [this, box] { comboBoxSelectionDidChange(box); });
    return box;
}

QLabel* EULogin::makeLabel(const QString& text, const QRectF& frame)
{
    auto* label = new QLabel(text, tradeBox);
    label->setFont(platform::arial(15));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::setBottomLeftFrame(label, frame);
    return label;
}

QPushButton* EULogin::makeButton(const QString& text, const QRectF& frame)
{
    auto* button = new QPushButton(text, tradeBox);
    platform::setBottomLeftFrame(button, frame);
    return button;
}

QRectF EULogin::modeButtonFrame(bool trade) const
{
    const qreal w = boxRect.width();
    const qreal h = boxRect.height();
    // Trade is on the left and market on the right, 60 below the box's top edge.
    return trade ? QRectF(w / 2 - 120, h - 60, 80, 30) : QRectF(w / 2 + 40, h - 60, 80, 30);
}

// ---- What the form reads of the client state; any of it may be absent.

const state::JyConfig* EULogin::brokerEntry() const
{
    return eGetData()->brokerEntry();
}

const state::LoginInfo* EULogin::rememberedLogin() const
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client && client->logininfos ? &*client->logininfos : nullptr;
}

const QList<state::LoginInfo>* EULogin::rememberedLogins() const
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client ? &client->multilogininfos.zhinfos : nullptr;
}

// ---- Showing.

void EULogin::onViewWillAppear()
{
    // When the main window exists, empty frames hide both mode buttons.
    platform::setBottomLeftFrame(hqButton, loginType_ ? QRectF() : modeButtonFrame(false));
    platform::setBottomLeftFrame(tradeButtonnew, loginType_ ? QRectF() : modeButtonFrame(true));
    // The focus goes to the first field still missing input.
    if (account_Combobox->currentText().isEmpty())
        account_Combobox->setFocus();
    else
        password_Text->setFocus();
    fillBoxes();

    const state::JyConfig* entry = brokerEntry();
    // Without a security mode or a broker entry, nothing remembered is restored.
    if (!m_psecuremode || !entry)
        return;
    const state::LoginInfo* remembered = rememberedLogin();
    if (remembered && remembered->bsavezh) {
        if (!remembered->m_rawzjzh.isEmpty())
            account_Combobox->setEditText(remembered->m_rawzjzh);
        chooseSecureMode(remembered->naqfs);
    } else {
        chooseSecureModeAt(0);
    }
    showSecurityFields();

    for (int i = 0; remembered && i < entry->yybs.size(); ++i) {
        const state::Yybs& branch = entry->yybs.at(i);
        // A branch matches when its id followed by its name equals the remembered raw branch id.
        if (branch.yybid + branch.yybname == remembered->m_rawbranchid) {
            m_pyyb = branch;
            nyybindex = i;
            showChoice(yyb_Combobox);
            break;
        }
    }
    // The login mode always goes back to the first one. It is not remembered.
    if (!entry->loginmode.isEmpty()) {
        m_ploginmode = entry->loginmode.first();
        showChoice(zhlx_Combobox);
    }
}

void EULogin::InitLoginset()
{
    // Reset first, so that a missing entry leaves no settings.
    m_ploginset.reset();
    const state::JyConfig* entry = brokerEntry();
    if (entry) {
        if (state::ClientInfo* client = eGetData()->clientinfos())
            client->m_nQsbs = int16_t(entry->qsid);
        m_ploginset = entry->loginsets;
    }
    // The coloured code is used only when the entry has misc settings and their option is
    // non-zero.
    m_yzmview->setBcoloryzm(entry && entry->pmisc && entry->pmisc->coloryzm != 0);
}

// ---- Combo boxes.

int32_t EULogin::tagOf(const QComboBox* box) const
{
    // The numbers match the tags of the text fields (2, 4, 5, 6) without overlapping them, so each
    // number names one control.
    if (!box)
        return 0;
    if (box == zhlx_Combobox)
        return 1;
    if (box == account_Combobox)
        return 2;
    if (box == aqfs_Combobox)
        return 3;
    if (box == yyb_Combobox)
        return 7;
    return 0;
}

int EULogin::numberOfItemsInComboBox(const QComboBox* box) const
{
    const state::JyConfig* entry = brokerEntry();
    const QList<state::LoginInfo>* logins = rememberedLogins();
    switch (tagOf(box)) {
    case 1: return entry ? int(entry->loginmode.size()) : 0;
    case 2: return logins ? int(logins->size()) : 0;
    case 3: return entry ? int(entry->secure.size()) : 0;
    case 7: return entry ? int(entry->yybs.size()) : 0;
    default: return 0;
    }
}

QString EULogin::comboBox(const QComboBox* box, int index) const
{
    // The range check also guards the record access below, because the count is 0 whenever the
    // record it would read is absent.
    if (index < 0 || index >= numberOfItemsInComboBox(box))
        return {};
    switch (tagOf(box)) {
    case 1: return brokerEntry()->loginmode.at(index).zhdesc;
    case 2: return rememberedLogins()->at(index).m_rawzjzh;
    case 3: return brokerEntry()->secure.at(index).sname;
    case 7: return brokerEntry()->yybs.at(index).yybname;
    default: return {};
    }
}

void EULogin::comboBoxSelectionDidChange(QComboBox* box)
{
    // -1 when nothing is chosen.
    const int index = box ? box->currentIndex() : -1;
    if (index < 0 || index >= numberOfItemsInComboBox(box))
        return;
    const state::JyConfig* entry = brokerEntry();
    switch (tagOf(box)) {
    case 1:
        m_ploginmode = entry->loginmode.at(index);
        loginTypeLabel->setText(m_ploginmode->zhdesc);
        break;
    case 7:
        nyybindex = index;
        m_pyyb = entry->yybs.at(index);
        break;
    case 2:
        // Choosing a remembered account adopts that login's security mode.
        chooseSecureMode(rememberedLogins()->at(index).naqfs);
        showSecurityFields();
        break;
    case 3: {
        m_psecuremode = entry->secure.at(index);
        showSecurityFields();
        // Switching security mode starts the newly shown field empty, with the focus in it.
        CustonTextField* field = secretOrCodeField();
        field->clear();
        field->setFocus();
        break;
    }
    default: break;
    }
}

void EULogin::fillBoxes()
{
    // The cast gives the list one element type. yyb_Combobox may be null, and fillBox skips it.
    for (QComboBox* box : {zhlx_Combobox, yyb_Combobox, static_cast<QComboBox*>(account_Combobox), aqfs_Combobox})
        fillBox(box);
}

void EULogin::fillBox(QComboBox* box)
{
    if (!box)
        return;
    // Clearing also wipes the edit text, so the account box gets what was typed back.
    const QString typed = box->currentText();
    box->clear();
    const int count = numberOfItemsInComboBox(box);
    for (int i = 0; i < count; ++i)
        box->addItem(comboBox(box, i));
    if (box->isEditable())
        box->setEditText(typed);
    else
        showChoice(box);
}

void EULogin::showChoice(QComboBox* box)
{
    if (!box || box->isEditable())
        return;
    const QString text = choiceText(box);
    // A null text, or a text not in the list, sets the index to -1 and leaves the box showing no
    // choice.
    box->setCurrentIndex(text.isNull() ? -1 : box->findText(text));
}

QString EULogin::choiceText(const QComboBox* box) const
{
    switch (tagOf(box)) {
    case 1: return m_ploginmode ? m_ploginmode->zhdesc : QString();
    case 3: return m_psecuremode ? m_psecuremode->sname : QString();
    case 7: return m_pyyb ? m_pyyb->yybname : QString();
    default: return {};
    }
}

void EULogin::chooseSecureMode(int32_t naqfs)
{
    const state::JyConfig* entry = brokerEntry();
    if (!entry || entry->secure.isEmpty())
        return;
    // The last mode is the fallback. For example, with ntypes 0, 1 and 3, an naqfs of 2 picks
    // index 2.
    int index = int(entry->secure.size()) - 1;
    for (int i = 0; i < entry->secure.size(); ++i) {
        if (entry->secure.at(i).ntype == naqfs) {
            index = i;
            break;
        }
    }
    chooseSecureModeAt(index);
}

void EULogin::chooseSecureModeAt(int index)
{
    const state::JyConfig* entry = brokerEntry();
    // An out-of-range index leaves the current mode unchanged.
    if (!entry || index < 0 || index >= entry->secure.size())
        return;
    m_psecuremode = entry->secure.at(index);
    showChoice(aqfs_Combobox);
}

void EULogin::showSecurityFields()
{
    const bool code = secretOrCodeField() == yz_Text;
    yz_Text->setVisible(code);
    m_yzmview->setVisible(code);
    authpass_Text->setVisible(!code);
    // Tab moves from the password to whichever security field is shown.
    QWidget::setTabOrder(password_Text, secretOrCodeField());
}

CustonTextField* EULogin::secretOrCodeField() const
{
    return !m_psecuremode || m_psecuremode->ntype == 0 ? yz_Text : authpass_Text;
}

// ---- Focus, Return and alerts.

void EULogin::getFocus(int32_t tag)
{
    // A session-end tip stays in place of every prompt until startanimate clears it.
    if (!sessionEndTip_.isEmpty()) {
        setTip(sessionEndTip_);
        return;
    }
    switch (tag) {
    // The prompt names the current login type from the label.
    case 2: setTip(QStringLiteral("请输入%1信息").arg(loginTypeLabel->text())); break;
    case 4: setTip(QStringLiteral("请输入密码信息")); break;
    case 5: setTip(QStringLiteral("请输入图片中的4个数字")); break;
    case 6: setTip(QStringLiteral("请输入动态令牌口令")); break;
    default: break;
    }
}

void EULogin::getEnter(int32_t tag)
{
    // While an alert is up, Return moves the focus to the view instead of following the chain.
    if (alertFlag) {
        setFocus();
        return;
    }
    switch (tag) {
    case 2: password_Text->setFocus(); break;
    case 4: secretOrCodeField()->setFocus(); break;
    // Return in the last field submits the form, with the focus put back on the password first.
    case 5:
    case 6:
        password_Text->setFocus();
        doneButtonClick();
        break;
    default: break;
    }
}

void EULogin::showAlert(const QString& text, int32_t tag)
{
    // The flag is cleared again in handleResult.
    alertFlag = true;
    const int result = platform::runAlert(text);
    handleResult(result, tag);
}

void EULogin::handleResult(int32_t result, int32_t tag)
{
    alertFlag = false;
    if (result == 1) {
        platform::Scheduler::instance().singleShot(
            kFocusDelayMs, [this, tag] { dealErrorFocus(QString::asprintf("%i", tag)); }, this);
    }
}

void EULogin::dealErrorFocus(const QString& tag)
{
    // Tags 10 and 11 close the login or hand over instead of focusing a field; unknown tags do
    // nothing.
    switch (tag.toInt()) {
    case 0:
    case 1: account_Combobox->setFocus(); break;
    case 2:
    case 8: password_Text->setFocus(); break;
    case 3:
    case 4:
    case 6: yz_Text->setFocus(); break;
    case 5: authpass_Text->setFocus(); break;
    case 10:
        if (showDelegate_)
            showDelegate_->closeLogin();
        break;
    case 11: handOver(); break;
    default: break;
    }
}

// ---- Form state and buttons.

QList<QWidget*> EULogin::formControls() const
{
    QList<QWidget*> controls = {zhlx_Combobox, account_Combobox, aqfs_Combobox, password_Text, yz_Text, doneButton,
                                cancelButton, hqButton, tradeButtonnew, authpass_Text, saveAccount};
    // Every other control is created in makeControls. The branch box exists only with login modes
    // and branches.
    if (yyb_Combobox)
        controls.append(yyb_Combobox);
    return controls;
}

void EULogin::enableAllButton()
{
    for (QWidget* control : formControls())
        control->setEnabled(true);
    m_bLoginFlag = false;
}

void EULogin::disableAllbutton()
{
    for (QWidget* control : formControls())
        control->setEnabled(false);
    m_bLoginFlag = true;
}

QString EULogin::tip() const { return showTips->text(); }

void EULogin::setTip(const QString& text)
{
    showTips->setText(text);
    // The signal fires on every call, even when the text is unchanged.
    emit tipChanged(text);
}

void EULogin::showSessionEnd(const QString& tip)
{
    sessionEndTip_ = tip;
    setTip(tip);
}

void EULogin::startanimate()
{
    // Starting a login clears the session-end tip, so the field prompts return.
    sessionEndTip_.clear();
    m_bbusy = true;
    setTip(QStringLiteral("正在验证用户信息......"));
}

void EULogin::stopanimate()
{
    m_bbusy = false;
    setTip(QString());
}

void EULogin::initTradePara()
{
    tradeButtonnew->setChecked(true);
    hqButton->setChecked(false);
    enableAllButton();
}

void EULogin::cancelButtonClick()
{
    // Cancel does nothing while a trade login is waiting.
    if (IsCanQueryOther() && showDelegate_)
        showDelegate_->closeLogin();
}

void EULogin::txSetClick()
{
    if (showDelegate_)
        showDelegate_->onTeleSet();
}

// ---- The branch id.

int32_t EULogin::SetVirtualYybID()
{
    const state::JyConfig* entry = brokerEntry();
    const state::Vyyb* map = entry && entry->vyybs ? &*entry->vyybs : nullptr;
    const int ranges = map ? int(map->yybrange.size()) : 0;
    const state::ClientInfo* client = eGetData()->clientinfos();
    const bool broker18 = client && client->m_nQsbs == 18;
    if (m_pyyb) {
        // A chosen branch uses its own id unless the broker id is 18, its name is "普通交易", and the
        // map has ranges.
        const bool mapped = broker18 && m_pyyb->yybname == QStringLiteral("普通交易") && map && ranges >= 1;
        if (!mapped)
            return state::leadingInt(m_pyyb->yybid);
    } else if (!map || ranges == 0) {
        // With no branch chosen and no ranges, the id is 0.
        return 0;
    }
    QString account = account_Combobox->currentText();
    if (broker18 && account.size() == 7) {
        // For broker 18, a 7-character account gets a leading "0", and the padded account is
        // written back to the box.
        account = QStringLiteral("0") + account;
        account_Combobox->setEditText(account);
    }
    if (broker18 && account.size() < map->maxaccountlen)
        return ranges + 1;
    return map->branchForAccount(account);
}
