#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/trade/TradeConnection.h"
#include "Classes/trade/TradeWire.h"
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/tradeui/ETradeUserInfoView.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "bench/font_measurer_setup.h"
#include "bench/hostile_peer.h"
#include "bench/resident_memory.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <random>
#include <sys/socket.h>
#include <zlib.h>

namespace {

constexpr const char* kPhrase = "Sim#Trade$001";
constexpr int kRunMs = 10000;
constexpr int kRequestEveryMs = 5;
constexpr uint16_t kPageRequest = 1001;
// A repaint of the shown grid, as a click or an arrow key brings one.
constexpr int kRepaintEveryMs = 100;
// Long enough for the answer asked last to be read and shown.
constexpr int kSettleMs = 3000;
// What an unasked server writes at once, as many answers as fit.
constexpr qsizetype kUnaskedWrite = 256 * 1024;

// Where the answers go on to be shown: nowhere, the holdings screen (the
// positions grid with its tool bar) or the buy screen (the order form with the
// positions grid beside it), whose grid paints each and repaints it.
enum class Shown { Nowhere, Holdings, BesideOrderForm };

// One answer's shape: its columns, rows and the text of each cell, and where
// it is shown.
struct AnswerShape {
    int columns;
    int rows;
    QString (*cell)(int row, int column);
    Shown shown = Shown::Nowhere;
};

// A cell that no other cell of the answer repeats, so that no width is
// measured once for two texts.
QString distinctCell(int r, int c)
{
    return QStringLiteral("%1X%2").arg(r, 7, 10, QLatin1Char('0')).arg(c, 2, 10, QLatin1Char('0'));
}

// Distinct cells of as many rows as fit just inside the cell bound (the
// column titles take three bars each).
constexpr AnswerShape distinctCells(int columns)
{
    return {columns, int(ParseRecv::kMaxCells) / columns - 3, distinctCell};
}

// A cell as long as an answer can carry: its status line, title and bars
// take a few dozen bytes of the largest Raw-Length.
QString longestCell(int, int) { return QString(qsizetype(kMaxAnswerLength) - 64, u'A'); }

// A hundred characters, distinct, drawn narrower than the sum of their
// characters ("AV" kerns), so that no bound spares measuring one.
QString kernedCell(int r, int c)
{
    return QStringLiteral("%1").arg(r * 10 + c, 7, 10, QLatin1Char('0')) + QStringLiteral("AV").repeated(46) + u'A';
}

// A holding whose name holds as many characters as an answer carries, Latin
// and Han in turn: the font changes at every character, the costliest text to
// lay out. Three GB 18030 bytes a pair; the rest of the answer takes a few
// dozen bytes.
QString longNameHolding(int, int c)
{
    if (c == 1)
        return QStringLiteral("A浦").repeated((qsizetype(kMaxAnswerLength) - 256) / 3);
    return c == 0 ? QStringLiteral("600000") : QStringLiteral("12.50");
}

// The same holding under a name as the exchange gives it.
QString shortNameHolding(int, int c)
{
    return c == 0 ? QStringLiteral("600000") : c == 1 ? QStringLiteral("浦发银行") : QStringLiteral("12.50");
}

QByteArray answerText(const AnswerShape& shape)
{
    QString text = QStringLiteral("0\r\n");
    for (int c = 0; c < shape.columns; ++c)
        text += QStringLiteral("%1|列%2|1|").arg(120 + c).arg(c);
    text += QStringLiteral("\r\n");
    for (int r = 0; r < shape.rows; ++r) {
        for (int c = 0; c < shape.columns; ++c)
            text += shape.cell(r, c) + u'|';
        text += QStringLiteral("\r\n");
    }
    return platform::TextCodec::encodeGb18030(text);
}

// What the server answers with: the packet after its 20-byte head, and the
// Raw-Length it names.
struct ServedAnswer {
    QByteArray body;
    qsizetype rawLength = 0;
    bool plain = false;     // head flags 0 and 0 rather than compressed and enciphered
    bool headless = false;  // the body is the whole packet, shorter than a head
};

// The shape's text compressed and enciphered once, as a hostile server
// would, so that the run measures the client rather than the server.
ServedAnswer shapedAnswer(const AnswerShape& shape)
{
    const QByteArray plain = answerText(shape);
    return {BodyKey(kPhrase).enciphered(benchsupport::zlibCompressed(plain, Z_DEFAULT_COMPRESSION)), plain.size()};
}

// A packet of exactly the largest Content-Length: one column of random
// letters, as many rows as an answer reads, which no compression shortens;
// the zlib stream stores it as it is, enciphered, and bytes the stream's end
// leaves unread fill the packet up.
ServedAnswer answerAtTheBound()
{
    constexpr qsizetype kBody = qsizetype(kMaxAnswerLength) - kTradeHeadSize;
    // Room for the stream's own bytes: 5 a stored block, and its head and check.
    constexpr qsizetype kPlain = kBody - 4096;
    constexpr qsizetype kRows = ParseRecv::kMaxRows - 2;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('A', 'Z');
    QByteArray plain("0\r\n120|Name|1|\r\n");
    const qsizetype cell = (kPlain - plain.size()) / kRows - 3;
    plain.reserve(kPlain);
    for (qsizetype r = 0; r < kRows; ++r) {
        for (qsizetype i = 0; i < cell; ++i)
            plain.append(char(letter(random)));
        plain.append("|\r\n");
    }
    QByteArray body = BodyKey(kPhrase).enciphered(benchsupport::zlibCompressed(plain, Z_NO_COMPRESSION));
    if (body.size() > kBody)
        return {};
    body.append(QByteArray(kBody - body.size(), '\0'));
    return {body, plain.size()};
}

// The whole answer frame for a request and receiver index, with its Raw-Length.
QByteArray answerFrame(const ServedAnswer& answer, uint16_t reqIndex, uint16_t objIndex)
{
    QByteArray packet;
    if (!answer.headless) {
        packet = answer.plain ? QByteArray("\x00\x01\x00\x00\x00", 5) : QByteArray("\x00\x01\x01\x01\x00", 5);
        packet.append(char(reqIndex & 0xFF)).append(char(reqIndex >> 8));
        packet.append(char(objIndex & 0xFF)).append(char(objIndex >> 8));
        packet.append(QByteArray(8, '\0')).append("|\r\n");
    }
    packet += answer.body;
    return "HTTP/1.1 200 OK\r\nContent-Length:" + QByteArray::number(packet.size())
        + "\r\nRaw-Length:" + QByteArray::number(answer.rawLength) + "\r\n\r\n" + packet;
}

// A server on its own thread: unasked, it writes answers back to back as
// fast as the client takes them; otherwise it answers every request it reads.
class HostileServer {
public:
    HostileServer(bool unasked, const ServedAnswer& answer, uint16_t objIndex)
        : unasked_(unasked), objIndex_(objIndex), answer_(answer),
          frame_(answerFrame(answer, kPageRequest, objIndex)), server_([this](int peer) { serve(peer); })
    {
    }
    quint16 port() const { return server_.port(); }
    int answersWritten() const { return written_; }

private:
    void serve(int peer)
    {
        if (unasked_) {
            // Small answers go out many to a write, as a socket read takes them.
            const qsizetype count = std::max<qsizetype>(1, kUnaskedWrite / frame_.size());
            const QByteArray frames = frame_.repeated(count);
            while (!server_.stopping() && benchsupport::writeAll(peer, frames))
                written_ += int(count);
            return;
        }
        QByteArray received;
        char chunk[4096];
        while (!server_.stopping()) {
            const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            received.append(chunk, n);
            // Each request: its head, then Content-Length bytes of packet whose
            // bytes 5-8 name the request and receiver.
            for (;;) {
                const qsizetype end = received.indexOf("\r\n\r\n");
                if (end < 0)
                    break;
                const qsizetype at = received.indexOf("Content-Length:");
                const qsizetype length =
                    at < 0 ? 0 : received.mid(at + 15, received.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                if (received.size() < end + 4 + length)
                    break;
                const QByteArray packet = received.mid(end + 4, length);
                received.remove(0, end + 4 + length);
                if (packet.size() < 9)
                    continue;
                const auto word = [&](int i) { return uint16_t(uint8_t(packet[i]) | (uint8_t(packet[i + 1]) << 8)); };
                const bool asExpected = word(5) == kPageRequest && word(7) == objIndex_;
                if (!benchsupport::writeAll(peer, asExpected ? frame_ : answerFrame(answer_, word(5), word(7))))
                    return;
                ++written_;
            }
        }
    }

    const bool unasked_;
    const uint16_t objIndex_;
    const ServedAnswer answer_;
    // The answer to the screen's requests, made before the run: the server's
    // own copies of an answer of 16 MiB would count in the process's memory.
    const QByteArray frame_;
    std::atomic<int> written_{0};
    benchsupport::LoopbackServer server_; // last: its thread ends first
};

// Takes every request and answers none: the screen's own requests go nowhere.
class SilentTrade : public TradeConnection {
public:
    void reconnect() override {}
};

// The positions grid in its window, over a hub with a client state, alone
// with its tool bar or beside the order form without it.
struct PositionsScreen {
    static constexpr int32_t kPositions = 6;
    static constexpr int kGridWidth = 797;
    static constexpr int kHeight = 243;
    explicit PositionsScreen(Shown shown)
        : form(shown == Shown::BesideOrderForm
                   ? new ETradeWTView(QRectF(0, 0, ETradeBodyView::kOrderFormWidth, kHeight), &hub, 1, &window)
                   : nullptr),
          view(QRectF(form ? ETradeBodyView::kOrderFormWidth : 0, 0, kGridWidth, kHeight), &hub, 2, &window)
    {
        hub.InitClientInfo();
        window.resize(kGridWidth + (form ? int(ETradeBodyView::kOrderFormWidth) : 0), kHeight);
        view.setToolbarShowFlag(!form);
        view.setTag(kPositions);
        window.show();
        QCoreApplication::processEvents();
    }
    EComm comm;
    SilentTrade trade;
    EGetData hub{&comm, &trade};
    QWidget window;
    ETradeWTView* form; // the window's child, or none
    ETradeUserInfoView view;
};

class CountingReceiver : public QObject, public TradeAnswerReceiver {
public:
    bool OnReceiveData(int32_t, ParseRecv& answer) override
    {
        ++answers;
        cells += answer.sData.size() * answer.ncolnum;
        if (screen) {
            // As the first page of the positions, then its first paint.
            screen->view.OnReceiveData(PositionsScreen::kPositions + ETradeUserInfoView::kFirstPage, answer);
            screen->view.table().viewport()->repaint();
        }
        return true;
    }
    int answers = 0;
    qint64 cells = 0;
    PositionsScreen* screen = nullptr;
};

// Ten seconds of the real connection against the server, asked every
// askEveryMs unless it answers unasked, with a 10-ms timer on the main thread
// whose worst lateness is reported, and the growth of resident memory over
// the run; shown, the answers go on to a positions grid, and what the process
// keeps once the last is handled, the screen still shown, is reported too.
void runHostileServer(benchmark::State& state, bool unasked, const ServedAnswer& answer, Shown shown, int askEveryMs)
{
    benchsupport::installWidgetApplication();
    if (!benchsupport::applicationFontsInPlace()) {
        state.SkipWithError("the client's fonts are not installed: widths would not cost what they cost the client");
        return;
    }
    // Dropped and refused answers log; the lines are not the point here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state) {
        benchsupport::LoopbackHub hub;
        const std::unique_ptr<PositionsScreen> screen =
            shown == Shown::Nowhere ? nullptr : std::make_unique<PositionsScreen>(shown);
        // What the allocator can give back goes at both ends: what is left is
        // held, or kept where a trim does not reach.
        malloc_trim(0);
        const double residentShown = benchsupport::residentMiB();
        CountingReceiver receiver;
        receiver.screen = screen.get();
        ETradeComm conn;
        conn.SetBodyKey(kPhrase);
        conn.mygetDataDelegate = &hub;
        const auto objIndex = int16_t(conn.areceiver().SetWinobjs(&receiver));
        HostileServer server(unasked, answer, uint16_t(objIndex));
        hub.pointAt(server.port());
        conn.tradeLoginFlag = true;
        if (conn.connect(false, true) != 1) {
            state.SkipWithError("no connection");
            break;
        }
        QElapsedTimer waited;
        for (waited.start(); !conn.m_bconokflag && waited.elapsed() < 3000;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTimer requests;
        const QByteArray body =
            makeRequestPacket(0, makedword(kPageRequest, uint16_t(objIndex)), "FuncID=1122&", conn.bodyKey());
        QObject::connect(&requests, &QTimer::timeout,
                         [&] { conn.AsyncSendData(body, int32_t(body.size()), objIndex, int16_t(kPageRequest)); });
        if (!unasked)
            requests.start(askEveryMs);
        QTimer repaints;
        if (screen) {
            QObject::connect(&repaints, &QTimer::timeout, [&] { screen->view.table().viewport()->repaint(); });
            repaints.start(kRepaintEveryMs);
        }
        const benchsupport::MainThreadWatch watch = benchsupport::watchMainThread(kRunMs);
        requests.stop();
        repaints.stop();
        if (screen) {
            // The answer in flight is handled and shown; then nothing comes.
            QEventLoop settle;
            QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
            settle.exec();
            malloc_trim(0);
            state.counters["kept_mib"] = benchsupport::residentMiB() - residentShown;
        }

        state.counters["worst_late_ms"] = double(watch.worstLateMs);
        state.counters["rss_growth_mib"] = watch.rssGrowthMiB;
        state.counters["peak_growth_mib"] = watch.peakGrowthMiB;
        state.counters["answers_written"] = server.answersWritten();
        state.counters["answers_handled"] = receiver.answers;
        state.counters["cells_built"] = double(receiver.cells);
        state.counters["link_up"] = conn.hasSocket() ? 1 : 0;
        if (screen)
            state.counters["rows_shown"] = screen->view.table().rows().rowCount();
    }
    qInstallMessageHandler(previous);
}

void BM_HostileServer(benchmark::State& state, bool unasked, const AnswerShape& shape,
                      int askEveryMs = kRequestEveryMs)
{
    runHostileServer(state, unasked, shapedAnswer(shape), shape.shown, askEveryMs);
}

void BM_AnswersAsTheyAre(benchmark::State& state, const ServedAnswer& answer)
{
    runHostileServer(state, true, answer, Shown::Nowhere, kRequestEveryMs);
}

void BM_AnswersAtTheBound(benchmark::State& state, bool unasked)
{
    const ServedAnswer answer = answerAtTheBound();
    if (answer.body.isEmpty()) {
        state.SkipWithError("the stored stream does not fit the largest packet");
        return;
    }
    runHostileServer(state, unasked, answer, Shown::Nowhere, kRequestEveryMs);
}

// Long answers: ten columns of about 20,000 rows.
BENCHMARK_CAPTURE(BM_HostileServer, unasked_back_to_back, true, distinctCells(10))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms, false, distinctCells(10))->Iterations(1)->Unit(benchmark::kSecond);
// Wide answers: 50,000 columns of one row, and the most columns an answer is
// read with.
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_wide, false, distinctCells(50000))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_widest_read, false, distinctCells(ParseRecv::kMaxColumns))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Texts whose widths cost the most to measure: one cell as long as an answer
// carries, and 100,000 distinct cells of a hundred kerned characters.
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_longest_cell, false, AnswerShape{1, 1, longestCell})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// The positions answered with one name as long as an answer carries, shown in
// the holdings screen or the buy screen and repainted every 100 ms; the buy
// screen with a name of four characters, for what it keeps of a plain answer.
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_long_name_shown, false,
                  AnswerShape{3, 1, longNameHolding, Shown::Holdings})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_long_name_beside_order_form, false,
                  AnswerShape{3, 1, longNameHolding, Shown::BesideOrderForm})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_short_name_beside_order_form, false,
                  AnswerShape{3, 1, shortNameHolding, Shown::BesideOrderForm})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_5ms_kerned, false,
                  AnswerShape{5, int(ParseRecv::kMaxRows) - 2, kernedCell})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostileServer, asked_every_20ms_kerned, false,
                  AnswerShape{5, int(ParseRecv::kMaxRows) - 2, kernedCell}, 20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Floods of the smallest answers a broken or hostile server sends unasked:
// packets of 12 bytes, shorter than a head, and plain ones of 24 bytes, a
// head and "F|1|". Some four thousand go with every write.
BENCHMARK_CAPTURE(BM_AnswersAsTheyAre, unasked_back_to_back_empty_12_bytes,
                  ServedAnswer{QByteArray(12, '\0'), 0, false, true})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnswersAsTheyAre, unasked_back_to_back_plain_24_bytes,
                  ServedAnswer{"F|1|", 0, true, false})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Packets of exactly the largest Content-Length that nothing compresses:
// dropped undecoded as they come, or asked for and read.
BENCHMARK_CAPTURE(BM_AnswersAtTheBound, unasked_back_to_back_at_bound, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnswersAtTheBound, asked_every_5ms_at_bound, false)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
