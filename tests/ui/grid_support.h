#pragma once

#include "Classes/views/EUGrid.h"
#include "tests/ui/fake_main_view.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>
#include <memory>
#include <sys/resource.h>

namespace uitest {

// The grid with its rows open to the tests, and the router's answers
// counted and, when asked, kept from it.
class TestGrid : public EUGrid {
public:
    using EUGrid::EUGrid;
    using EUGrid::takeRows;

    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override
    {
        ++routed;
        if (!keepRoutedAnswers)
            EUGrid::OnReceiveData(FuncID, reqIndex, HqResult);
    }
    // Hands an answer to the grid as the router does.
    void deliver(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
    {
        EUGrid::OnReceiveData(FuncID, reqIndex, HqResult);
    }
    // The text and colour the tables show for a cell.
    QString text(int row, int column) const;
    QColor colour(int row, int column) const;

    bool keepRoutedAnswers = false;
    int routed = 0;
};

// The parameters of a 4604 request, as hqsim received it.
struct PageRequest {
    int domain = 0, coltype = 0, startxh = 0, wantnum = 0, sorttype = 0;
    uint16_t receiver = 0, reqIndex = 0;
};
// A 4603 request: the count and the packed codes.
struct ListRequest {
    int count = 0;
    QString codes;
    uint16_t receiver = 0, reqIndex = 0;
};

// The hub with a client state over hqsim (server time 2024-03-15 10:00:30
// unless given), the fake main view with its watch list in the temporary
// application folder, and a grid in a window of the frame's size.
struct GridFixture {
    explicit GridFixture(const QDateTime& start = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30)));
    ~GridFixture();

    // Makes the grid at the frame, as the main view makes it, with both delegates set.
    TestGrid& makeGrid(const QRectF& frame = QRectF(0, 0, 800, 600));
    // Writes the watch-list file with these entries and has the store read it.
    void watchList(const QStringList& entries);
    // Pumps until the connection has nothing queued or waiting.
    void settle();
    QList<PageRequest> pageRequests() const;
    QList<ListRequest> listRequests() const;
    int requestCount() const { return int(app.hqsim->requests().size()); }

    testkit::HubOverSimulators app;
    FakeMainView main;
    QWidget window;
    TestGrid* grid = nullptr;  // a child of the window
};

// Files may grow no bigger than this while it lives; writing past it fails
// (SIGXFSZ ignored) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A 157-byte quote record of the list form.
QByteArray quoteRecord(int16_t setcode, const QByteArray& code, const QString& name = {});
// Answers as the market router delivers them (resultStat 1 unless given).
state::HqResultData pageAnswer(const QList<QByteArray>& records, int16_t total, int32_t resultStat = 1);
state::HqResultData listAnswer(const QList<QByteArray>& records);
// n records of market 1, codes 600000, 600001, …
QList<QByteArray> records(int n);

} // namespace uitest
