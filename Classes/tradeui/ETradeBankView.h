#pragma once

#include "Classes/state/YhxxInfo.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class CustomSecureTextField;
class CustonTextField;
class ParseRecv;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Bank-securities transfer (mode 10 in, 11 out) and bank balance (mode 13).
// The rows follow the chosen bank's password rule for the mode: none, the
// funds password, the bank password or both. The chosen bank is kept as a
// value and found again in the client state's current list, so two rows of
// one bank (say its renminbi and US-dollar accounts) stay apart. Main thread only.
class ETradeBankView : public EUBase, public BankScreenRole, public getFocusDelegate {
    Q_OBJECT
public:
    static constexpr int16_t kTransfer = 14;
    static constexpr int16_t kBalance = 16;
    static constexpr int16_t kBalancePoll = 97;
    static constexpr int kPollDelayMs = 2000;

    ETradeBankView(const QRectF& frame, EGetData* theData, QWidget* parent);

    // The body's role.
    EUBase* widget() override { return this; }
    void setTag(int32_t mode) override { tag_ = mode; }
    int32_t tag() const { return tag_; }
    // Chooses the first bank when none (or one no longer listed) is chosen and lays out.
    void onviewWillAppear() override;
    // Empties the two passwords, the balance and the amount.
    void cleanscreen() override;

    void setFrame(const QRectF& frame) override;
    // Lays out the rows of the mode and the chosen bank, from the height of the last frame.
    void dealOutLook();
    void doneButtonClick();
    // The balance poll: asks again under the serial until the bank answers or
    // the polls run out. No flow starts it.
    void QueryYhye();
    void setStryhlsh(const QString& serial) { stryhlsh_ = serial; }
    void setNyhyecount(int32_t count) { nyhyecount_ = count; }
    int32_t nyhyecount() const { return nyhyecount_; }
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;

    // Field tags: 4 funds password, 5 bank password, 6 amount.
    void getFocus(int32_t) override {}
    void getEnter(int32_t tag) override;
    void getEsc(int32_t) override {}
    void getKeyUp(const platform::KeyPress&) override {}

    bool IsCanQueryOther() const { return !m_bbusy_; }
    bool m_bselbz() const { return m_bselbz_; }
    void setM_bselbz(bool show) { m_bselbz_ = show; }
    // The index of the equal text in the currency (direction) words; 0 when none is equal.
    int32_t GetBzIndex(const QString& text) const;
    int32_t GetZzfxIndex(const QString& text) const;

    // The controls, for the body and for tests.
    QLabel* zzfsLabel() const { return zzfsLabel_; }
    QLabel* xzyhLabel() const { return xzyhLabel_; }
    QLabel* zjmmLabel() const { return zjmmLabel_; }
    QLabel* yhmmLabel() const { return yhmmLabel_; }
    QLabel* zzjeLabel() const { return zzjeLabel_; }
    QLabel* xzbzLabel() const { return xzbzLabel_; }
    QLabel* yhyeLabel() const { return yhyeLabel_; }
    QComboBox* zzfsComboBox() const { return zzfsComboBox_; }
    QComboBox* xzyhComboBox() const { return xzyhComboBox_; }
    QComboBox* xzbzComboBox() const { return xzbzComboBox_; }
    CustomSecureTextField* zjmmText() const { return zjmmText_; }
    CustomSecureTextField* yhmmText() const { return yhmmText_; }
    CustonTextField* zzjeText() const { return zzjeText_; }
    QLineEdit* yhyeText() const { return yhyeText_; }
    QPushButton* doneButton() const { return doneButton_; }

private:
    void buildControls();
    QComboBox* makeBox(int32_t tag);
    CustomSecureTextField* makeSecretField(int32_t tag);
    // The row's caption and control at y, or both hidden.
    static void placeRow(QLabel* caption, QWidget* control, std::optional<qreal> y);
    void fillBankBox();
    void comboBoxSelectionDidChange(QComboBox* box, int index);

    const QList<state::Yhxxmx>* bankList() const;
    // The chosen bank as the current list has it; none when it left the list.
    std::optional<state::Yhxxmx> chosenBank() const;
    // The chosen bank's password rule for the mode.
    int32_t passwordFlag(const state::Yhxxmx& bank) const;
    int32_t currencyIndex(const state::Yhxxmx& bank) const;

    void doYzzz();
    void doYzzz1();
    void doYzzz2();
    void askBalance();
    // Sends through the builder; a refused request alerts, and nothing sent ends busy.
    bool send(const std::function<bool(EGetData& hub, uint64_t session)>& builder);
    void alert(const QString& text, int32_t tag);
    void handleResult(int result, int32_t tag);
    void dealErrorFocus(int32_t tag);
    void startanimate();
    void stopanimate();
    void clearPasswords();
    void endPoll();

    void onTransferAnswer(const ParseRecv& parser);
    void onBalanceAnswer(const ParseRecv& parser);
    void onPollAnswer(const ParseRecv& parser);

    int32_t tag_ = 0;
    std::optional<state::Yhxxmx> m_pyhmx_;  // the chosen row, as a value
    const QStringList moneyTypeArray_;
    const QStringList zzfxArray_;
    bool m_bbusy_ = false;
    bool m_bselbz_ = false;
    QRectF viewRect_;
    QString stryhlsh_;
    int32_t nyhyecount_ = 0;

    QLabel* zzfsLabel_ = nullptr;
    QLabel* xzyhLabel_ = nullptr;
    QLabel* zjmmLabel_ = nullptr;
    QLabel* yhmmLabel_ = nullptr;
    QLabel* zzjeLabel_ = nullptr;
    QLabel* xzbzLabel_ = nullptr;
    QLabel* yhyeLabel_ = nullptr;
    QComboBox* zzfsComboBox_ = nullptr;
    QComboBox* xzyhComboBox_ = nullptr;
    QComboBox* xzbzComboBox_ = nullptr;
    CustomSecureTextField* zjmmText_ = nullptr;
    CustomSecureTextField* yhmmText_ = nullptr;
    CustonTextField* zzjeText_ = nullptr;
    QLineEdit* yhyeText_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};
