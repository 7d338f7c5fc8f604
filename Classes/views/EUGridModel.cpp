/*
 * Serves the grid's rows to Qt table views without copying them. The row count, cell text and
 * colour are read back from EUGrid on each request, so reload only resets the model and the views
 * ask again.
 */
#include "Classes/views/EUGridModel.h"

#include "Classes/views/EUGrid.h"
#include "platform/ui/Fonts.h"

EUGridModel::EUGridModel(const EUGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), font_(platform::arial(15))
{
}

void EUGridModel::reload()
{
    beginResetModel();
    endResetModel();
}

// A valid parent means a child level, which this flat table does not have.
int EUGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.shownRows(); }

int EUGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : EUGrid::kColumnCount; }

QVariant EUGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return grid_.cellText(index.row(), index.column());
    case Qt::ForegroundRole:
        return grid_.cellColour(index.row(), index.column());
    case Qt::FontRole:
        return font_;
    case Qt::TextAlignmentRole:
        // Alignment goes into the QVariant as an int, as Qt's views read it.
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant EUGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= EUGrid::kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(EUGrid::kColumns[size_t(section)].title);
    // For example, section 3 gives "3".
    if (role == IdentifierRole)
        return QString::number(section);
    return {};
}
