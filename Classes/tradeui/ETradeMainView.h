#pragma once

#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/TradePanelScreen.h"

#include <QList>
#include <memory>

class ETradeBodyView;
class ETradeFuncListView;
class LockScreen;
class QLabel;
class QPushButton;

// The trade panel along the bottom of the main window: the function outline
// on the left, the title and the ten buttons along the top of the body area,
// the trade body, and the lock overlay over everything while the trade side
// is locked. Owns the one reconnection controller. Its buttons only ask the
// main view's dispatcher; answers reach it and are ignored. Main thread only.
class ETradeMainView : public TradePanelScreen {
    Q_OBJECT
public:
    static constexpr qreal kOutlineWidth = 200;
    static constexpr qreal kStripHeight = 40;

    ETradeMainView(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr,
                   const TradeBodyScreenFactory& screens = TradeBodyScreenFactory::standard());
    ~ETradeMainView() override;

    ETradeFuncListView* funcList() const { return funcList_; }
    ETradeBodyView* bodyView() const { return bodyView_; }
    LockScreen* m_lockscreen() const { return lockScreen_; }
    QLabel* titleText() const { return titleText_; }
    // "买入", "卖出", "撤单", "成交", "持仓", "刷新", "转账", "退出", "隐藏", "锁定".
    QPushButton* button(const QString& title) const;
    int32_t currIndex() const { return currIndex_; }
    TradeDelegate* tradeDelegate() const { return tradeDelegate_; }

    // TradePanelScreen.
    void showlockscreen() override;
    void unlockscreen() override;
    void dealTitleAndButton(int32_t typeID, int32_t paraOne) override;
    void dealSelect(int32_t typeID, int32_t paraOne) override;
    void dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                          const QString& pareThree) override;
    void cleandata() override;
    int32_t bodyCurrFunc() const override;
    int32_t orderFormTag() const override;
    NSReconnObject* reconObject() const override { return reconObject_.get(); }
    void setTradeDelegate(TradeDelegate* delegate) override;
    void setScreensDelegate(OperProcessDelegate* delegate) override;

    void resetAllButton();
    void refreshButtonClick();
    void closeButtonClick();
    void minButtonClick();
    void lockButtonClick();
    // As narrow as the buttons and the title can stand side by side.
    QSize minimumSizeHint() const override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FunctionButton {
        QPushButton* button;
        int32_t tag;
    };
    void layoutChildren();
    void buttonClick(const FunctionButton& pressed);
    // On: checked, its title red, green or blue; off: unchecked, black.
    void setLit(const FunctionButton& function, bool on);

    std::unique_ptr<NSReconnObject> reconObject_;
    ETradeFuncListView* funcList_ = nullptr;
    ETradeBodyView* bodyView_ = nullptr;
    LockScreen* lockScreen_ = nullptr;
    QLabel* titleText_ = nullptr;
    QList<FunctionButton> functionButtons_;  // tags 1 to 5 and 7
    QPushButton* refreshButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* minButton_ = nullptr;
    QPushButton* lockButton_ = nullptr;
    int32_t currIndex_ = -1;
    TradeDelegate* tradeDelegate_ = nullptr;
};
