// The quote grid's columns, cell texts and colours, header clicks and the
// header cell's drawing.
#include "Classes/views/EUGridModel.h"
#include "Classes/views/EuTableView.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"
#include "platform/ui/Colours.h"
#include "tests/support/ResourceFolder.h"
#include "tests/ui/grid_support.h"

#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

using uitest::GridFixture;

// A traded stock of two price decimals whose fields a case changes.
state::SinHqInfo stock()
{
    state::SinHqInfo row;
    row.setcode = 1;
    row.gpcode = QStringLiteral("600000");
    row.gpname = QStringLiteral("浦发银行");
    row.dataPre = 2;
    row.closeP = 10;
    row.nowP = 10.2f;
    row.openP = 10.1f;
    row.maxP = 10.3f;
    row.minP = 9.9f;
    row.zaf = 2;
    row.zad = 0.2f;
    row.ActiveCapital = 5000;
    row.buyP.append(10.19f);
    row.sellP.append(10.21f);
    return row;
}

TEST(QuoteGridColumns, TwentyFourFixedColumnsInTwoTables)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    const QStringList titles = {"序号", "代码", "名称", "涨幅", "现价", "涨跌", "买入价", "卖出价",
                                "昨收", "总量", "量比", "换手", "今开", "最高", "最低", "总金额",
                                "振幅", "总股本", "流通股本", "总市值", "市盈(动)", "内盘", "外盘", ""};
    const QList<int> widths = {40, 72, 77, 72, 72, 72, 72, 72, 72, 92, 72, 72,
                               72, 72, 72, 82, 72, 92, 92, 92, 92, 72, 72, 50};
    const QAbstractItemModel* model = grid.tableView()->model();
    ASSERT_EQ(model->columnCount(), 24);
    int fixedWidth = 0;
    int mainWidth = 0;
    for (int c = 0; c < 24; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[c]) << c;
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, EUGridModel::IdentifierRole).toString(), QString::number(c));
        const bool fixed = c < 3;
        EXPECT_EQ(grid.fixTableView()->isColumnHidden(c), !fixed) << c;
        EXPECT_EQ(grid.tableView()->isColumnHidden(c), fixed) << c;
        const int width = (fixed ? grid.fixTableView() : grid.tableView())->columnWidth(c);
        EXPECT_EQ(width, widths[c]) << c;
        (fixed ? fixedWidth : mainWidth) += width;
    }
    EXPECT_EQ(fixedWidth, 189);
    EXPECT_EQ(mainWidth, 1600);
    EXPECT_EQ(grid.tableView()->horizontalHeader()->height(), 18);
    EXPECT_EQ(grid.tableView()->verticalHeader()->defaultSectionSize(), 27);

    grid.setFrame(QRectF(0, 0, 800, 600));
    QList<state::SinHqInfo> rows(25, stock());
    grid.takeRows(rows);
    EXPECT_EQ(grid.tableView()->model()->rowCount(), 20);
    EXPECT_EQ(grid.fixTableView()->model()->rowCount(), 20);
}

struct TextCase {
    const char* name;
    std::function<void(state::SinHqInfo&)> change;
    int column;
    QString text;
};

void expectTexts(const QList<TextCase>& cases)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    for (const TextCase& c : cases) {
        state::SinHqInfo row = stock();
        c.change(row);
        grid.takeRows({row});
        EXPECT_EQ(grid.text(0, c.column), c.text) << c.name;
    }
}

