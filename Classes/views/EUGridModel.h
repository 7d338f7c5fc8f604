#pragma once

#include <QAbstractTableModel>
#include <QFont>

class EUGrid;

// The grid's 24 columns as one model that both tables show (each its own
// columns): the grid's cell texts and colours, "Arial" 15 centred, and the
// column titles. The identifier role gives a column's index as text.
class EUGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdentifierRole = Qt::UserRole;

    explicit EUGridModel(const EUGrid& grid, QObject* parent = nullptr);

    // The rows changed: the tables read everything again.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const EUGrid& grid_;
    const QFont font_;  // made once: a font per cell and paint costs more than its text
};
