// The trade panel in the real main view, logged in to tradesim: the bank-list
// gate of the body, the idle lock, and the customer's story with its pictures.
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/tradeui/ETradeFuncListView.h"
#include "Classes/tradeui/LockScreen.h"
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/CustonTextField.h"
#include "Classes/widgets/DateField.h"
#include "tests/ui/trade_panel_support.h"
#include "tests/ui/ui_support.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using uitest::RecordedTradeScreens;

const QString kAccount = QStringLiteral("123456789");
const QString kPassword = QStringLiteral("135790");

// Stamps trade activity for every mouse move and key press, as the application does.
class ActivityStamp : public QObject {
public:
    // Installed on the whole application, so every widget's events pass through it while the
    // object lives. The destructor removes it, so a later test is not stamped.
    explicit ActivityStamp(EGetData& hub) : hub_(hub) { qApp->installEventFilter(this); }
    ~ActivityStamp() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress)
            hub_.jyhasoper();
        // The base filter returns false, so no event is swallowed and the key still reaches its
        // field.
        return QObject::eventFilter(watched, event);
    }

private:
    // The hub is held by reference and must outlive this filter, as the fixture's hub does.
    EGetData& hub_;
};

// The number of banks and the first bank's code, as Python's plistlib reads the cache file.
QString savedBanks(const QString& path)
{
    // Runs an external python3 so the cache is checked with a standard plist reader rather than
    // the application's own. The printed result is "count firstcode", for example "3 0102".
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "banks = plistlib.load(open(sys.argv[1], 'rb'))['ClientYhInfo']['YhxxInfoyhmxs']\n"
                                 "print(len(banks), banks[0]['Yhxxmxyhdm'])\n"),
                  path});
    // On a timeout the EXPECT fails but the test goes on, and whatever output exists is still
    // read.
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The real main view and panel; the body's screens are recording fakes, the
// market screens too.
struct TradeEndToEnd : ::testing::Test {
    void SetUp() override
    {
        // The panel hook is replaced so the panel built by the main view is kept in `panel` and
        // gets its body screens from the virtual bodyScreens().
        ScreenFactory factory = f.factory(f.journal);
        factory.tradePanel = [this](const QRectF& frame, EGetData* hub, QWidget* parent) {
            return panel = new ETradeMainView(frame, hub, parent, bodyScreens());
        };
        // The main view is 1200 wide, which the picture test sees again as the panel's width.
        f.view = std::make_unique<EUMainView>(QRectF(0, 0, 1200, 780), f.app.hub.get(), factory);
        f.view->setShowDelegate(&f.delegate);
        f.view->setControllerDelegate(&f.controller);
        EXPECT_TRUE(uitest::showActive(*f.view));
    }

    // SetUp runs after construction, so a derived fixture's override is the one called here.
    virtual TradeBodyScreenFactory bodyScreens() { return screens.factory(f.journal); }
    EGetData& hub() const { return *f.app.hub; }
    EUMainView& view() const { return *f.view; }

