#pragma once

#include "Classes/state/SinHqInfo.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/ViewLabel.h"
#include "Classes/widgets/getTableClickDelegate.h"

#include <QList>
#include <QStringList>
#include <optional>

class CellSourceModel;
class CustonTableView;
class QMenu;
class QTableView;

// The stock screen's quote panel, 210 × 397: code and name, and for a stock
// the five-level order book over twelve quote fields, for an index the market
// statistics over the rising and falling counts. A click on a book level opens
// the trade menu. It keeps its own copy of the quote, sends nothing and takes
// no keys. Positions are bottom-left. Main thread only.
class DataHqComponent : public EUBase, public getTableClickDelegate {
    Q_OBJECT
public:
    static constexpr int kBookTag = 100;
    static constexpr int kStatisticsTag = 101;
    static constexpr int kRowPitch = 23;  // a 21-point cell and 2 of spacing
    static constexpr int kStatisticsRows = 15;
    enum BookColumn { BookName, BookPrice, BookVol };
    enum StatisticsColumn { ZsName, ZsPrice };

    DataHqComponent(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    // ---- The panel (construction, quote, drawing).
    // Only the base takes the frame; the panel keeps its construction layout.
    void setFrame(const QRectF& frame) override;
    // Shows a copy of the quote with the table that fits it; clears the selection.
    void showBase(const state::SinHqInfo& info);
    void showTable();
    // Reads the shown table's cells again.
    void reloadTables();
    // The title (when the quote has a code) and the field block as the next paint draws them.
    QList<ViewLabel> computeLabels() const;
    void layoutLabel() {}
    void dealTheZS() {}
    void doubleClick() {}

    bool showFlag() const { return showFlag_; }
    void setShowFlag(bool value) { showFlag_ = value; }
    const std::optional<state::SinHqInfo>& currInfo() const { return currInfo_; }
    const QStringList& titleArray() const { return titleArray_; }
    void setTitleArray(const QStringList& value) { titleArray_ = value; }
    const QStringList& zsTitleArray() const { return zsTitleArray_; }
    void setZsTitleArray(const QStringList& value) { zsTitleArray_ = value; }
    int selectIndex() const { return selectIndex_; }
    bool addFlag() const { return addFlag_; }
    const QRectF& viewRect() const { return viewRect_; }
    CustonTableView* myTableView() const { return myTableView_; }
    QTableView* myTableViewforZS() const { return myTableViewforZS_; }
    QMenu* hqMenu() const { return hqMenu_; }
    OperZXGDelegate* zxgDelegate() const { return zxgDelegate_; }
    void setZxgDelegate(OperZXGDelegate* value) { zxgDelegate_ = value; }  // not owned

    // ---- The two tables and the trade menu.
    int numberOfRows(int tag) const;
    QString bookText(int row, int column) const;
    QColor bookColour(int row, int column) const;
    QString statisticsText(int row, int column) const;
    QColor statisticsColour(int row, int column) const;
    // A click on a book row (−1: none): the selection bar moves there.
    void singleClick(int row);
    // The table's delayed report of the press: the trade menu at the press
    // point, for the security and the row's price shown then.
    void getClick(const MouseDown& event) override;
    // A trade-menu entry chosen, by tag: for what the menu was opened on,
    // whatever a refresh has shown since; without a menu, for what is shown.
    void rightMenu(int tag);
    // The price text a trade entry passes for the row: empty without a price.
    QString levelPriceText(int row) const;

    void checkIsInZXG();
    void checkIsInZXGAfterDelete(const QString& gpcode, int32_t setcode);
    void addZXGClick();

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a trade entry passes on: the security and the book row's price text.
    struct TradeChoice {
        QString gpcode;
        int32_t setcode = 0;
        QString price;
    };

    bool isIndex() const { return currInfo_ && currInfo_->zsflag; }
    // The book row the trade menu is about: the pressed one, else the selected one.
    int menuRow() const { return clickedRow_ >= 0 ? clickedRow_ : selectIndex_; }
    std::optional<TradeChoice> shownChoice() const;
    QString priceText(float value) const;
    // The level's price and volume (0 beyond the book).
    float levelPrice(int row) const;
    int32_t levelVolume(int row) const;
    void buildTables();
    void buildMenu();
    QVariant bookCell(int row, int column, int role) const;
    QVariant statisticsCell(int row, int column, int role) const;

    CustonTableView* myTableView_ = nullptr;  // a child
    QTableView* myTableViewforZS_ = nullptr;  // a child
    CellSourceModel* bookModel_ = nullptr;
    CellSourceModel* statisticsModel_ = nullptr;
    QMenu* hqMenu_ = nullptr;                 // a child
    QStringList titleArray_;
    QStringList zsTitleArray_;
    bool showFlag_ = false;
    bool addFlag_ = false;
    std::optional<state::SinHqInfo> currInfo_;
    QRectF viewRect_;
    int selectIndex_ = -1;
    int clickedRow_ = -1;  // the book row of the last press, −1 for none
    std::optional<TradeChoice> menuChoice_;  // taken when the menu opened, until an entry is chosen
    OperZXGDelegate* zxgDelegate_ = nullptr;
};
