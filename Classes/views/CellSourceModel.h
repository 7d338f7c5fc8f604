#pragma once

#include <QAbstractTableModel>
#include <functional>

// A table model that asks its view for everything: the row count and, per
// cell and role, the value. The view that owns it computes every cell afresh
// on each read, so nothing is cached here.
class CellSourceModel : public QAbstractTableModel {
public:
    using Rows = std::function<int()>;
    using Cell = std::function<QVariant(int row, int column, int role)>;

    CellSourceModel(int columns, Rows rows, Cell cell, QObject* parent = nullptr)
        : QAbstractTableModel(parent), columns_(columns), rows_(std::move(rows)), cell_(std::move(cell))
    {
    }

    // Everything may have changed: the table reads its rows and cells again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        return index.isValid() ? cell_(index.row(), index.column(), role) : QVariant();
    }

private:
    int columns_;
    Rows rows_;
    Cell cell_;
};
