#pragma once

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/kline/DataFXTDelegate.h"
#include "Classes/kline/DataFxtComponent.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/minute_chart_support.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QWidget>
#include <memory>

namespace uitest {

// The host's part as the chart sees it: it counts the two requests.
class RecordingFxtHost : public DataFXTDelegate {
public:
    void changeFXTPara() override { ++changes; }
    void getMoreFXTData() override { ++pages; }
    int changes = 0;
    int pages = 0;
};

// n daily bars on consecutive weekdays from `first`, oldest first: closes
// near base in a saw of 37 steps of 0.01, high 0.05 above, low 0.06 below,
// bar i with amount 1000 (i + 1) and volume 100 (i + 1).
QList<state::Analyse_Unit> dailyBars(int n, const QDate& first, float base = 10.0f);
// One bar with the given date, time, prices, amount and volume.
state::Analyse_Unit bar(int32_t date, int32_t time, float open, float high, float low, float close, float amount = 0,
                        int32_t volume = 0);
// n daily bars of the engine's generator (seed 42, a random walk from 20.00)
// on consecutive weekdays from `first`, oldest first.
QList<state::Analyse_Unit> generatedBars(int n, const QDate& first = QDate(2013, 1, 7));
// A stock quote (or an index quote) with the name, last price, totals and day range.
state::SinHqInfo quote(const QString& gpname, float nowP = 10.5f, float amount = 0, float volume = 0,
                       bool index = false);

// A K-line chart as the stock screen makes it (814 × 617, title 20, date 17,
// buttons 30, fonts 15) over a hub without client state, with a recording host.
struct KLineFixture {
    explicit KLineFixture(const QRectF& frame = QRectF(0, 0, 814, 617));
    ~KLineFixture();
    // A new chart of the frame's width, for pane widths other than 764.
    DataFxtComponent& chartOfWidth(float width);
    // The chart loaded with the bars and the quote (m_ReadNum 0 first).
    void load(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info = quote(QStringLiteral("浦发银行")));
    // The chart painted on its own (QWidget::grab), in RGB32.
    QImage grab() const;

    testkit::TempAppFolder folder;
    EComm comm;
    EGetData hub{&comm, nullptr};
    RecordingFxtHost host;
    std::unique_ptr<DataFxtComponent> owned;
    DataFxtComponent* chart = nullptr;
};

// The chart as the stock screen holds it: a child of a black parent of its
// size that takes the focus and counts the right clicks, with the fake main
// view as its main view and a recording host.
struct KLineOnScreenFixture {
    KLineOnScreenFixture();
    ~KLineOnScreenFixture();
    void load(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info = quote(QStringLiteral("浦发银行")));
    // The Qt position in the chart of the chart point (x, y), bottom-left.
    QPointF at(float x, float y = 400) const;

    testkit::TempAppFolder folder;
    EComm comm;
    EGetData hub{&comm, nullptr};
    RecordingFxtHost host;
    FakeMainView main;
    ChartParent parent;
    DataFxtComponent* chart = nullptr;  // a child of the parent
};

// A move with the left button held, at a point in the widget (Qt coordinates).
void dragTo(QWidget* widget, const QPointF& at);
// A bottom-left frame within 1e-4 of the expected one.
void expectFrame(const QWidget* widget, const QRectF& expected);

inline const QDate kFirstDay(2023, 1, 2);

inline bool near(qreal a, qreal b) { return std::abs(a - b) < 1e-3; }

} // namespace uitest
