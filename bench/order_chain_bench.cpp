// The order form's security chain over loopback: from the sixth digit typed
// into the panel's form to the maximum quantity shown, through requests 62,
// 51, 4 and 5, each sent when the previous answer arrives. Offscreen, against
// an in-process tradesim with the fixture account's 100 000.00; the client's
// files (the trade request log among them) in a folder beside the benchmark,
// with or without a writer syncing a large file there (disk_load:1).
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "Classes/widgets/CustonTextField.h"
#include "bench/bench_resources.h"
#include "bench/disk_load.h"
#include "bench/font_measurer_setup.h"
#include "platform/Resources.h"
#include "tools/sim/TradeSimServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Keeps the login answer.
class LoginAnswer : public QObject, public TradeAnswerReceiver {
public:
    bool OnReceiveData(int32_t, ParseRecv& parser) override
    {
        answer = parser;
        answered = true;
        return true;
    }
    ParseRecv answer;
    bool answered = false;
};

bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_SixthDigitToMaximum(benchmark::State& state)
{
    benchsupport::installWidgetApplication();
    // On the disk, not in a memory file system as the temporary folder may be.
    const QTemporaryDir dataHome(QCoreApplication::applicationDirPath() + QStringLiteral("/order-chain-XXXXXX"));
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    sim::TradeSimOptions options;
    options.seed = 42;
    options.account.funds = std::array<int64_t, 3>{10000000, 1000000, 2000000};
    options.account.positions = 0;
    options.account.todayOrders = 0;
    sim::TradeSimServer tradesim(options);
    tradesim.listen({0});
    tradesim.setPrice(QStringLiteral("600000"), 10.00, 10.00);
    const std::unique_ptr<QTemporaryDir> resources = benchsupport::resourcesWithPort(
        QStringLiteral(QELMAR_BENCH_RESOURCE_DIR), QRegularExpression(QStringLiteral("Port=\"77(08|10)\"")),
        tradesim.port(0));
    platform::Resources::setFolder(resources->path());

    EComm comm;
    ETradeComm trade;
    EGetData hub(&comm, &trade);
    hub.InitHqInfo();
    hub.InitClientInfo();
    hub.setNetStat(1);
    hub.inputSave().accout = QStringLiteral("123456789");
    hub.inputSave().branchId = QStringLiteral("12");
    hub.inputSave().wtfs = QStringLiteral("7");
    hub.EncryptJymm(QStringLiteral("135790"));
    trade.m_blogout = false;
    trade.connect(true, true);
    LoginAnswer login;
    const int16_t loginIndex = int16_t(trade.areceiver().SetWinobjs(&login));
    const auto ask = [&](int16_t type) {
        login.answered = false;
        return hub.sendTradeQueryData(type, loginIndex, hub.inputSave().sessionID)
               && pumpUntil([&] { return login.answered; });
    };
    // The login, then the shareholder accounts.
    if (!pumpUntil([&] { return trade.m_bconokflag; }) || !ask(1) || !hub.getKHJYInfo(&login.answer) || !ask(2)
        || !hub.getGDCXInfo(&login.answer)) {
        state.SkipWithError("no trade login on tradesim");
        return;
    }

    std::optional<benchsupport::DiskLoad> diskLoad;
    if (state.range(0) != 0)
        diskLoad.emplace(dataHome.path());
    QWidget window;
    window.resize(400, 245);
    auto* form = new ETradeWTView(QRectF(0, 0, 400, 245), &hub, 1, &window);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        form->cleanscreen();
        form->setTag(0);
        form->setCodeText(QStringLiteral("60000"));
        form->onviewWillAppear();
        form->codeField()->setFocus();
        form->codeField()->end(false);
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        QApplication::sendEvent(form->codeField(), &press);
        if (!pumpUntil([&] { return !form->maximumLabel()->text().isEmpty(); })) {
            state.SkipWithError("the chain did not end in a maximum");
            break;
        }
    }
    if (form->maximumLabel()->text() != QStringLiteral("10000"))
        state.SkipWithError("the maximum is not the fixture account's");
    platform::Resources::setFolder(QString());
}
BENCHMARK(BM_SixthDigitToMaximum)->ArgName("disk_load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
