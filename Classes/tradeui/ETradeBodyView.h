#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/EUBase.h"
#include "platform/Scheduler.h"

// The trade panel's body: owns the five trade screens and shows exactly the
// screens of one function, switched by trade ID. Fetches the customer's bank
// list once per login before the first bank function, and asks the order
// form for a fresh quote every 10 s while order entry is shown. Screens that
// are not shown are hidden. Main thread only.
class ETradeBodyView : public EUBase {
    Q_OBJECT
public:
    static constexpr qreal kOrderFormWidth = 400;
    static constexpr int kRequeryMs = 10000;

    ETradeBodyView(const QRectF& frame, EGetData* theData, const TradeBodyScreenFactory& screens,
                   QWidget* parent = nullptr);

    OrderFormRole& wtView() const { return *wtView_; }
    QueryGridRole& userInfo() const { return *userInfo_; }
    CancelGridRole& wtCancel() const { return *wtCancel_; }
    BankScreenRole& bankView() const { return *bankView_; }
    PasswordScreenRole& passwordView() const { return *passwordView_; }
    int32_t currFunc() const { return currFunc_; }
    bool requeryPending() const { return requery_.isPending(); }

    // The market (setcode) and parameter two are not used.
    void dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                          const QString& pareThree);
    // Trade logout: empties the screens' per-login content.
    void cleandata();
    // YES when the bank list must come from the server (not known, not in today's cache).
    bool IsNeedQueryYhInfo();
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearAllView();
    // Frames and shows the screens of the current function.
    void dealTradeShow();
    void showAt(EUBase* screen, const QRectF& frame);
    void refresh();
    void getRefreshTradeData();
    void dealBankFunction(int32_t pareOne);
    void openBankFunction(int32_t pareOne);
    // The bank-list request is over (answered, failed or refused): the waiting function opens.
    void doasyncdone();

    OrderFormRole* wtView_ = nullptr;
    QueryGridRole* userInfo_ = nullptr;
    CancelGridRole* wtCancel_ = nullptr;
    BankScreenRole* bankView_ = nullptr;
    PasswordScreenRole* passwordView_ = nullptr;
    int32_t currFunc_ = 0;
    bool breadyhxxflag2_ = false;  // the list request just ended: the next bank function opens at once
    bool readYHXXFLag_ = false;    // a bank-list request is outstanding
    int32_t bakFunc_ = 0;          // the bank function to open when it ends
    platform::DelayedCall requery_;
};
