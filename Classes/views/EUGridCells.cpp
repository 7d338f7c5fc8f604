// The quote grid: its columns, the text and colour of every cell, sorting by
// a header click and the column-move pair.
#include "Classes/views/EUGrid.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/views/EUGridModel.h"
#include "Classes/views/EuTableView.h"
#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "Classes/widgets/QuantityText.h"
#include "Classes/widgets/WatchListStore.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QHeaderView>

const std::array<EUGrid::Column, EUGrid::kColumnCount> EUGrid::kColumns{{
    {"序号", 40, -1},      {"代码", 72, 0},        {"名称", 77, 1},      {"涨幅", 72, 14},     {"现价", 72, 6},
    {"涨跌", 72, 12},      {"买入价", 72, 7},      {"卖出价", 72, 8},    {"昨收", 72, 2},      {"总量", 92, 9},
    {"量比", 72, 35},      {"换手", 72, 36},       {"今开", 72, 3},      {"最高", 72, 4},      {"最低", 72, 5},
    {"总金额", 82, 10},    {"振幅", 72, 15},       {"总股本", 92, 37},   {"流通股本", 92, 37}, {"总市值", 92, 39},
    {"市盈(动)", 92, 17},  {"内盘", 72, 18},       {"外盘", 72, 19},     {"", 50, -1},
}};

const std::array<EUGrid::Domain, 16> EUGrid::kDomains{{
    {0, "上证A股"},  {1, "上证B股"},  {2, "深证A股"},  {3, "深证B股"},  {4, "上证债券"}, {5, "深证债券"},
    {6, "沪深A股"},  {7, "沪深B股"},  {8, "沪深债券"}, {9, "沪深基金"}, {10, "所有股票"}, {11, "所有指数"},
    {12, "中小企业"}, {13, "沪深权证"}, {14, "创业板"}, {kWatchList, "自选股"},
}};

