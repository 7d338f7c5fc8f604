#pragma once

#include "Classes/state/SinHqInfo.h"
#include "Classes/views/MouseDelegate.h"
#include "Classes/views/RequestSerial.h"
#include "Classes/widgets/GridScreen.h"

#include <QColor>
#include <QList>
#include <array>
#include <optional>

class EUGridModel;
class EuTableView;
class QComboBox;
class QMenu;
class QPushButton;

// The quote grid (view ID 6004): one server-sorted page of a market domain
// (4604) or one page of the watch list (4603), in 24 columns over two
// tables: number, code and name fixed at the left, 21 quote columns beside
// them. It never sorts or keeps rows itself: each answer replaces the page.
// A page request that differs from the last one sent takes a new request
// number; answers carrying another are dropped. Main thread only.
class EUGrid : public GridScreen, public MouseDelegate {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 24;
    static constexpr int kFixedColumns = 3;
    static constexpr int32_t kWatchList = 100;
    static constexpr qreal kBottomStrip = 20;
    static constexpr qreal kFixedWidth = 199;
    static constexpr qreal kFixedColumnsWidth = 189;

    struct Column {
        const char* title;
        int width;
        int sortCode;  // -1: a click only turns the direction
    };
    static const std::array<Column, kColumnCount> kColumns;
    struct Domain {
        int32_t number;
        const char* title;
    };
    // The domains with a title, in the selector's order.
    static const std::array<Domain, 16> kDomains;
    // The domain's title, or none for a number that has no title.
    static std::optional<QString> domainTitle(int32_t domain);

    EUGrid(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    // ---- State, layout, requests, answers and paging.
    void setFrame(const QRectF& frame) override;
    void getTheData(int32_t domain, int32_t coltype) override;
    void refreshTheData() override;
    state::GridInfo gridInfo() const override { return gridInfo_; }
    void OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult) override;
    void showNextPage();
    void showPrePage();
    bool isInGridArray(const QString& gpcode, int32_t setcode) const override;
    std::optional<state::StockInfo> nextInGridArray(const QString& gpcode, int32_t setcode) const override;
    std::optional<state::StockInfo> preInGridArray(const QString& gpcode, int32_t setcode) const override;
    void OnScreenSizeChange(float width, float height) override;

    const QList<state::SinHqInfo>& gridArray() const { return gridArray_; }
    int32_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(int32_t index);
    int32_t totalNum() const { return totalNum_; }
    int32_t currentRequest() const { return serial_.current(); }
    // The rows the tables show: the rows held, at most wantnum.
    int32_t shownRows() const;
    EuTableView* tableView() const { return tableView_; }
    EuTableView* fixTableView() const { return fixTableView_; }
    QComboBox* sortButton() const { return sortButton_; }
    // The five domain buttons: "A股", "中小", "创业", "B股", "自选".
    const std::array<QPushButton*, 5>& domainButtons() const { return buttons_; }
    QMenu* contextMenu() const { return rightMenu_; }
    int lastColumn() const { return lastColumn_; }

    // ---- Columns and cells.
    QString cellText(int32_t row, int column) const;
    QColor cellColour(int32_t row, int column) const;
    // A header click on a column (index 0 … 23).
    void didClickTableColumn(int column);
    // The column-move pair: positions within the main table.
    bool shouldReorderColumn(int column, int newColumn);
    void columnDidMove();

    // ---- Commands.
    void dealKeyBoardEvent(const platform::KeyPress& event) override;
    void OnMouseWheel(bool previous) override;
    void singleClick(int row);
    void doubleClick(int row);
    // The context menu over the row under the pointer; its choice acts on the
    // security of that row, wherever a refresh has moved it meanwhile.
    void openRightMenu(EuTableView* table, const QPoint& viewportPos);
    void rightMenu(int tag);
    void domainMenu(int32_t tag);
    void clearAllButton();
    void dealRightMenu();
    void addZixuan();
    void delZixuan();
    void alertDidEnd(int returnCode);

protected:
    // An answer's rows replace the page: the buttons follow the domain, the
    // selection is clamped and follows its row.
    void takeRows(QList<state::SinHqInfo> rows);
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct PageKey {
        int32_t domain, coltype, sorttype, startxh, wantnum;
        bool operator==(const PageKey&) const = default;
    };

    // A row's security as a command keeps it: the row, and the watch-list
    // entry it stands for where its code names nothing.
    struct RowSecurity {
        state::SinHqInfo row;
        QString entry;
    };

    bool isWatchList() const { return gridInfo_.grid_domain == kWatchList; }
    // The rows and, formatted once for every paint after, their texts.
    void setRows(QList<state::SinHqInfo> rows);
    // The texts of a row's code and quote columns; none for an unusable code,
    // whose cells, like the number, follow the page and the watch list.
    static std::array<QString, kColumnCount> quoteTexts(const state::SinHqInfo& row);
    void buildTables();
    void buildDomainControls();
    void layoutChildren();
    void sendPageRequest();
    void lightButtons();
    void reloadTables();
    bool hasSelectedRow() const;
    RowSecurity securityOfRow(int32_t row) const;
    // The shown row of the security now; -1 when no row shows it.
    int32_t rowOf(const RowSecurity& security) const;
    void followRow(int32_t row);
    void openSelectedRow();
    void openSecurity(const state::SinHqInfo& row);
    void addToWatchList(const RowSecurity& security);
    void deleteFromWatchList(const RowSecurity& security);
    void moveSelection(int step);
    void markSortColumn(int column);
    // The first column whose click sorts by coltype; -1 for none.
    static int columnSortedBy(int32_t coltype);
    // Whether the row's code names a security ("(null)", empty or not a
    // positive number does not).
    static bool usableCode(const QString& gpcode);
    // The watch-list entry shown on a row whose code is unusable; empty
    // outside the watch list or when there is none.
    QString entryOfRow(int32_t row) const;
    std::optional<state::StockInfo> neighbour(const QString& gpcode, int32_t setcode, int step) const;

    state::GridInfo gridInfo_;
    QList<state::SinHqInfo> gridArray_;
    QList<std::array<QString, kColumnCount>> rowTexts_; // one per row of gridArray_
    int32_t selectIndex_ = 0;
    int32_t totalNum_ = 0;
    QRectF viewRect_;
    int lastColumn_ = -1;
    RequestSerial serial_;
    std::optional<PageKey> lastSent_;
    EUGridModel* model_ = nullptr;
    EuTableView* tableView_ = nullptr;
    EuTableView* fixTableView_ = nullptr;
    QComboBox* sortButton_ = nullptr;
    std::array<QPushButton*, 5> buttons_{};
    QMenu* rightMenu_ = nullptr;
    std::optional<RowSecurity> rightSecurity_;  // none when the menu opened on no row
    bool moveFlag_ = false;
    int oriColumnIndex_ = -1;
    int desColumnIndex_ = -1;
};
