#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"

#include <QList>

// The keyboard wizard: the typed text on a line of 20 points over a list of
// 10 rows of 20 points (18 plus spacing) with the hits of the hub's search.
// A blue bar behind the chosen row is the only selection; Up and Down move
// it with wrap, Return or a double click opens the hit through the main
// view. The list shows a window of 10 rows that always holds the selection.
// Main thread only.
class EUKey : public EUBase {
    Q_OBJECT
public:
    static constexpr int kTextLineHeight = 20;
    static constexpr int kRowPitch = 20;
    static constexpr int kVisibleRows = 10;

    struct Column {
        QString identifier;
        int width = 0;
        bool editable = false;
    };

    EUKey(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    void addColumn(const QString& identifier, const QString& title, int width);
    const QList<Column>& columns() const { return columns_; }
    // The columns' header cells, never shown: the table has no header.
    const iTableColumnHeaderCell* header() const { return header_; }

    // The text line.
    const QString& text() const { return text_; }
    void setText(const QString& text);

    // Replaces the hits with the hub's for the text line (nothing for an
    // empty text) and selects the first.
    void searchTheStock();
    const QList<state::ProcessInfo>& hits() const { return m_keyData; }
    void clearHits();
    int32_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(int32_t index);
    int32_t firstVisibleRow() const { return firstRow_; }

    // Return, Up and Down; other keys do nothing.
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    // The pinyin-search answer replaces the hits.
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;

    // The list's data source and delegate.
    int32_t numberOfRows() const { return int32_t(m_keyData.size()); }
    QString objectValue(const QString& identifier, int32_t row) const;
    static float heightOfRow() { return 18.0f; }
    static bool selectionShouldChange() { return false; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The hit under a point of the widget, or -1.
    int32_t rowAt(const QPointF& point) const;
    void singleClick(int32_t row);
    void doubleClick(int32_t row);
    void openHit(const state::ProcessInfo& hit);
    void keepSelectionVisible();
    void drawRows(QPainter& painter);

    QList<state::ProcessInfo> m_keyData;
    QString text_;
    int32_t selectIndex_ = -1;
    int32_t firstRow_ = 0;
    QList<Column> columns_;
    iTableColumnHeaderCell* header_ = nullptr;
};