namespace {

const QString kMissing = QStringLiteral("－");       // missing or not yet traded
const QString kNotApplicable = QStringLiteral("-");  // does not apply

QString format(const char* pattern, double value) { return QString::asprintf(pattern, value); }

// A price with the security's decimals.
QString price(const state::SinHqInfo& row, float value) { return format(priceFormat(row.dataPre), value); }

QString amount(float value)
{
    return value > 100000000 ? format("%.2f", value / 100000000.0) + QStringLiteral("亿")
                             : format("%.1f", value / 10000.0) + QStringLiteral("万");
}

// Share capital and market value, counted in 10 000.
QString capital(float value)
{
    if (value > 1000000)
        return format("%.0f亿", value / 10000.0);
    if (value > 100000)
        return format("%.1f亿", value / 10000.0);
    if (value > 10000)
        return format("%.2f亿", value / 10000.0);
    if (value > 0.001f)
        return format("%.0f万", value);
    return kNotApplicable;
}

// The best price of a side; a side without levels counts as 0.
template <typename Levels>
float best(const Levels& levels)
{
    return levels.isEmpty() ? 0.0f : levels.value(0);
}

// Neither a trade nor a bid yet.
bool untraded(const state::SinHqInfo& row, float change)
{
    return change == 0 && row.nowP < 0.001f && best(row.buyP) < 0.001f;
}

// The integer a code's leading digits make, as the codes are compared.
int64_t leadingNumber(const QString& text)
{
    int64_t value = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || value > 1'000'000'000)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// A cell of a row whose code is usable, from its code on.
QString quoteText(const state::SinHqInfo& row, int column)
{
    const bool noTrade = row.nowP <= 0.001f;
    switch (column) {
    case 1: return row.gpcode;
    case 2: return row.gpname;
    case 3: return untraded(row, row.zaf) ? kMissing : price(row, row.zaf) + QLatin1Char('%');
    case 4: return noTrade ? kMissing : price(row, row.nowP);
    case 5: return untraded(row, row.zad) ? kMissing : price(row, row.zad);
    case 6: return row.zsflag ? kNotApplicable : best(row.buyP) <= 0.001f ? kMissing : price(row, best(row.buyP));
    case 7: return row.zsflag ? kNotApplicable : best(row.sellP) <= 0.001f ? kMissing : price(row, best(row.sellP));
    case 8: return price(row, row.closeP);
    case 9: return volumeText(row.volume);
    case 10: return row.zsflag || row.liangbi < 0.01f ? kMissing : format("%.1f", row.liangbi);
    case 11: return row.zsflag || row.ActiveCapital <= 0 ? kMissing : format("%.2f%%", row.exchange);
    case 12: return noTrade ? kMissing : price(row, row.openP);
    case 13: return noTrade ? kMissing : price(row, row.maxP);
    case 14: return noTrade ? kMissing : price(row, row.minP);
    case 15: return amount(row.amount);
    case 16: return noTrade ? kMissing : format("%.2f%%", row.zef);
    case 17: return capital(row.J_zgb);
    case 18: return capital(row.ActiveCapital);
    case 19: return capital(row.J_zsz);
    case 20: return row.zsflag ? kMissing : row.J_syl <= 0 ? kNotApplicable : format("%.1f", row.J_syl);
    case 21: return volumeText(row.inside);
    case 22: return volumeText(row.outside);
    default: return {};
    }
}

} // namespace

std::optional<QString> EUGrid::domainTitle(int32_t domain)
{
    for (const Domain& d : kDomains)
        if (d.number == domain)
            return QString::fromUtf8(d.title);
    return std::nullopt;
}

void EUGrid::buildTables()
{
    model_ = new EUGridModel(*this, this);
    fixTableView_ = new EuTableView(this);
    tableView_ = new EuTableView(this);
    for (EuTableView* table : {fixTableView_, tableView_}) {
        const bool fixed = table == fixTableView_;
        table->setModel(model_);
        table->setM_delegate(this);
        table->horizontalHeader()->setFont(platform::arial(12));
        for (int column = 0; column < kColumnCount; ++column) {
            table->setColumnWidth(column, kColumns[size_t(column)].width);
            table->setColumnHidden(column, fixed != (column < kFixedColumns));
        }
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QTableView::clicked, this, [this](const QModelIndex& index) { singleClick(index.row()); });
        connect(table, &QTableView::doubleClicked, this,
                [this](const QModelIndex& index) { doubleClick(index.row()); });
        connect(table, &QWidget::customContextMenuRequested, this,
                [this, table](const QPoint& pos) { openRightMenu(table, pos); });
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { didClickTableColumn(column); });
    }
}

bool EUGrid::usableCode(const QString& gpcode)
{
    return gpcode != QLatin1String("(null)") && !gpcode.isEmpty() && leadingNumber(gpcode) >= 1;
}

QString EUGrid::entryOfRow(int32_t row) const
{
    if (!isWatchList() || !operZXGDelegate())
        return {};
    return operZXGDelegate()->getStockCode(gridInfo_.startxh, gridInfo_.wantnum, row);
}

QString EUGrid::cellText(int32_t r, int column) const
{
    if (r < 0 || r >= gridArray_.size())
        return {};
    if (column == 0)
        return QString::number(gridInfo_.startxh + r + 1);
    if (!usableCode(gridArray_.at(r).gpcode)) {
        if (column != 1)
            return kMissing;
        const std::optional<WatchListStore::Security> entry = WatchListStore::splitEntry(entryOfRow(r));
        return entry ? entry->gpcode : kMissing;
    }
    return column > 0 && column < kColumnCount ? rowTexts_.at(r)[size_t(column)] : QString();
}

std::array<QString, EUGrid::kColumnCount> EUGrid::quoteTexts(const state::SinHqInfo& row)
{
    std::array<QString, kColumnCount> texts;
    if (!usableCode(row.gpcode))
        return texts;
    for (int column = 1; column < kColumnCount; ++column)
        texts[size_t(column)] = quoteText(row, column);
    return texts;
}

