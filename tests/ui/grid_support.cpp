/*
 * Helpers for the grid tests. TestGrid reads a cell's text and colour through its table view's
 * model. GridFixture starts the app over simulators, builds a TestGrid wired to FakeMainView as
 * both delegates, seeds the watch list on disk, pumps events until the comm queue is empty, and
 * decodes the requests the quote simulator received. FileSizeLimit caps the size of written files
 * for its lifetime, and free functions build quote records and answer bodies.
 */
#include "tests/ui/grid_support.h"

#include "Classes/views/EuTableView.h"
#include "platform/TextCodec.h"
#include "tests/core/market_support.h"

#include <QCoreApplication>
#include <csignal>

namespace uitest {

QString TestGrid::text(int row, int column) const
{
    const QAbstractItemModel* model = tableView()->model();
    return model->data(model->index(row, column)).toString();
}

QColor TestGrid::colour(int row, int column) const
{
    const QAbstractItemModel* model = tableView()->model();
    return model->data(model->index(row, column), Qt::ForegroundRole).value<QColor>();
}

// The lambda runs at once, so the app member is built with the start time already set in its
// options.
GridFixture::GridFixture(const QDateTime& start) : app([&] {
    testkit::HubOverSimulators::Options options;
    options.start = start;
    return options;
}())
{
}

GridFixture::~GridFixture() { delete grid; }

TestGrid& GridFixture::makeGrid(const QRectF& frame)
{
    window.resize(frame.size().toSize());
    // The window takes the frame's size, and main.grid is set so that refreshZxgData reaches this
    // grid.
    grid = new TestGrid(frame, app.hub.get(), &window);
    grid->setOperProcessDelegate(&main);
    grid->setOperZXGDelegate(&main);
    main.grid = grid;
    return *grid;
}

void GridFixture::watchList(const QStringList& entries)
{
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(main.store.initWithTheArray(entries));
    ASSERT_TRUE(main.store.saveData());
    main.store.readData();
}

void GridFixture::settle()
{
    // Processes events until the comm queue is empty, within kSettleBoundMs; a timeout is reported
    // as a non-fatal failure.
    EXPECT_TRUE(app.pump([&] {
        QCoreApplication::processEvents();
        return app.comm->queuedCount() == 0;
    }, kSettleBoundMs));
}

QList<PageRequest> GridFixture::pageRequests() const
{
    QList<PageRequest> pages;
    for (const sim::HqRequestRecord& r : app.hqsim->requests()) {
        if (r.function != 4604)
            continue;
        // Reads a little-endian 16-bit field; bytes 0x34 then 0x12 give 0x1234.
        const auto u16 = [&](int at) { return int(uint8_t(r.body.at(at)) | uint8_t(r.body.at(at + 1)) << 8); };
        pages.append({u16(2), u16(4), u16(6), u16(8), u16(10), r.receiver, r.requestIndex});
    }
    return pages;
}

QList<ListRequest> GridFixture::listRequests() const
{
    QList<ListRequest> lists;
    for (const sim::HqRequestRecord& r : app.hqsim->requests()) {
        if (r.function != 4603)
            continue;
        // The count at offset 2 is read as signed, and the text runs from offset 4 to the end of
        // the body.
        const int count = int16_t(uint8_t(r.body.at(2)) | uint8_t(r.body.at(3)) << 8);
        lists.append({count, QString::fromLatin1(r.body.mid(4)), r.receiver, r.requestIndex});
    }
    return lists;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    // With SIGXFSZ ignored, a write past the limit fails instead of ending the process; only the
    // soft limit changes.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // Restores the saved limits, then the earlier signal handler.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

QByteArray quoteRecord(int16_t setcode, const QByteArray& code, const QString& name)
{
    // The name is GB18030-encoded before the record is built.
    return markettest::quoteRecord(setcode, code, platform::TextCodec::encodeGb18030(name));
}

state::HqResultData pageAnswer(const QList<QByteArray>& records, int16_t total, int32_t resultStat)
{
    markettest::Bytes body;
    // A page body is the record count, the total, then the raw records; a list body has no total.
    body.i16(int16_t(records.size())).i16(total);
    for (const QByteArray& record : records)
        body.raw(record);
    return markettest::answer(body.data, resultStat);
}

state::HqResultData listAnswer(const QList<QByteArray>& records)
{
    markettest::Bytes body;
    body.i16(int16_t(records.size()));
    for (const QByteArray& record : records)
        body.raw(record);
    return markettest::answer(body.data);
}

QList<QByteArray> records(int n)
{
    QList<QByteArray> made;
    // For example, records(2) gives codes 600000 and 600001, both under setcode 1.
    for (int i = 0; i < n; ++i)
        made << quoteRecord(1, QByteArray::number(600000 + i), QStringLiteral("股%1").arg(i));
    return made;
}

} // namespace uitest