    // Logs in to tradesim as the login screen does and opens the trade side
    // on the funds and positions, as the application does after a login.
    void logIn()
    {
        // These fields reach the wire: the bank-list request body is later checked for BranchID=12
        // and F121=123456789.
        hub().inputSave().accout = kAccount;
        hub().inputSave().accoutType = 0;
        hub().inputSave().branchId = QStringLiteral("12");
        hub().inputSave().wtfs = QStringLiteral("7");
        ASSERT_TRUE(hub().EncryptJymm(kPassword));
        // A new login after a logout, as the login screen starts one.
        f.app.trade->m_blogout = false;
        // connect returns 1 once the connection starts; the pump then waits for the connected
        // flag.
        ASSERT_EQ(f.app.trade->connect(true, true), 1);
        ASSERT_TRUE(f.app.pump([&] { return f.app.trade->m_bconokflag; }));
        // askTrade sends query 1 through the given sender; getKHJYInfo parses the answer, and on
        // failure the message shows the three error fields.
        ParseRecv login = f.app.askTrade(1, [&](int16_t i) { return hub().sendTradeQueryData(1, i, 0); });
        ASSERT_TRUE(hub().getKHJYInfo(&login))
            << login.psErrorSign.toStdString() << login.psErrorNum.toStdString() << login.psErrorData.toStdString();
        hub().initCHBThread();
        // The idle span is counted from this stamp: with no later activity, the lock is still off
        // at 299 s and falls at 300 s.
        hub().jyhasoper();
        view().setTradeShowFlag(true);
        view().dealTradeViewShow();
        // Opens 6102 with kind 6, the page TheCustomersStory checks right after login.
        view().getTradeProcess(QString(), -1, 6102, 6, -1, QString());
    }
    void open(int32_t id, int32_t pareOne) { view().getTradeProcess(QString(), -1, id, pareOne, -1, QString()); }
    int bankListRequests() const { return requests(908); }
    int requests(int function) const
    {
        int count = 0;
        // Counts every request the simulator has seen since the fixture began, including the
        // login's.
        for (const sim::TradeSimRequest& request : f.app.tradesim->requests())
            count += request.function == function ? 1 : 0;
        return count;
    }
    bool bankOpened(int tag) const
    {
        // The screen was tagged at some point and its last call was onviewWillAppear. Callers
        // clear the calls first, so a tag from earlier doesn't count.
        return screens.bank->calls.contains(QStringLiteral("setTag %1").arg(tag))
               && screens.bank->calls.last() == QStringLiteral("onviewWillAppear");
    }
    QString bankCacheFile() const
    {
        // Searches the application folder recursively. An empty string means there is no cache
        // file, which the first test asserts against.
        QDirIterator files(f.app.folder.applicationFolder(), {QStringLiteral("66123456789yhxx.arch")}, QDir::Files,
                           QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    uitest::MainViewFixture f;
    RecordedTradeScreens screens;
    ETradeMainView* panel = nullptr;
};

// The body's own stand-ins, as a customer sees them until the screens land.
struct TradeEndToEndOnStandIns : TradeEndToEnd {
    TradeBodyScreenFactory bodyScreens() override { return TradeBodyScreenFactory::standard(); }
};

TEST_F(TradeEndToEnd, TheBankListIsFetchedOncePerLoginBeforeTheFirstBankFunction)
{
    logIn();
    // Opening a bank function must not change the visible screens until the list has arrived.
    const QList<EUBase*> shown = screens.visible();
    screens.bank->calls.clear();
    open(6103, 14);
    EXPECT_EQ(screens.visible(), shown);
    // Exactly one 908 request goes out for the gate.
    ASSERT_TRUE(f.app.pump([&] { return bankListRequests() == 1; }));
    for (const sim::TradeSimRequest& request : f.app.tradesim->requests())
        if (request.function == 908) {
            EXPECT_TRUE(request.body.startsWith("FUNCTYPE=0&BranchID=12&")) << request.body.toStdString();
            EXPECT_TRUE(request.body.endsWith("F121=123456789&FuncID=908&F110=0&")) << request.body.toStdString();
        }
    // runPending runs inside the pump, so the deferred opening can happen once the answer arrives.
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return bankOpened(10);
    }));
    EXPECT_EQ(screens.visible(), QList<EUBase*>{screens.bank});
    // Opening the screen did not trigger a second list request.
    EXPECT_EQ(bankListRequests(), 1);

    const QString file = bankCacheFile();
    ASSERT_FALSE(file.isEmpty());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Any permission bit outside the owner's read and write, such as group read, makes the masked
    // value non-empty and fails.
    EXPECT_EQ(QFileInfo(file).permissions() & ~ownerOnly, QFile::Permissions());
    EXPECT_EQ(savedBanks(file), QStringLiteral("3 0102"));

    // Once the list is known, the next bank function opens at once, tagged 13.
    open(6103, 50);
    EXPECT_TRUE(bankOpened(13));
    // After closing and logging in again, the bank function opens at once and the count stays at
    // one.
    view().closeButtonClick2();
    logIn();
    screens.bank->calls.clear();
    open(6103, 14);
    EXPECT_TRUE(bankOpened(10));
    f.app.scheduler.runPending();
    EXPECT_EQ(bankListRequests(), 1);
}