QColor EUGrid::cellColour(int32_t r, int column) const
{
    using namespace platform::colours;
    if (r < 0 || r >= gridArray_.size())
        return Flat;
    const state::SinHqInfo& row = gridArray_.at(r);
    const bool noTrade = row.nowP <= 0.001f;
    switch (column) {
    case 2:
        return operZXGDelegate() && operZXGDelegate()->stockIsIn(row.gpcode, row.setcode) ? WatchListCyan : Flat;
    case 3:
        return untraded(row, row.zaf) ? Grey : row.zaf > 0.001f ? Up : row.zaf < 0 ? Down : Flat;
    case 4: return noTrade ? Grey : againstClose(row.nowP, row.closeP);
    case 5: return untraded(row, row.zad) ? Grey : againstClose(row.zaf, 0);
    case 6: return row.zsflag || best(row.buyP) <= 0.001f ? Grey : againstClose(best(row.buyP), row.closeP);
    case 7: return row.zsflag || best(row.sellP) <= 0.001f ? Grey : againstClose(best(row.sellP), row.closeP);
    case 9:
    case 15: return QuoteYellow;
    case 10: return row.liangbi < 1.0f ? Down : Up;
    case 11: return row.zsflag || row.ActiveCapital <= 0 ? Grey : Flat;
    case 12: return noTrade ? Grey : againstClose(row.openP, row.closeP);
    case 13: return noTrade ? Grey : againstClose(row.maxP, row.closeP);
    case 14: return noTrade ? Grey : againstClose(row.minP, row.closeP);
    case 16: return noTrade ? Grey : Flat;
    case 20: return row.zsflag ? Grey : Flat;
    case 21: return Down;
    case 22: return Up;
    default: return Flat;
    }
}

void EUGrid::didClickTableColumn(int column)
{
    setFocus();
    if (isWatchList() || column < 0 || column >= kColumnCount)
        return;
    state::GridInfo& info = gridInfo_;
    const int code = kColumns[size_t(column)].sortCode;
    if (code >= 0) {
        if (code != info.coltype) {
            info.sorttype = 0;
            info.startxh = 0;
        }
        info.coltype = code;
    }
    info.sorttype = info.sorttype == 1 ? 2 : 1;
    markSortColumn(column);
    lastColumn_ = column;
    getTheData(-1, -1);
}

int EUGrid::columnSortedBy(int32_t coltype)
{
    for (size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].sortCode == coltype)
            return int(i);
    return -1;
}

void EUGrid::markSortColumn(int column)
{
    const int direction = gridInfo_.sorttype == 1 || gridInfo_.sorttype == 2 ? gridInfo_.sorttype : 0;
    for (EuTableView* table : {fixTableView_, tableView_}) {
        auto* header = static_cast<iTableColumnHeaderCell*>(table->horizontalHeader());
        header->setSortMark(direction == 0 ? -1 : column, direction);
    }
}

bool EUGrid::shouldReorderColumn(int column, int newColumn)
{
    if (!moveFlag_) {
        moveFlag_ = true;
        oriColumnIndex_ = column + kFixedColumns;
    }
    desColumnIndex_ = newColumn + kFixedColumns;
    return true;
}

void EUGrid::columnDidMove()
{
    moveFlag_ = false;
    state::ClientInfo* client = eGetData() ? eGetData()->clientinfos() : nullptr;
    if (!client)
        return;
    QList<state::GridCellInfo>& cells = client->gridCellCache.gridCellInfoArray;
    const qsizetype size = cells.size();
    if (oriColumnIndex_ < 0 || desColumnIndex_ < 0 || oriColumnIndex_ >= size || desColumnIndex_ >= size
        || oriColumnIndex_ == desColumnIndex_)
        return;
    cells.move(oriColumnIndex_, desColumnIndex_);
    if (client->caches)
        client->caches->SaveGridCellInfo(&client->gridCellCache);
}
