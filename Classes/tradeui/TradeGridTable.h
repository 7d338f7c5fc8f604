#pragma once

#include "Classes/state/ClientInfo.h"
#include "Classes/trade/DisplayItem.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QTableView>
#include <variant>

// A grid column: its title and fixed width in points. Its identifier is its
// position ("0", "1", ...), which is also the row element it shows.
struct TradeGridColumn {
    QString title;
    int width = 0;
};

// The rows of a trade grid as their makers give them: the hub's readers
// (texts, then the row's colour) or the client state's kept lists.
using TradeGridRows = std::variant<QList<DisplayItems>, QList<state::CacheRow>>;

// The trade grids' row model: columns map to row elements by position; a cell
// outside a row is empty. Titles and texts are kept as a cell shows them
// (platform::shownText).
class TradeGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Columns and rows at once, in one model reset.
    void reset(QList<TradeGridColumn> columns, TradeGridRows rows);
    // Drops the rows, keeping the columns.
    void clearRows();

    const QList<TradeGridColumn>& columns() const { return columns_; }
    // The text of a row's element; "" outside the rows or the row.
    QString text(int row, int element) const;
    // The number of elements of a row, its colour included; 0 outside the rows.
    int elementCount(int row) const;
    state::StateColour colour(int row) const;
    // A number in a column of amounts (prices, quantities, money), shown right-aligned.
    bool isAmount(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TradeGridColumn> columns_;
    QList<bool> namedColumns_;  // per column: its numbers are names (codes, dates), not amounts
    TradeGridRows rows_;
};

// The table of the trade grids: fixed columns, 22-point row pitch, a 16-point
// plain header, no sorting, moving, resizing, editing or focus frame. A
// column is as wide as the answer measured it, but at most half the grid, so
// that one long text (a broken or hostile server's) leaves the other columns
// in view; a text wider than its column ends in "…" at its edge. It never
// selects a row on its own; a click selects one, a click below the rows keeps
// the selection. Arrows, Page Up/Down, Home and End move the selection; every
// other key goes on to the parent screen.
class TradeGridTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kRowSpacing = 2;
    static constexpr int kHeaderHeight = 16;
    // The bound on a column in a grid too narrow for half of it to hold a
    // code and a short name.
    static constexpr int kLeastColumnBound = 120;

    explicit TradeGridTable(QWidget* parent);

    TradeGridModel& rows() { return model_; }
    const TradeGridModel& rows() const { return model_; }
    // One answer shown: columns, widths and rows, no row selected.
    void reload(const QList<TradeGridColumn>& columns, TradeGridRows rows);
    // The rows dropped for another listing, which shows from its first column.
    void clearRows();
    // The selected row, -1 for none.
    int selectedRow() const;
    // The widest a column is shown at this grid's width.
    int columnBound() const;
    void keyboardSearch(const QString& /*search*/) override {}

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    // A right click on a row, after the row was selected.
    void rowMenuRequested(int row, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyColumnWidths();

    TradeGridModel model_;
};