TEST_F(TradeEndToEnd, ASilentServerGivesTheTimeOutAlertAndTheFunctionOpensAnyway)
{
    sim::FaultRule silent;
    silent.match.function = 908;
    // The simulator never answers 908, on every try.
    silent.action = sim::FaultAction::silence();
    silent.times = sim::FaultRule::kAlways;
    f.app.tradesim->addFault(silent);
    logIn();
    screens.bank->calls.clear();
    open(6103, 14);
    ASSERT_TRUE(f.app.pump([&] { return bankListRequests() == 1; }));
    f.app.alerts.expect(1);
    // Advances one second at a time, up to 40 s, pumping after each step, and stops once an alert
    // appears. The timeout alert must therefore come within 40 s.
    for (int second = 0; second < 40 && f.app.alerts.alerts().isEmpty(); ++second) {
        f.app.scheduler.advance(1000);
        f.app.pump([] { return false; }, 20);
    }
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    const platform::Alert& alert = f.app.alerts.alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("提示"));
    EXPECT_EQ(alert.text, QStringLiteral("错误信息:-100,接收应答超时或网络已断开"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
    // After the alert, the deferred opening still runs and the bank screen shows with tag 10.
    f.app.scheduler.runPending();
    EXPECT_TRUE(bankOpened(10));
}

TEST_F(TradeEndToEnd, AfterAFailedListForTheTransferQueryTheNextBankFunctionOpensAtOnce)
{
    sim::FaultRule refused;
    refused.match.function = 908;
    // Every 908 request gets this error answer.
    refused.action = sim::FaultAction::errorAnswer(QStringLiteral("F|-1|银行列表暂不可用|"));
    refused.times = sim::FaultRule::kAlways;
    f.app.tradesim->addFault(refused);
    logIn();
    screens.grid->calls.clear();
    // Kind 15 goes to the query grid with tag 15 once the list request has failed. No alert is
    // raised and the current function stays 6102.
    open(6103, 15);
    ASSERT_TRUE(f.app.pump([&] {
        f.app.scheduler.runPending();
        return screens.grid->calls.contains(QStringLiteral("setTag 15"));
    }));
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());
    EXPECT_EQ(panel->bodyCurrFunc(), 6102);
    EXPECT_EQ(screens.visible(), QList<EUBase*>{screens.grid});

    screens.bank->calls.clear();
    open(6103, 50);
    EXPECT_TRUE(bankOpened(13));
    f.app.scheduler.runPending();
    // The failed list is not requested again when the next bank function opens.
    EXPECT_EQ(bankListRequests(), 1);
}

TEST_F(TradeEndToEnd, ARefusedListRequestAlertsAndOpensTheFunction)
{
    logIn();
    const int before = int(f.app.tradesim->requests().size());
    // Putting "&" and "=" in the branch id makes the request body invalid. The hub shows an alert
    // and does not send it.
    hub().inputSave().branchId = QStringLiteral("12&F1=2");
    screens.bank->calls.clear();
    f.app.alerts.expect(1);
    open(6103, 14);
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("请求内容无效,请求未发送!"));
    f.app.scheduler.runPending();
    EXPECT_TRUE(bankOpened(10));
    f.app.pump([] { return false; }, 50);
    // The request count is unchanged since before the open.
    EXPECT_EQ(int(f.app.tradesim->requests().size()), before);
}

TEST_F(TradeEndToEnd, TheIdleLockFallsAfterTheSpanAndAKeyPressMovesIt)
{
    // Installed before login, so the key press below stamps activity as the application would.
    ActivityStamp activity(hub());
    logIn();
    const int64_t login = f.app.scheduler.nowMs();
    // Moves the clock to an absolute time of login + seconds. For example, at(200) advances 200000
    // ms when nothing else has moved the clock.
    const auto at = [&](int64_t seconds) { f.app.scheduler.advance(login + seconds * 1000 - f.app.scheduler.nowMs()); };
    at(200);
    // The key press at 200 s restarts the span: no lock at 499 s, lock at 500 s, which is 200 +
    // 300.
    QTest::keyClick(panel, Qt::Key_Shift);
    at(499);
    EXPECT_FALSE(hub().clientinfos()->m_blocking);
    at(500);
    EXPECT_TRUE(hub().clientinfos()->m_blocking);
    EXPECT_TRUE(panel->m_lockscreen()->isVisible());
    EXPECT_FALSE(panel->funcList()->isVisible());
    EXPECT_FALSE(panel->bodyView()->isVisible());

    screens.form->calls.clear();
    // While locked, a button click reaches nothing on the order form.
    panel->button(QStringLiteral("买入"))->click();
    EXPECT_TRUE(screens.form->calls.isEmpty());
    // The first 6108 hides the locked panel; the second shows it again, still under the lock.
    open(6108, -1);
    EXPECT_FALSE(panel->isVisible());
    open(6108, -1);
    EXPECT_TRUE(panel->m_lockscreen()->isVisible());

    // The correct password clears the lock and returns to the grid on 6102.
    panel->m_lockscreen()->passwordText()->setText(kPassword);
    panel->m_lockscreen()->doneButton()->click();
    EXPECT_FALSE(hub().clientinfos()->m_blocking);
    EXPECT_FALSE(panel->m_lockscreen()->isVisible());
    EXPECT_EQ(screens.visible(), QList<EUBase*>{screens.grid});
    EXPECT_EQ(panel->bodyCurrFunc(), 6102);

    const int64_t unlocked = f.app.scheduler.nowMs();
    // The span restarts at the unlock: no lock at 299 s, lock at 300 s.
    f.app.scheduler.advance(unlocked + 299000 - f.app.scheduler.nowMs());
    EXPECT_FALSE(hub().clientinfos()->m_blocking);
    f.app.scheduler.advance(1000);
    EXPECT_TRUE(hub().clientinfos()->m_blocking);
}

