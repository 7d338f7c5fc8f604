#pragma once

#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

class CustomSecureTextField;
class QLabel;
class QPushButton;
class TradeDelegate;

// The overlay over the whole trade panel while the trade side is locked: asks
// for the trade password, unlocks on the right one and logs the customer out
// after five wrong ones in a row; "取消" hides the panel and "退出" logs out.
// The typed text never stays in the field. Main thread only.
class LockScreen : public EUBase, public getFocusDelegate {
    Q_OBJECT
public:
    static constexpr int kTries = 5;
    static constexpr int kFocusDelayMs = 100;
    static inline const QString kPrompt = QStringLiteral("交易界面已锁定，请输入交易密码解锁。");

    LockScreen(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);

    TradeDelegate* tradeDelegate() const { return tradeDelegate_; }
    void setTradeDelegate(TradeDelegate* value) { tradeDelegate_ = value; }  // not owned
    int32_t nerrornum() const { return nerrornum_; }
    // A trade logout: the next customer gets all the tries.
    void resetTries() { nerrornum_ = 0; }

    QLabel* tipsLabel() const { return tipsLabel_; }
    CustomSecureTextField* passwordText() const { return passwordText_; }
    QPushButton* doneButton() const { return doneButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* closeButton() const { return closeButton_; }

    // The password field takes the focus.
    void onviewWillAppear();
    void doneButtonClick();
    void cancelButtonClick();
    void closeButtonClick();
    void dealErrorFocus(const QString& tag);
    // Part of the overlay's interface that does nothing.
    void SetPassFocus() {}
    void unlock() {}
    void quitjy() {}
    void onCancel() {}

    // getFocusDelegate: Return in the field confirms.
    void getFocus(int32_t /*tag*/) override {}
    void getEnter(int32_t tag) override;
    void getEsc(int32_t /*tag*/) override {}
    void getKeyUp(const platform::KeyPress& /*event*/) override {}

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void handleResult(int result, int32_t tag);

    TradeDelegate* tradeDelegate_ = nullptr;
    QLabel* tipsLabel_ = nullptr;
    CustomSecureTextField* passwordText_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    int32_t nerrornum_ = 0;
};
