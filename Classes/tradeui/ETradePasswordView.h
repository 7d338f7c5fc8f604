#pragma once

#include "Classes/state/SecretBytes.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <cstdint>

class CustomSecureTextField;
class ParseRecv;
class QLabel;
class QPushButton;

// The change of the trade password: current, new and repeated password, at
// most 6 digits each. On success the hub keeps the new password, so the
// heartbeat, the lock overlay and a relogin use it. Laid out once, at
// construction; later frames keep each control's distance from the bottom
// edge. Main thread only.
class ETradePasswordView : public EUBase, public PasswordScreenRole, public getFocusDelegate {
    Q_OBJECT
public:
    static constexpr int16_t kChange = 13;
    static constexpr int32_t kMaxDigits = 6;

    ETradePasswordView(const QRectF& frame, EGetData* theData, QWidget* parent);

    EUBase* widget() override { return this; }
    // Empties the fields and focuses the current password.
    void onviewWillAppear() override;
    void setFrame(const QRectF& frame) override;
    void doneButtonClick();
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

    // Field tags: 1 current, 2 new, 3 confirmation.
    void getFocus(int32_t) override {}
    void getEnter(int32_t tag) override;
    void getEsc(int32_t) override {}
    void getKeyUp(const platform::KeyPress&) override {}

    bool IsCanQueryOther() const { return !m_bbusy_; }

    QLabel* showTipsLabel() const { return showTipsLabel_; }
    QLabel* oldPasswordLabel() const { return oldPasswordLabel_; }
    QLabel* newPasswordLabel() const { return newPasswordLabel_; }
    QLabel* newPasswordConfirmLabel() const { return newPasswordConfirmLabel_; }
    CustomSecureTextField* oldPasswordText() const { return oldPasswordText_; }
    CustomSecureTextField* newPasswordText() const { return newPasswordText_; }
    CustomSecureTextField* newPasswordConfirmText() const { return newPasswordConfirmText_; }
    QPushButton* doneButton() const { return doneButton_; }

private:
    void buildControls();
    void dealOutLook();
    CustomSecureTextField* makeField(int32_t tag);
    void doXGMM();
    void doXGMM1();
    void alert(const QString& text, int32_t tag);
    void dealErrorFocus(int32_t tag);
    void startanimate();
    void stopanimate();
    void setFieldsEnabled(bool enabled);
    void cleanscreen();
    // The kept new password, as the hub's trade password; wiped either way.
    void adoptSentPassword();

    QRectF viewRect_;
    bool m_bbusy_ = false;
    state::SecretBytes sentPassword_;  // the new password sent, enciphered until its answer

    QLabel* showTipsLabel_ = nullptr;
    QLabel* oldPasswordLabel_ = nullptr;
    QLabel* newPasswordLabel_ = nullptr;
    QLabel* newPasswordConfirmLabel_ = nullptr;
    CustomSecureTextField* oldPasswordText_ = nullptr;
    CustomSecureTextField* newPasswordText_ = nullptr;
    CustomSecureTextField* newPasswordConfirmText_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};
