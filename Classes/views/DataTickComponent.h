#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/widgets/EUBase.h"

#include <QList>

class CellSourceModel;
class QTableView;
class TickDelegate;

// The stock screen's table of the latest trades: time, price, volume and a
// buy/sell mark, coloured against the previous close, rows 20 points apart.
// It keeps its own copy of the rows. It sends nothing and takes no keys; a
// click gives the focus back to the stock screen. Main thread only.
class DataTickComponent : public EUBase {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    enum Column { Time, Price, Vol, Flag, ColumnCount };

    DataTickComponent(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    // Lays the table over the frame and counts the rows that fit (at least one).
    void setFrame(const QRectF& frame) override;
    // Shows a copy of the rows, newest last.
    void showTable(const QList<state::TickInfo>& ticks);
    // Reads every cell again (after showFlag changed).
    void reloadTable();

    // The cell as the table shows it; empty while nothing is shown or past the rows.
    QString cellText(int row, int column) const;
    QColor cellColour(int row, int column) const;
    Qt::Alignment cellAlignment(int column) const;

    // Hooks nothing sends.
    void singleTap() { tapCount_ = 0; }
    void doubleTap();
    void segmentAction() {}
    void doubleClick() {}

    bool zsFlag() const { return zsFlag_; }
    void setZsFlag(bool value) { zsFlag_ = value; }
    bool showFlag() const { return showFlag_; }
    void setShowFlag(bool value) { showFlag_ = value; }
    int dataPre() const { return dataPre_; }
    void setDataPre(int value) { dataPre_ = value; }
    float closep() const { return closep_; }
    void setClosep(float value) { closep_ = value; }
    int showNum() const { return showNum_; }
    int tapCount() const { return tapCount_; }
    const QList<state::TickInfo>& m_tickData() const { return m_tickData_; }
    QTableView* myTableView() const { return myTableView_; }
    TickDelegate* myDelegate() const { return myDelegate_; }
    void setMyDelegate(TickDelegate* value) { myDelegate_ = value; }  // not owned

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void singleClick();
    QVariant cell(int row, int column, int role) const;

    QTableView* myTableView_ = nullptr;  // a child
    CellSourceModel* model_ = nullptr;   // the table's
    QList<state::TickInfo> m_tickData_;
    bool zsFlag_ = false;
    bool showFlag_ = false;
    int dataPre_ = 2;
    float closep_ = 0;
    int tapCount_ = 0;
    TickDelegate* myDelegate_ = nullptr;
    int showNum_ = 1;
};