const QList<TextCase> kTextCases = {
    {"zaf", [](state::SinHqInfo& r) { r.zaf = 3.456f; }, 3, QStringLiteral("3.46%")},
    {"three decimals", [](state::SinHqInfo& r) { r.dataPre = 3; r.nowP = 2.5f; }, 4, QStringLiteral("2.500")},
    {"volume 万", [](state::SinHqInfo& r) { r.volume = 234567; }, 9, QStringLiteral("23.5万")},
    {"volume 99999", [](state::SinHqInfo& r) { r.volume = 99999; }, 9, QStringLiteral("99999")},
    {"volume 100000", [](state::SinHqInfo& r) { r.volume = 100000; }, 9, QStringLiteral("100000")},
    {"amount 亿", [](state::SinHqInfo& r) { r.amount = 2.5e8f; }, 15, QStringLiteral("2.50亿")},
    {"amount 万", [](state::SinHqInfo& r) { r.amount = 5e6f; }, 15, QStringLiteral("500.0万")},
    {"amount 1e8", [](state::SinHqInfo& r) { r.amount = 1e8f; }, 15, QStringLiteral("10000.0万")},
    {"S 2.5e6", [](state::SinHqInfo& r) { r.J_zgb = 2.5e6f; }, 17, QStringLiteral("250亿")},
    {"S 1e6", [](state::SinHqInfo& r) { r.J_zgb = 1e6f; }, 17, QStringLiteral("100.0亿")},
    {"S 350000", [](state::SinHqInfo& r) { r.ActiveCapital = 350000; }, 18, QStringLiteral("35.0亿")},
    {"S 45000", [](state::SinHqInfo& r) { r.J_zsz = 45000; }, 19, QStringLiteral("4.50亿")},
    {"S 10000", [](state::SinHqInfo& r) { r.J_zgb = 10000; }, 17, QStringLiteral("10000万")},
    {"S 8000", [](state::SinHqInfo& r) { r.J_zgb = 8000; }, 17, QStringLiteral("8000万")},
    {"S 0", [](state::SinHqInfo& r) { r.J_zsz = 0; }, 19, QStringLiteral("-")},
    {"row number", [](state::SinHqInfo&) {}, 0, QStringLiteral("1")},
    {"name", [](state::SinHqInfo& r) { r.gpname = QStringLiteral("万科A"); }, 2, QStringLiteral("万科A")},
    {"turnover", [](state::SinHqInfo& r) { r.exchange = 1.234f; }, 11, QStringLiteral("1.23%")},
    {"no capital, no turnover", [](state::SinHqInfo& r) { r.ActiveCapital = 0; }, 11, QStringLiteral("－")},
    {"P/E", [](state::SinHqInfo& r) { r.J_syl = 12.34f; }, 20, QStringLiteral("12.3")},
    {"no P/E", [](state::SinHqInfo& r) { r.J_syl = -1; }, 20, QStringLiteral("-")},
    {"filler", [](state::SinHqInfo&) {}, 23, QString()},
};

TEST(QuoteGridColumns, CellTextsInAnyLocale)
{
    expectTexts(kTextCases);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const QLocale savedLocale;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectTexts(kTextCases);
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(savedLocale);
}