TEST_F(TradeEndToEnd, WithoutActivityTheLockFallsAtTheSpan)
{
    logIn();
    // No ActivityStamp is installed here, so only logIn's stamp counts.
    f.app.scheduler.advance(299000);
    EXPECT_FALSE(hub().clientinfos()->m_blocking);
    f.app.scheduler.advance(1000);
    EXPECT_TRUE(hub().clientinfos()->m_blocking);
}

TEST_F(TradeEndToEnd, TheCustomersStory)
{
    logIn();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->titleText()->text(), QStringLiteral("资金股份"));
    EXPECT_TRUE(panel->button(QStringLiteral("持仓"))->isChecked());
    // Right after login, row 4 of the outline is selected.
    EXPECT_EQ(panel->funcList()->selectedRow(), 4);

    panel->button(QStringLiteral("转账"))->click();
    // Pumps until the bank fake has recorded anything, running deferred work on the way.
    f.app.pump([&] {
        f.app.scheduler.runPending();
        return !screens.bank->calls.isEmpty();
    });
    EXPECT_TRUE(panel->button(QStringLiteral("转账"))->isChecked());
    EXPECT_EQ(panel->titleText()->text(), QStringLiteral("银证转账"));
    EXPECT_EQ(panel->funcList()->selectedRow(), 13);

    f.app.alerts.expect(1);
    panel->button(QStringLiteral("退出"))->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(hub().tradeLoginFlag());
    // Lets the logout's own traffic settle before the baseline count is taken.
    f.app.pump([] { return false; }, 50);
    const qsizetype sent = f.app.tradesim->requests().size();
    // Thirty seconds of scheduler time with no new request means nothing keeps polling the
    // simulator after the logout.
    f.app.scheduler.advance(30000);
    f.app.pump([] { return false; }, 200);
    EXPECT_EQ(f.app.tradesim->requests().size(), sent);
}

// The customer's way: the guide from the outline, "关闭", the guide again;
// then the page replaced by the quote grid, and the guide once more; then a
// trade function whose screen the positions' order form replaced.
TEST_F(TradeEndToEnd, TheChosenOutlineEntryShowsItsScreenAgainOnceItIsGone)
{
    logIn();
    ETradeFuncListView& outline = *panel->funcList();
    // Clicks the centre of the first visible row whose trimmed text matches. If no row matches,
    // the test fails without stopping.
    const auto clickRow = [&](const QString& name) {
        for (int row = 0; row < outline.visibleRowCount(); ++row)
            if (outline.rowText(row).trimmed() == name) {
                QTest::mouseClick(outline.funcList()->viewport(), Qt::LeftButton, {}, outline.rowRect(row).center());
                return;
            }
        ADD_FAILURE() << name.toStdString();
    };
    const QString guide = QStringLiteral("软件操作向导");
    // The guide's web page is hidden two ways: by 6008 ("closed") or by 6004 with 0, 0
    // ("replaced"). Either way, a second click must show it again.
    for (const char* step : {"closed", "replaced"}) {
        SCOPED_TRACE(step);
        clickRow(guide);
        ASSERT_TRUE(f.web->isVisible());
        if (step == std::string("closed"))
            view().getHQProcess(QString(), -1, 6008, -1, -1);
        else
            view().getHQProcess(QString(), -1, 6004, 0, 0);
        ASSERT_FALSE(f.web->isVisible());
        f.web->calls.clear();
        clickRow(guide);
        EXPECT_TRUE(f.web->isVisible());
        // The page is requested exactly once per reshow.
        EXPECT_EQ(f.web->calls.filter(QStringLiteral("showWeb")).size(), 1);
        EXPECT_EQ(outline.rowText(outline.selectedRow()).trimmed(), guide);
    }

    const QString holdings = QStringLiteral("资金股份");
    outline.segmentClick();
    clickRow(holdings);
    ASSERT_EQ(view().getTradeCurrFunc(), 6102);
    // A double click on a holding opens the order form, and the outline keeps its row.
    view().getTradeProcess(QStringLiteral("600000"), -1, 6101, -1, -1, QString());
    ASSERT_EQ(view().getTradeCurrFunc(), 6101);
    // Clicking the still-selected holdings row brings 6102 back.
    clickRow(holdings);
    EXPECT_EQ(view().getTradeCurrFunc(), 6102);
    screens.grid->calls.clear();
    clickRow(holdings);
    // A click on the row whose screen is already showing must not make the grid appear again.
    EXPECT_TRUE(screens.grid->calls.filter(QStringLiteral("onviewDidAppear")).isEmpty());
}

