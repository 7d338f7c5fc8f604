#pragma once

#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/CancelOrderKey.h"
#include "Classes/tradeui/ETradeFuncBarView.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/tradeui/TradeGridTable.h"
#include "Classes/tradeui/TradePaging.h"
#include "Classes/widgets/EUBase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The cancel grid of the trade body: the cancellable orders (several rows
// selectable) or today's orders (one row), 600 to a page under the grid tool
// bar. A cancel command confirms the selected orders, keeps them as keys and
// sends one cancel per order, the next only after the previous answer, and
// closes with one message. The variants for fund and wealth-product orders and
// plans (WTtag 1 and 6) are built for a screen that creates them. The commands
// are in ETradeWTCancelViewCommands.cpp, the answers in
// ETradeWTCancelViewAnswers.cpp. Main thread only.
class ETradeWTCancelView : public EUBase, public CancelGridRole, public BarViewDelegate, public TradePaging {
    Q_OBJECT
public:
    // Cancel modes.
    enum Mode : int32_t { None = 0, AllOnPage = 1, Selected = 2, BuysOnPage = 3, SellsOnPage = 4, SelectedRows = 5 };

    ETradeWTCancelView(const QRectF& frame, EGetData* theData, int32_t WTtag, QWidget* parent);

    // The body's role.
    EUBase* widget() override { return this; }
    void setToolbarShowFlag(bool show) override { toolbarShowFlag_ = show; }
    bool toolbarShowFlag() const { return toolbarShowFlag_; }
    void setM_bdrwtcx(bool todaysOrders) override { m_bdrwtcx_ = todaysOrders; }
    bool m_bdrwtcx() const { return m_bdrwtcx_; }
    // Busy, and the first page one run-loop turn later.
    void onviewDidAppear(bool reload) override;
    void cleardsdata() override;
    // Trade logout: the cancellable list, no rows, and no command any more.
    void cleanscreen() override;
    // Page state to 0 and no columns; no flow calls it.
    void onviewWillAppear(bool reload);
    void changezndt() {}

    // The tool bar's delegate.
    void getButtonClick(int32_t tag) override;
    void buttonClick(int32_t tag) override;

    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

    // The cancel command: the selection checked, confirmed, sent.
    void myWtCancel();
    // The page commands; refused while busy.
    void refreshpage();
    void nextpage();
    void previouspage();
    // Confirmations of cancelling the whole page, its buys or its sells; no
    // flow calls them and no request follows their alert.
    void OnWtCancelAll();
    void DoCancelBuy();
    void DoCancelSell();
    int32_t GetBuyCount() const { return 0; }
    int32_t GetSellCount() const { return 0; }
    // Sends the first request of the confirmed command.
    void DoWtCancel();

    int32_t WTtag() const { return WTtag_; }
    int32_t GetQueryindexFromTag() const;
    QString GetCdTitlestr() const;
    bool IsCanQueryOther() const { return !m_bbusy_; }
    int32_t m_ncdflag() const { return m_ncdflag_; }
    int32_t pageIndex() const { return pageIndex_; }
    int32_t nmaxpage() const { return nmaxpage_; }
    int32_t ntotalline() const { return ntotalline_; }
    const QString& positionText() const { return m_positionstr_; }
    // The row the customer selected last among those still selected; -1 for none.
    int selectedRow() const;
    TradeGridTable& table() const { return *myTableView_; }
    ETradeFuncBarView& barView() const { return *barView_; }

    // Cell indexes of the rows, by field.
    struct CellIndexes {
        int zqdm = -1, gpcode = -1, wtbh = -1, scflag = -1, bsflag = -1, zhlb = -1, gddm = -1, name = -1,
            ywmc = -1, jjcode = -1, jjgsdm = -1, jjzhdm = -1, wtdate = -1, wtnum = -1, wtvalue = -1, kkzqbh = -1,
            jyje = -1, occurje = -1, mykkrq = -1, lx = -1, lsh = -1, wtrq = -1, ksrq = -1, zzrq = -1, dqtj = -1;
    };
    const CellIndexes& indexes() const { return cells_; }