TEST(QuoteGridColumns, MissingValuesAndTheirColours)
{
    const QColor grey = platform::colours::Grey;
    const QColor white = platform::colours::Flat;
    struct Case {
        const char* name;
        std::function<void(state::SinHqInfo&)> change;
        QList<std::tuple<int, QString, QColor>> cells;
    };
    const QList<Case> cases = {
        {"an index",
         [](state::SinHqInfo& r) { r.zsflag = true; r.liangbi = 2; r.J_syl = 20; },
         {{6, QStringLiteral("-"), grey}, {7, QStringLiteral("-"), grey}, {10, QStringLiteral("－"), platform::colours::Up},
          {11, QStringLiteral("－"), grey}, {20, QStringLiteral("－"), grey}}},
        {"no trade and no bid",
         [](state::SinHqInfo& r) { r.nowP = 0; r.zaf = 0; r.zad = 0; r.buyP.clear(); r.buyP.append(0); },
         {{3, QStringLiteral("－"), grey}, {5, QStringLiteral("－"), grey}, {4, QStringLiteral("－"), grey},
          {12, QStringLiteral("－"), grey}, {16, QStringLiteral("－"), grey}}},
        {"a bid without a trade",
         [](state::SinHqInfo& r) { r.nowP = 0; r.zaf = 0; r.zad = 0; },
         {{3, QStringLiteral("0.00%"), white}, {5, QStringLiteral("0.00"), white}}},
        {"empty books",
         [](state::SinHqInfo& r) { r.buyP.clear(); r.sellP.clear(); },
         {{6, QStringLiteral("－"), grey}, {7, QStringLiteral("－"), grey}}},
        {"liangbi below 0.01", [](state::SinHqInfo& r) { r.liangbi = 0.005f; },
         {{10, QStringLiteral("－"), platform::colours::Down}}},
        {"liangbi 1.5", [](state::SinHqInfo& r) { r.liangbi = 1.5f; }, {{10, QStringLiteral("1.5"), platform::colours::Up}}},
        {"an unusable code outside the watch list", [](state::SinHqInfo& r) { r.gpcode = QStringLiteral("000000"); },
         {{0, QStringLiteral("1"), white}, {1, QStringLiteral("－"), white}, {2, QStringLiteral("－"), white},
          {4, QStringLiteral("－"), platform::colours::Up}}},
    };
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    for (const Case& c : cases) {
        state::SinHqInfo row = stock();
        c.change(row);
        grid.takeRows({row});
        for (const auto& [column, text, colour] : c.cells) {
            EXPECT_EQ(grid.text(0, column), text) << c.name << " column " << column;
            EXPECT_EQ(grid.colour(0, column), colour) << c.name << " column " << column;
        }
    }
}

TEST(QuoteGridColumns, ColoursByColumn)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    state::SinHqInfo falling = stock();
    falling.nowP = 9.8f;
    falling.zaf = -2;
    falling.zad = -0.2f;
    grid.takeRows({stock(), falling});
    const QList<std::tuple<int, int, QColor>> cells = {
        {0, 3, platform::colours::Up},         {1, 3, platform::colours::Down},
        {0, 4, platform::colours::Up},         {1, 4, platform::colours::Down},
        {0, 5, platform::colours::Up},         {1, 5, platform::colours::Down},
        {0, 9, QColor(192, 192, 0)},           {0, 15, QColor(192, 192, 0)},
        {0, 21, QColor(0, 192, 0)},            {0, 22, platform::colours::Up},
        {0, 17, platform::colours::Flat},      {0, 8, platform::colours::Flat},
        {0, 2, platform::colours::Flat},       {0, 13, platform::colours::Up},
        {0, 14, platform::colours::Down},
    };
    for (const auto& [row, column, colour] : cells)
        EXPECT_EQ(grid.colour(row, column), colour) << row << " " << column;

    ASSERT_TRUE(f.main.addStock(QStringLiteral("600000"), 1));
    EXPECT_EQ(grid.colour(0, 2), QColor(2, 226, 244));
    EXPECT_EQ(grid.colour(1, 2), QColor(2, 226, 244)) << "the same security";
}

TEST(QuoteGridColumns, AWatchListRowWithoutCodeShowsItsEntry)
{
    GridFixture f;
    f.watchList({QStringLiteral("1123456")});
    uitest::TestGrid& grid = f.makeGrid();
    grid.keepRoutedAnswers = true;
    grid.getTheData(100, 0);
    f.settle();
    grid.deliver(4603, grid.currentRequest(), uitest::listAnswer({uitest::quoteRecord(1, "000000")}));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("123456"));
    EXPECT_EQ(grid.text(0, 3), QStringLiteral("－"));
}

