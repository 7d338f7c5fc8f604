#pragma once

#include "Classes/tradeui/ETradeFuncBarView.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/TradeGridTable.h"
#include "Classes/tradeui/TradePaging.h"
#include "Classes/widgets/EUBase.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class ParseRecv;
class QMenu;

// The query grid of the trade body: one screen for every query kind (its
// tag), columns from the answer, rows 600 to a page, with the grid tool bar
// over it; without the bar it is the positions grid beside the order form.
// A click opens the row's security on the market side. The requests, paging
// and answers are in ETradeUserInfoViewQueries.cpp. Main thread only.
class ETradeUserInfoView : public EUBase, public QueryGridRole, public BarViewDelegate, public TradePaging {
    Q_OBJECT
public:
    ETradeUserInfoView(const QRectF& frame, EGetData* theData, int32_t WTtag, QWidget* parent);

    // The body's role.
    EUBase* widget() override { return this; }
    void setToolbarShowFlag(bool show) override { toolbarShowFlag_ = show; }
    bool toolbarShowFlag() const { return toolbarShowFlag_; }
    void setTag(int32_t kind) override { tag_ = kind; }
    int32_t tag() const { return tag_; }
    // Shows the kind: the kept list, or a new query one run-loop turn later.
    void onviewDidAppear(bool reload) override;
    void refreshpage2() override;
    void cleardsdata() override;
    // Trade logout: no rows, the next funds query reads the positions first, no bank chosen.
    void cleanscreen() override;
    // Resets the paging fields; no flow calls it.
    void onviewWillAppear(bool reload);

    // The tool bar's delegate.
    void getButtonClick(int32_t tag) override;
    void buttonClick(int32_t tag) override;

    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

    // Dated kinds, asked only after the query button and the date check.
    bool IsLscx() const;
    // The transfer query with its bank choice; no flow asks.
    bool IsYhCombo() const;
    static int32_t GetQueryindexFromTag(int32_t tag) { return tag; }
    void InitControl() {}
    bool IsCanQueryOther() const { return !m_bbusy_; }

    int32_t pageIndex() const { return pageIndex_; }
    int32_t nmaxpage() const { return nmaxpage_; }
    int32_t ntotalline() const { return ntotalline_; }
    int32_t npagemode() const { return npagemode_; }
    int32_t m_zqdmindex() const { return m_zqdmindex_; }
    bool bfirstflag() const { return bfirstflag_; }
    const QString& positionText() const { return m_positionstr_; }
    TradeGridTable& table() const { return *myTableView_; }
    ETradeFuncBarView& barView() const { return *barView_; }
    QMenu& rightMenu() const { return *rightMenu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The screen (ETradeUserInfoView.cpp).
    void initRightMenu();
    void rightMenu(int tag);
    void singleClick(int row);
    void doubleClick(int row);
    // The menu acts on the code of the row it was opened on, whatever answer
    // the grid shows by the time an entry is chosen.
    void openRowMenu(int row, const QPoint& globalPos);
    QString codeOfRow(int row) const;
    // Frames of bar and table for the tool bar on or off; the bar set up for the kind.
    void dealBarView();
    void layoutBarAndTable(int barHeight);
    // Columns from the answer's visible ones; none without an answer.
    static QList<TradeGridColumn> columnsOf(const ParseRecv* answer);
    // The answer's columns with the rows, in one reload.
    void initGridFrame(const ParseRecv* answer, TradeGridRows rows);
    void showRows(QList<TradeGridColumn> columns, TradeGridRows rows);
    void startanimate() { m_bbusy_ = true; }
    void stopanimate() { m_bbusy_ = false; }

    // Requests, paging and answers (ETradeUserInfoViewQueries.cpp).
    void refreshpage();
    void refreshpage1();
    void refreshpageWithDate();
    void askFirstPage();
    // Sends through the builder when there is a client state; a refused
    // request alerts. Either way of not sending ends the busy state.
    bool send(const std::function<bool(EGetData& hub, int16_t objIndex, uint64_t session)>& builder);
    bool sendPage(int32_t kind, int32_t requestIndex, int32_t startIndex, int32_t total, const QString& position);
    bool QueryCache(int32_t kind);
    bool showCache(int32_t kind);
    void showGddm();
    void resetToolbar();
    void turnPage(int32_t step);
    void onFundsStep(int32_t reqIndex, ParseRecv& parser);
    void onListAnswer(int32_t reqIndex, ParseRecv& parser);
    void onPageAnswer(int32_t reqIndex, ParseRecv& parser);

    int32_t WTtag_;
    int32_t tag_ = 0;
    // 32-bit, so that no total a server names wraps the page count.
    int32_t pageIndex_ = 0;
    int32_t nmaxpage_ = 0;
    int32_t ntotalline_ = 0;
    QString m_positionstr_;
    bool m_bbusy_ = false;
    int32_t m_zqdmindex_ = 0;
    int32_t npagemode_ = kFirstPage;
    bool bfirstflag_ = true;
    bool toolbarShowFlag_ = false;
    TradeGridTable* myTableView_ = nullptr;
    ETradeFuncBarView* barView_ = nullptr;
    QMenu* rightMenu_ = nullptr;
    std::optional<QString> menuCode_;  // the code of the row the menu was last opened on
};
