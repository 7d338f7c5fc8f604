/*
 * Builds the trade-panel test pieces: recording fakes of the body's five screens, a factory that
 * keeps a pointer to each fake as the panel makes it, and a dispatcher that can hand trade
 * functions on to a panel. PanelFixture wires a parentless 1000 x 285 panel to recording delegates
 * over one shared journal, with small login and image helpers. Fakes register with the trade
 * router as the real screens do, so routing reaches them.
 */
#include "tests/ui/trade_panel_support.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "tests/core/hub_test_seam.h"
#include "tests/ui/ui_support.h"

#include <QImage>
#include <gtest/gtest.h>

namespace uitest {

template <typename Role>
FakeTradeScreen<Role>::FakeTradeScreen(const QString& name, Journal& journal, const QRectF& frame, EGetData* hub,
                                       QWidget* parent)
    : EUBase(frame, hub, parent), CallRecorder(name, journal)
{
    // Registration lets the trade router reach the fake just as it would a real screen.
    TradeScreenSupport::registerWithTradeRouter(*this);
}

// The constructor is defined in this file, so only these five roles are instantiated and can be
// linked.
template class FakeTradeScreen<OrderFormRole>;
template class FakeTradeScreen<QueryGridRole>;
template class FakeTradeScreen<CancelGridRole>;
template class FakeTradeScreen<BankScreenRole>;
template class FakeTradeScreen<PasswordScreenRole>;

TradeBodyScreenFactory RecordedTradeScreens::factory(Journal& journal)
{
    TradeBodyScreenFactory factory;
    // Each lambda captures this and the journal by reference, so both must outlive the panel's use
    // of the factory. Each call overwrites the stored pointer with the newest fake.
    factory.orderForm = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return form = new FakeOrderForm(QStringLiteral("form"), journal, frame, hub, parent);
    };
    factory.queryGrid = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return grid = new FakeQueryGrid(QStringLiteral("grid"), journal, frame, hub, parent);
    };
    factory.cancelGrid = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return cancel = new FakeCancelGrid(QStringLiteral("cancel"), journal, frame, hub, parent);
    };
    factory.bankScreen = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return bank = new FakeBankScreen(QStringLiteral("bank"), journal, frame, hub, parent);
    };
    factory.passwordScreen = [this, &journal](const QRectF& frame, EGetData* hub, QWidget* parent) {
        return password = new FakePasswordScreen(QStringLiteral("password"), journal, frame, hub, parent);
    };
    return factory;
}

QList<EUBase*> RecordedTradeScreens::visible() const
{
    QList<EUBase*> shown;
    // All five screens are dereferenced, so each must already have been made. isVisibleTo the
    // parent ignores whether the panel window itself is shown.
    for (EUBase* screen : std::initializer_list<EUBase*>{form, grid, cancel, bank, password})
        if (screen->isVisibleTo(screen->parentWidget()))
            shown << screen;
    return shown;
}

void RecordingDispatcher::getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                          int32_t paraTwo, const QString& pareThree)
{
    // Records the call first, so it is logged even when no panel is set.
    record(QStringLiteral("getTradeProcess"), gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
    if (!panel)
        return;
    // Selection, then title and buttons, then the process: the order in which the panel receives
    // the function.
    panel->dealSelect(typeID, pareOne);
    panel->dealTitleAndButton(typeID, pareOne);
    panel->dealTradeProcess(gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
}

PanelFixture::PanelFixture()
{
    // The bank list is known: the gate before the bank functions has its own tests.
    app.hub->clientinfos()->yhxxs.bqueryyhflag = true;
    // The panel has no parent, so the unique_ptr alone owns it.
    panel = std::make_unique<ETradeMainView>(QRectF(0, 0, 1000, 285), app.hub.get(), nullptr, factory(journal));
    panel->setOperProcessDelegate(&main);
    panel->setScreensDelegate(&main);
    panel->setTradeDelegate(&trade);
    EXPECT_TRUE(showActive(*panel));
}

PanelFixture::~PanelFixture()
{
    // The panel first: its screens are registered with the hub's routers.
    panel.reset();
}

void PanelFixture::logIn()
{
    // Sets the login flag through the test seam; no connection is made.
    EGetDataTestSeam::tradeLoginFlag(*app.hub) = true;
    ASSERT_TRUE(app.hub->EncryptJymm(QStringLiteral("135790")));
}

QStringList PanelFixture::screenCalls() const
{
    // Walks backwards so removeAt never shifts an entry not yet checked. Entries prefixed "main "
    // or "trade " come from the delegates and are dropped.
    QStringList calls = journal;
    for (qsizetype i = calls.size() - 1; i >= 0; --i)
        if (calls.at(i).startsWith(QStringLiteral("main ")) || calls.at(i).startsWith(QStringLiteral("trade ")))
            calls.removeAt(i);
    return calls;
}

void logInToTradesim(testkit::HubOverSimulators& app)
{
    EGetData& h = *app.hub;
    h.inputSave().accout = QStringLiteral("123456789");
    h.inputSave().accoutType = 0;
    h.inputSave().branchId = QStringLiteral("12");
    h.inputSave().wtfs = QStringLiteral("7");
    ASSERT_TRUE(h.EncryptJymm(QStringLiteral("135790")));
    app.trade->m_blogout = false;
    ASSERT_EQ(app.trade->connect(true, true), 1);
    ASSERT_TRUE(app.pump([&] { return app.trade->m_bconokflag; }));
    ParseRecv login = app.askTrade(1, [&](int16_t i) { return h.sendTradeQueryData(1, i, 0); });
    ASSERT_TRUE(h.getKHJYInfo(&login));
}

QRect qtRect(const QWidget* widget) { return widget->geometry(); }

QImage grab(QWidget& widget) { return widget.grab().toImage(); }

bool colourNear(const QImage& image, int x, int y, const QColor& colour, bool alongX)
{
    // Checks (x, y) and its two neighbours along x or along y, skipping those outside the image.
    // For example, x = 0 along x checks 0 and 1 only.
    for (int d = -1; d <= 1; ++d) {
        const int px = alongX ? x + d : x;
        const int py = alongX ? y : y + d;
        if (image.rect().contains(px, py) && image.pixelColor(px, py).rgb() == colour.rgb())
            return true;
    }
    return false;
}

} // namespace uitest
