/*
 * Shows a trade answer as a read-only table. TradeGridModel keeps the columns and one of two row
 * kinds in a variant, and cuts titles and texts to what a cell shows as they arrive. It also marks
 * columns whose titles name identifiers, so their numbers stay left-aligned while other numeric
 * cells go right. TradeGridTable owns the model, fixes row, header and column geometry, and caps
 * each column at columnBound() on every reload and resize. It turns clicks, double clicks and
 * right clicks on rows into row signals and passes non-navigation keys up to its parent.
 */
#include "Classes/tradeui/TradeGridTable.h"

#include "platform/ShownText.h"
#include "platform/ui/Colours.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Black, and any value outside the listed cases, gives plain black text.
QColor colourOf(state::StateColour colour)
{
    switch (colour) {
    case state::StateColour::Red:
        return platform::colours::Up;
    case state::StateColour::Blue:
        return platform::colours::Blue;
    case state::StateColour::White:
        return platform::colours::Flat;
    case state::StateColour::Black:
        break;
    }
    return Qt::black;
}

// Draws cells without the focus frame.
class NoFocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing the focus flag before painting stops the style from drawing a frame around the
        // current cell.
        option->state &= ~QStyle::State_HasFocus;
    }
};

// A grid keeps of each text what a cell shows of it: a paint lays out a
// cell's whole text, and the answer that brought a longer one can go.
void keepShownTexts(QList<DisplayItems>& rows)
{
    for (DisplayItems& row : rows)
        for (DisplayItem& item : row)
            if (QString* text = std::get_if<QString>(&item))
                platform::cutToShown(*text);
}

void keepShownTexts(QList<state::CacheRow>& rows)
{
    for (state::CacheRow& row : rows)
        for (QString& text : row.texts)
            platform::cutToShown(text);
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

void TradeGridModel::reset(QList<TradeGridColumn> columns, TradeGridRows rows)
{
    beginResetModel();
    columns_ = std::move(columns);
    for (TradeGridColumn& column : columns_)
        platform::cutToShown(column.title);
    // Codes, dates, times and numbers of orders or accounts are read as names, not compared as amounts.
    static const QStringList kIdentifiers = {QStringLiteral("代码"), QStringLiteral("日期"), QStringLiteral("时间"),
                                             QStringLiteral("号")};
    namedColumns_.clear();
    for (const TradeGridColumn& column : columns_)
        namedColumns_.append(std::any_of(kIdentifiers.cbegin(), kIdentifiers.cend(),
                                         [&](const QString& word) { return column.title.contains(word); }));
    rows_ = std::move(rows);
    // Both row kinds are cut in place before endResetModel, so views never see the uncut texts.
    std::visit([](auto& list) { keepShownTexts(list); }, rows_);
    endResetModel();
}

void TradeGridModel::clearRows()
{
    // An empty model is left alone, so attached views get no reset signal for nothing.
    if (rowCount() == 0)
        return;
    beginResetModel();
    // Clearing always leaves the DisplayItems kind, whatever kind the rows had; the next reset
    // sets the kind again.
    rows_ = QList<DisplayItems>();
    endResetModel();
}

QString TradeGridModel::text(int row, int element) const
{
    if (row < 0 || element < 0 || row >= rowCount())
        return QString();
    if (const auto* items = std::get_if<QList<DisplayItems>>(&rows_)) {
        const DisplayItems& cells = (*items)[row];
        if (element >= cells.size())
            return QString();
        // An element holding the row's colour rather than a text reads as empty.
        const QString* cell = std::get_if<QString>(&cells[element]);
        return cell ? *cell : QString();
    }
    // QList::value gives an empty string past the row's last text.
    return std::get<QList<state::CacheRow>>(rows_)[row].texts.value(element);
}

int TradeGridModel::elementCount(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    if (const auto* items = std::get_if<QList<DisplayItems>>(&rows_))
        return int((*items)[row].size());
    // The cached row's colour counts as one more element, matching a DisplayItems row whose colour
    // is its last item.
    return int(std::get<QList<state::CacheRow>>(rows_)[row].texts.size()) + 1;
}

state::StateColour TradeGridModel::colour(int row) const
{
    if (row < 0 || row >= rowCount())
        return state::StateColour::Black;
    if (const auto* items = std::get_if<QList<DisplayItems>>(&rows_)) {
        const DisplayItems& cells = (*items)[row];
        // Only a TextColour in the last item counts; a row ending in text is black.
        const TextColour* colour = cells.isEmpty() ? nullptr : std::get_if<TextColour>(&cells.last());
        return colour ? *colour : state::StateColour::Black;
    }
    return std::get<QList<state::CacheRow>>(rows_)[row].colour;
}

int TradeGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Works on either row kind: the count is the size of whichever list the variant holds.
    return std::visit([](const auto& list) { return int(list.size()); }, rows_);
}

int TradeGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TradeGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::ForegroundRole)
        return colourOf(colour(index.row()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (isAmount(index.row(), index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

bool TradeGridModel::isAmount(int row, int column) const
{
    // Named columns and columns outside the list are never amounts, so a numeric code such as
    // 600000 under 证券代码 stays left-aligned.
    if (column < 0 || column >= namedColumns_.size() || namedColumns_[column])
        return false;
    bool number = false;
    text(row, column).trimmed().toDouble(&number);
    return number;
}

QVariant TradeGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].title;
    return {};
}

TradeGridTable::TradeGridTable(QWidget* parent) : QTableView(parent)
{
    setModel(&model_);
    setItemDelegate(new NoFocusFrameDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(platform::colours::GridLine.name()));
    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps a larger minimum section size from overriding the 22-point default
    // pitch.
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(kRowHeight + kRowSpacing);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setFixedHeight(kHeaderHeight);
    header->setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) { emit rowClicked(index.row()); });
}

void TradeGridTable::reload(const QList<TradeGridColumn>& columns, TradeGridRows rows)
{
    // Widths are set after the reset because setColumnWidth needs the new columns to exist.
    model_.reset(columns, std::move(rows));
    applyColumnWidths();
    clearSelection();
}

void TradeGridTable::clearRows()
{
    model_.clearRows();
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

// A 300-wide grid caps columns at 150, while a 200-wide one gets 120 rather than 100.
int TradeGridTable::columnBound() const { return std::max(kLeastColumnBound, width() / 2); }

void TradeGridTable::applyColumnWidths()
{
    const int bound = columnBound();
    const QList<TradeGridColumn>& columns = model_.columns();
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, std::min(columns[c].width, bound));
}

void TradeGridTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The bound depends on the width, so each resize recomputes every column.
    applyColumnWidths();
}

int TradeGridTable::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TradeGridTable::keyPressEvent(QKeyEvent* event)
{
    // Only unmodified navigation keys reach QTableView; Shift or Ctrl with an arrow is ignored
    // like typing.
    if (isNavigationKey(event->key()) && event->modifiers() == Qt::NoModifier) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Typing opens the keyboard wizard of the main view, through the screen.
    event->ignore();
}

void TradeGridTable::mousePressEvent(QMouseEvent* event)
{
    // Below the rows: the selection stays.
    if (!indexAt(event->position().toPoint()).isValid()) {
        // Accepting without calling the base handler keeps a press on empty space from clearing or
        // changing the selection.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TradeGridTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    // The base handler runs first; only a left double click emits, so other buttons still reach
    // QTableView but produce no signal.
    if (event->button() == Qt::LeftButton)
        emit rowDoubleClicked(index.row());
}

void TradeGridTable::contextMenuEvent(QContextMenuEvent* event)
{
    // rowAt gives -1 below the last row; there the event is still accepted, so it goes no further,
    // but no menu is asked for.
    const int row = rowAt(event->pos().y());
    event->accept();
    if (row < 0)
        return;
    // The row is selected before the signal, so a handler reading selectedRow() sees it.
    selectRow(row);
    emit rowMenuRequested(row, event->globalPos());
}
