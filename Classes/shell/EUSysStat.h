#pragma once

#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/PressedKeys.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QPushButton;
class showBodyDelegate;

// The status window's view: a painted two-column table without a header,
// "name" 70 points wide aligned left and "value" 220 wide aligned right, five
// rows of 20 points (the program name, then the market and the trade site in
// use with their addresses, read from the connections at every paint), over a
// close button "关 闭". Return or Escape released, or the button, end the
// sheet. Main thread only.
class EUSysStat : public EUBase {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kCellMargin = 6;

    struct Column {
        QString identifier;
        int width = 0;
    };

    EUSysStat(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    void cancelButtonClick();
    void addColumn(const QString& identifier, const QString& title, int width);
    const QList<Column>& columns() const { return columns_; }
    // The columns' header cells, never shown: the table has no header.
    const iTableColumnHeaderCell* header() const { return header_; }

    // The table's data source.
    int numberOfRows() const { return int(titleArray_.size()); }
    QString objectValue(const QString& identifier, int row) const;
    // Every row as (name, value), as the table shows it now.
    QList<std::pair<QString, QString>> rows() const;
    // The table's frame in the view, bottom-left.
    QRectF tableFrame() const;
    QPushButton* cancelButton() const { return cancelButton_; }

    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; }  // not owned

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    // Return and Escape close the sheet on their release, only after their
    // press reached the sheet: the release of the Return that chose
    // "系统状态…" in a menu must not close the sheet that choice opened.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Keys pressed here stay here: the sheet has no main view behind it.
    void keyDown(const platform::KeyPress& /*event*/) override {}

private:
    QString marketValue(int row) const;
    QString tradeValue(int row) const;

    QPushButton* cancelButton_ = nullptr;
    showBodyDelegate* showDelegate_ = nullptr;
    QStringList titleArray_;
    QList<Column> columns_;
    iTableColumnHeaderCell* header_ = nullptr;
    PressedKeys pressedKeys_;
};