    // Texts of the plan confirmation, by the row's cells.
    static QString sendDayText(int32_t cycle, int32_t day);
    static QString cycleName(int32_t cycle);
    static QString expiryConditionName(int32_t kind);
    // The expiry text by kind (0 the dates, 1 count, 2 amount); broker 71 names the dates its own way.
    static QString expiryText(int32_t kind, const QString& value, const QString& start, const QString& end,
                              int32_t broker);
    // The operation name of the long plan text by broker and kind.
    static QString planOperationName(int32_t broker, int32_t kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ETradeWTCancelViewTestSeam;

    // The screen (ETradeWTCancelView.cpp).
    void layoutBarAndTable(int barHeight);
    void dealBarView();
    void resetToolbar();
    void initGridFrame(const ParseRecv* answer, QList<DisplayItems> rows);
    void lookUpIndexes(const ParseRecv& answer, int visibleColumns);
    QString cell(int row, int index) const;
    void singleClick(int row);
    void noteSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void startanimate() { m_bbusy_ = true; }
    void stopanimate() { m_bbusy_ = false; }

    // Commands and requests (ETradeWTCancelViewCommands.cpp).
    QString confirmationText(int row, int32_t kind);
    QString planConfirmationText(int row, int32_t kind) const;
    QString rowExpiryText(int row) const;
    CancelOrderKey keyOfRow(int row) const;
    void handleResult(int result);
    bool isPlanGrid() const;
    // Sends one cancel of the type for the key; false when nothing went out.
    bool sendCancel(int32_t type, const CancelOrderKey& key);
    bool send(const std::function<bool(EGetData& hub, int16_t objIndex, uint64_t session)>& builder);
    bool sendPage(int32_t requestIndex, int32_t startIndex, int32_t total, const QString& position);
    // Sends the order after m_ncurindex of a multi-order command: 95 the next
    // confirmed one, 55 the next qualifying row, 56 and 94 the next row. One
    // the builder refuses counts as failed. False when none is left.
    bool sendNextOrder(int32_t type);
    // The next row of the page for modes 1, 3 and 4 after the row; -1 for none.
    int nextQualifyingRow(int after);
    // Mode 0, busy off, no snapshot, no answer awaited.
    void endCommand();
    void refreshpage1();
    void nextpage1();
    void previouspage1();

    // Answers (ETradeWTCancelViewAnswers.cpp).
    void onPageAnswer(int32_t reqIndex, ParseRecv& parser);
    void onSingleCancel(int32_t type, const ParseRecv& parser);
    void onSelectedRowsAnswer(const ParseRecv& parser);
    void onFundRunAnswer(const ParseRecv& parser);
    void onSinglePlan(const ParseRecv& parser);
    void onPlanRunAnswer(const ParseRecv& parser);
    // Counts the answer in the command's counters, keeping a failure's reason.
    void count(const ParseRecv& parser, const QString& reason);
    void closeStockCommand();
    void closeRun(const QString& message);
    void deselectOrder(const QString& orderNumber);
    int32_t broker() const;
    bool weakTip() const;

    int32_t WTtag_;
    int32_t pageIndex_ = 0;
    int32_t nmaxpage_ = 0;
    int32_t ntotalline_ = 0;
    QString m_positionstr_;
    int32_t m_ncdflag_ = None;
    bool m_bbusy_ = false;
    int32_t m_ntotal_ = 0;
    int32_t m_nsuc_ = 0;
    int32_t m_nfail_ = 0;
    int32_t m_ncurindex_ = 0;
    QString m_errinfo_;
    // A failure of the command ended by the connection, not by the server.
    bool m_bunfinished_ = false;
    CellIndexes cells_;
    int32_t npagemode_ = kFirstPage;
    bool m_bjjzndtcx_ = false;
    bool m_blczndtcx_ = false;
    bool m_bdrwtcx_ = false;
    bool toolbarShowFlag_ = false;
    int32_t multiSelectCount_ = 0;
    // The orders of the confirmed command, in row order.
    QList<CancelOrderKey> snapshot_;
    // From the confirmation to the closing message.
    bool commandDue_ = false;
    // The cancel type whose answer is due; 0 for none.
    int32_t awaited_ = 0;
    // Counts commands, so that a logout strands the pending first request.
    uint32_t commandRun_ = 0;
    // The page answer shown, whose rows the stock keys are read from.
    ParseRecv page_;
    QList<int> answerRows_;
    // Selected rows, the latest last.
    QList<int> selectionOrder_;
    TradeGridTable* myTableView_ = nullptr;
    ETradeFuncBarView* barView_ = nullptr;
};