TEST(QuoteGridSorting, HeaderClicksSortOnTheServer)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    grid.showNextPage();  // hqsim's domain is larger than a page
    f.settle();
    const int start = grid.gridInfo().startxh;
    ASSERT_GT(start, 0);

    struct Step {
        int column;
        int coltype, sorttype;
        bool fromTop;
    };
    const QList<Step> steps = {
        {3, 14, 2, false},  // 涨幅, the sorted column: direction only
        {4, 6, 1, true},    // 现价
        {17, 37, 1, true},  // 总股本
        {18, 37, 2, true},  // 流通股本: the same code, direction only
        {0, 37, 1, true},   // 序号 turns the direction
    };
    for (const Step& s : steps) {
        grid.didClickTableColumn(s.column);
        f.settle();
        const uitest::PageRequest page = f.pageRequests().last();
        EXPECT_EQ(page.coltype, s.coltype) << s.column;
        EXPECT_EQ(page.sorttype, s.sorttype) << s.column;
        EXPECT_EQ(page.startxh, s.fromTop ? 0 : start) << s.column;
        EXPECT_EQ(grid.lastColumn(), s.column);
    }
}

TEST(QuoteGridSorting, TheSortedColumnCarriesTheMark)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    auto* header = static_cast<iTableColumnHeaderCell*>(grid.tableView()->horizontalHeader());
    auto* fixedHeader = static_cast<iTableColumnHeaderCell*>(grid.fixTableView()->horizontalHeader());
    EXPECT_EQ(header->sortMarkSection(), -1);
    grid.didClickTableColumn(4);
    EXPECT_EQ(header->sortMarkSection(), 4);
    EXPECT_EQ(header->sortMarkDirection(), 1);
    grid.didClickTableColumn(4);
    EXPECT_EQ(header->sortMarkDirection(), 2);
    grid.didClickTableColumn(2);
    EXPECT_EQ(fixedHeader->sortMarkSection(), 2);
    EXPECT_EQ(header->sortMarkSection(), 2) << "column 4 lost its mark";

    // The marks are drawn: the up mark's light pixels at the section's right end.
    grid.didClickTableColumn(5);
    const QImage shown = header->grab().toImage();
    const int right = header->sectionViewportPosition(5) + header->sectionSize(5);
    bool light = false;
    for (int x = right - 14; x < right; ++x)
        for (int y = 0; y < 18; ++y)
            light = light || shown.pixelColor(x, y) == QColor(220, 220, 220);
    EXPECT_TRUE(light);

    // A domain asked for in another order moves the mark with it.
    grid.getTheData(6, 14);
    EXPECT_EQ(header->sortMarkSection(), 3);
    EXPECT_EQ(header->sortMarkDirection(), 1);
    grid.getTheData(12, -1);
    EXPECT_EQ(header->sortMarkSection(), 3) << "a domain in the same order keeps it";

    // The watch list comes in code order: no column carries the mark.
    f.settle();
    const int sent = f.requestCount();
    grid.getTheData(100, 0);
    EXPECT_EQ(header->sortMarkSection(), -1);
    EXPECT_EQ(fixedHeader->sortMarkSection(), -1);
    f.settle();
    grid.didClickTableColumn(4);
    f.settle();
    EXPECT_EQ(f.requestCount(), sent) << "an empty watch list sends nothing, a header click neither";
    EXPECT_EQ(header->sortMarkSection(), -1);
}

// Which way the light triangle at the section's right end points: +1 up (its
// widest row at the bottom), -1 down, 0 when no mark is drawn.
int markPointing(const QImage& header, int sectionRight)
{
    const QColor light(220, 220, 220);
    int top = -1, bottom = -1, topWidth = 0, bottomWidth = 0;
    for (int y = 0; y < header.height(); ++y) {
        int width = 0;
        for (int x = sectionRight - 14; x < sectionRight; ++x)
            width += header.pixelColor(x, y) == light ? 1 : 0;
        if (width == 0)
            continue;
        if (top < 0) {
            top = y;
            topWidth = width;
        }
        bottom = y;
        bottomWidth = width;
    }
    if (top < 0 || top == bottom)
        return 0;
    return bottomWidth > topWidth ? 1 : -1;
}