// In every text field of the trade forms, the function keys the menus show
// (F2 shows and hides the panel) act as they do elsewhere, while the keys a
// field uses stay in the field and never reach the market screen behind it.
TEST_F(TradeEndToEndOnStandIns, TheMenusFunctionKeysActFromATradeFormsFieldWhoseOwnKeysStayInIt)
{
    logIn();
    // An id of 0 marks the lock entry, which is opened with the lock button rather than a
    // function.
    ETradeBodyView& body = *panel->bodyView();
    // Null: the lock overlay, shown by the panel's lock button.
    const struct Form {
        const char* name;
        int32_t id;
        int32_t kind;
        EUBase* screen;
    } forms[] = {{"buy", 6101, 0, body.wtView().widget()},
                 {"transfer", 6103, 14, body.bankView().widget()},
                 {"balance", 6103, 50, body.bankView().widget()},
                 {"password", 6107, 2, body.passwordView().widget()},
                 {"past orders", 6102, 57, body.userInfo().widget()},
                 {"lock", 0, 0, panel->m_lockscreen()}};
    // Only visible, enabled CustonTextField or DateField children are tried.
    const auto fieldsShown = [](const EUBase* screen) {
        QList<QWidget*> shown;
        for (QWidget* field : screen->findChildren<QWidget*>())
            if ((qobject_cast<CustonTextField*>(field) || qobject_cast<DateField*>(field)) && field->isVisible()
                && field->isEnabled())
                shown << field;
        return shown;
    };
    int fieldsTried = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Shows the panel again, because the previous form's last F2 hid it.
        view().setTradeShowFlag(true);
        view().dealTradeViewShow();
        if (form.id == 0)
            view().lockButtonClick();
        else
            open(form.id, form.kind);
        // The bank functions wait for the bank list.
        ASSERT_TRUE(f.app.pump([&] {
            f.app.scheduler.runPending();
            return form.screen->isVisible();
        }));
        for (QWidget* field : fieldsShown(form.screen)) {
            SCOPED_TRACE(field->metaObject()->className() + std::string(" at ") + std::to_string(field->x()));
            ++fieldsTried;
            // Shown again for each field, since each field's F2 hides the panel.
            view().setTradeShowFlag(true);
            view().dealTradeViewShow();
            ASSERT_TRUE(panel->isVisible());
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
            f.journal.clear();
            // Nine editing keys. None may leave a key record in the journal, which would mean a
            // key reached the main view.
            for (Qt::Key key : {Qt::Key_1, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace,
                                Qt::Key_Delete, Qt::Key_Home, Qt::Key_End})
                QTest::keyClick(field, key);
            EXPECT_TRUE(f.journal.filter(QStringLiteral(" key ")).isEmpty()) << f.journal.join(u'\n').toStdString();
            EXPECT_TRUE(view().tradeShowFlag());

            // F2 pressed in the field still toggles the panel off.
            QTest::keyClick(field, Qt::Key_F2);
            EXPECT_FALSE(view().tradeShowFlag());
            EXPECT_FALSE(panel->isVisible());
        }
    }
    // At least 11 fields across the six screens, so the loop cannot pass by finding none.
    EXPECT_GE(fieldsTried, 11);
}

TEST_F(TradeEndToEndOnStandIns, PicturesOfThePanelAfterLoginAndUnderTheOverlay)
{
    logIn();
    const QImage loggedIn = panel->grab().toImage();
    view().lockButtonClick();
    const QImage locked = panel->grab().toImage();
    // The panel spans the main view's 1200 width.
    EXPECT_EQ(loggedIn.size(), QSize(1200, 285));

    // QELMAR_SCREENS_DIR comes from the build; the two images are written there.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(loggedIn.save(folder + QStringLiteral("/trade_panel.png")));
    EXPECT_TRUE(locked.save(folder + QStringLiteral("/trade_panel_locked.png")));
}

} // namespace