TEST(QuoteGridSorting, TheSortMarkPointsTheWayTheRowsRun)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    auto* header = static_cast<iTableColumnHeaderCell*>(grid.tableView()->horizontalHeader());
    const int column = 4;  // 现价
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    for (const char* picture : {"quote-grid-sort-first-click.png", "quote-grid-sort-second-click.png"}) {
        grid.didClickTableColumn(column);
        f.settle();
        const int rows = grid.tableView()->model()->rowCount();
        ASSERT_GT(rows, 2);
        const double first = grid.text(0, column).toDouble();
        const double last = grid.text(rows - 1, column).toDouble();
        ASSERT_NE(first, last);
        const QImage shown = grid.grab().toImage();
        EXPECT_TRUE(shown.save(QStringLiteral(QELMAR_SCREENS_DIR "/") + QLatin1String(picture)));
        const int expected = first < last ? 1 : -1;
        EXPECT_EQ(markPointing(header->grab().toImage(), right), expected)
            << picture << ": direction " << grid.gridInfo().sorttype << ", prices from " << first << " to " << last;
    }
}

TEST(QuoteGridSorting, TheHeaderRunsUnbrokenBetweenTheTwoTables)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    grid.setFrame(QRectF(0, 0, 800, 600));
    f.settle();
    const QImage shown = grid.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shown.save(QStringLiteral(QELMAR_SCREENS_DIR "/quote-grid-header.png")));
    // Between the fixed columns' end (191) and the moving table (199), each
    // header row has the colour the header has beside it.
    for (int y = 1; y < iTableColumnHeaderCell::kHeight - 1; ++y) {
        const QColor header = shown.pixelColor(203, y);
        EXPECT_NE(header, platform::colours::Background) << y;
        for (int x = 191; x < 199; ++x)
            EXPECT_EQ(shown.pixelColor(x, y), header) << x << "," << y;
    }
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(HeaderCell, TheBackgroundIsStretchedWithItsLastRowAsTheLowerEdge)
{
    testkit::ResourceFolder resources;
    QImage background(2, 18, QImage::Format_RGB32);
    background.fill(QColor(10, 20, 30));
    for (int x = 0; x < 2; ++x)
        background.setPixelColor(x, 17, QColor(200, 0, 0));
    ASSERT_TRUE(resources.add(QStringLiteral("titleBg.png"), png(background)));

    QTableView table;
    auto* header = new iTableColumnHeaderCell(&table);
    table.setHorizontalHeader(header);
    struct EmptyTitles : QAbstractTableModel {
        int rowCount(const QModelIndex& = {}) const override { return 0; }
        int columnCount(const QModelIndex& = {}) const override { return 1; }
        QVariant data(const QModelIndex&, int) const override { return {}; }
        QVariant headerData(int, Qt::Orientation, int role) const override
        {
            return role == Qt::DisplayRole ? QString() : QVariant();
        }
    } titles;
    table.setModel(&titles);
    table.setColumnWidth(0, 60);
    table.resize(100, 60);
    const QImage shown = header->grab().toImage();
    ASSERT_EQ(shown.height(), 18);
    for (int x = 0; x < 60; ++x) {
        EXPECT_EQ(shown.pixelColor(x, 17), QColor(200, 0, 0)) << x;
        for (int y = 1; y < 17; ++y)
            ASSERT_EQ(shown.pixelColor(x, y), QColor(10, 20, 30)) << x << " " << y;
    }
}

TEST(HeaderCell, ColumnsAppendedWithoutATableKeepTheirTitlesAndWidthsInOrder)
{
    iTableColumnHeaderCell header;
    header.appendColumn(QStringLiteral("代码"), 70);
    header.appendColumn(QString(), 100);
    header.appendColumn(QStringLiteral("名称"), 30);
    ASSERT_EQ(header.count(), 3);
    const QStringList titles = {QStringLiteral("代码"), QString(), QStringLiteral("名称")};
    const QList<int> widths = {70, 100, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(header.model()->headerData(i, Qt::Horizontal).toString(), titles.at(i)) << i;
        EXPECT_EQ(header.sectionSize(i), widths.at(i)) << i;
    }
}

} // namespace
