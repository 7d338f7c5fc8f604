#pragma once

#include "Classes/state/GdInfo.h"
#include "Classes/tradeui/QuickOrderWindow.h"
#include "Classes/tradeui/TradeBodyScreens.h"
#include "Classes/widgets/EUBase.h"
#include "Classes/widgets/getFocusDelegate.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class CustonTextField;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Stepper;
class showBodyDelegate;

// The order form: one security, bought or sold. When a 6-digit code is
// complete it asks in a chain for the security (62), its name and the funds
// (51), the book (4) and the maximum quantity (5 on the buy side, the
// positions 6 on the sell side); the order button checks the input, confirms
// and sends the order (9). One lives in the trade body (showType 1), one in the
// quick-order window (showType 0). Every place is computed once from the
// creation height and kept at its distance from the host's bottom. Main thread only.
class ETradeWTView : public EUBase, public OrderFormRole, public QuickOrderForm, public getFocusDelegate {
    Q_OBJECT
public:
    // The price types of one market: names and the order-way codes sent.
    struct PriceType {
        const char* name;
        int32_t code;
    };
    static const QList<PriceType>& priceTypes(int32_t setcode);
    // Quantity bound of the order request (the builder takes a 32-bit value).
    static constexpr int64_t kMaxSentQuantity = 2147483647;

    ETradeWTView(const QRectF& frame, EGetData* theData, int32_t showType, QWidget* parent = nullptr);

    // ---- The host's calls (trade body, quick-order window).
    EUBase* widget() override { return this; }
    void cleanscreen() override;
    void setTag(int32_t side) override { tag_ = side; }
    int32_t tag() const override { return tag_; }
    void setCodeText(const QString& code) override;
    void setPriceText(const QString& price) override;
    void setCode(const QString& code) override { setCodeText(code); }
    void setPrice(const QString& price) override { setPriceText(price); }
    void setM_brefreshflag(bool refresh) override { m_brefreshflag_ = refresh; }
    void onviewWillAppear() override;
    void refreshHqData() override;

    int32_t showType() const { return showType_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* delegate) { showDelegate_ = delegate; }  // not owned
    float wtPrice() const { return wtPrice_; }
    void setWtPrice(float price) { wtPrice_ = price; }
    // Kept empty: the form shows no quantity from outside and nothing to clear beyond cleanscreen.
    void SetGpnum(float) {}
    void clearLabel() {}

    // ---- The logic.
    void QueryGpInfo();
    void OnGpMaxBuySell();
    void doneButtonClick();
    void handleResult(int result, int32_t tag);
    void dealErrorFocus(const QString& tag);
    bool OnReceiveData(int32_t reqIndex, ParseRecv& parser) override;
    bool IsCanQueryOther() const { return !m_bbusy_; }
    void startanimate() { m_bbusy_ = true; }
    void stopanimate() { m_bbusy_ = false; }

    // ---- Input handling (the controls' callbacks).
    void getFocus(int32_t) override {}
    void getEnter(int32_t tag) override;
    void getEsc(int32_t tag) override;
    void getKeyUp(const platform::KeyPress&) override {}
    void priceChange(bool up);
    void numChange(bool up);
    void allNumClick();
    void priceTypeChosen(int index);
    void accountChosen(int index);
    void singleClick(int row);

    // ---- What the form shows, for its hosts and tests.
    CustonTextField* codeField() const { return gpcodeText_; }
    CustonTextField* priceField() const { return gppriceText_; }
    CustonTextField* quantityField() const { return gpnumText_; }
    QComboBox* accountCombo() const { return gddmCombobox_; }
    QComboBox* priceTypeCombo() const { return bjfsCombobox_; }
    QLabel* rowLabel(int tag) const { return titleLabels_.at(tag); }
    QLabel* nameLabel() const { return gpnameLabel_; }
    QLabel* fundsLabel() const { return moneynumText_; }
    QLabel* maximumLabel() const { return maxbuysellLabel_; }
    QLabel* marketOrderLabel() const { return xjwtLabel_; }
    QLabel* priceUnitLabel() const { return priceUnit_; }
    QLabel* unitLabel() const { return gpnumdwLabel_; }
    QLabel* unitLabel2() const { return gpnumdwLabel2_; }
    Stepper* priceStepper() const { return priceStepper_; }
    Stepper* numStepper() const { return numStepper_; }
    QPushButton* allButton() const { return allnumButton_; }
    QPushButton* orderButton() const { return doneButton_; }
    QTableView* bookTable() const { return myTableView_; }
    QStandardItemModel* bookRows() const { return pkShowArray_; }
    int32_t market() const { return m_setcode_; }
    int32_t decimals() const { return m_xsflag_; }
    void setDecimals(int32_t decimals) { m_xsflag_ = decimals; }
    int32_t quantityUnit() const { return m_ngzdw_; }
    bool isFinancing() const { return m_bolhg_; }
    bool isPledgeOut() const { return m_bzyck_; }
    bool isPledgeIn() const { return m_bzyrk_; }
    bool isMarketOrder() const { return m_bsjwtflag_; }
    int32_t priceTypeIndex() const { return m_nsjfsindex_; }
    // The index as a test sets it past the combo's items.
    void setPriceTypeIndex(int32_t index) { m_nsjfsindex_ = index; }
    float limitUp() const { return fztjg_; }
    float limitDown() const { return fdtjg_; }
    const std::optional<state::GdmxInfo>& account() const { return m_gdmx_; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    // Layout (ETradeWTViewLayout.cpp).
    void initControls();
    QLabel* makeLabel(float size, const QRectF& frame, const QString& text = QString());
    CustonTextField* makeField(int32_t tag, const QRectF& frame, int32_t maxLength, bool dot);
    void place(QWidget* control, const QRectF& frame);
    void addColumn(const QString& identifier, const QString& title, int width);
    void dealBorS();
    // The operation word ("买入", "融资", "出库", "卖出", "融券", "入库") and the
    // maximum's word of the side and kind, from which the titles and warnings are made.
    struct KindWords {
        QString operation;
        QString maximum;
    };
    KindWords kindWords() const;
    void dealTitleS();
    // The security's kind and unit, until its answer tells them.
    void forgetKind();
    enum class PriceRow { Created, Limit, Market, Appearing };
    void layoutPriceRow(PriceRow row);
    void fillPriceTypes();
    void fillAccounts();
    void showAccount();
    QString unitText() const;
    void dealPKArray(const ParseRecv& parser);
    void codeEdited();
    void priceEdited();
    // Whether a book answer may put its price into the empty price field.
    bool bookMayFillPrice() const;

    // Requests and answers (ETradeWTViewOrders.cpp).
    bool sendChainRequest(int16_t type, int32_t flag);
    void forgetMaximumRequest();
    void onSecurity(const ParseRecv& parser);
    void onNameAndFunds(const ParseRecv& parser);
    void onBook(const ParseRecv& parser);
    void onMaximum(const ParseRecv& parser);
    void onPositions(const ParseRecv& parser);
    void onOrder(const ParseRecv& parser);
    void AutoCheckWtsl();
    void doBuySell();
    void doBuySell2();
    QString confirmationText() const;
    void alertAndFocus(const QString& text, int32_t tag);
    void takeAccount(const std::optional<state::GdmxInfo>& account);
    int64_t maximumValue() const;
    bool isBuy() const { return tag_ == 0; }

    int32_t showType_ = 0;
    QRectF viewRect_;
    qreal leftBlankWidth_ = 2;
    int32_t tag_ = -1;
    showBodyDelegate* showDelegate_ = nullptr;
    float wtPrice_ = 0;

    std::array<QLabel*, 7> titleLabels_{};
    QComboBox* gddmCombobox_ = nullptr;
    QComboBox* bjfsCombobox_ = nullptr;
    CustonTextField* gpcodeText_ = nullptr;
    QLabel* gpnameLabel_ = nullptr;
    CustonTextField* gppriceText_ = nullptr;
    Stepper* priceStepper_ = nullptr;
    QLabel* priceUnit_ = nullptr;
    QLabel* xjwtLabel_ = nullptr;
    QLabel* moneynumText_ = nullptr;
    QLabel* maxbuysellLabel_ = nullptr;
    QPushButton* allnumButton_ = nullptr;
    QLabel* gpnumdwLabel_ = nullptr;
    CustonTextField* gpnumText_ = nullptr;
    Stepper* numStepper_ = nullptr;
    QLabel* gpnumdwLabel2_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QTableView* myTableView_ = nullptr;
    QStandardItemModel* pkShowArray_ = nullptr;

    int32_t m_setcode_ = 0;
    int32_t m_xsflag_ = 2;
    bool m_bolzq_ = false;
    bool m_bolhg_ = false;
    bool m_bzyck_ = false;
    bool m_bzyrk_ = false;
    int32_t m_ngzdw_ = 0;
    float fztjg_ = 0;
    float fdtjg_ = 0;
    float currClose_ = 0;
    std::optional<state::GdmxInfo> m_gdmx_;
    int32_t ngdIndex_ = 0;
    int32_t m_nsjfsindex_ = 0;
    bool m_bsjwtflag_ = false;
    std::optional<QString> lastmaxzqdm_;
    std::optional<QString> lastprice_;
    std::optional<QString> lastkyzj_;
    int32_t lastbsflag_ = -1;
    bool m_brefreshflag_ = false;
    bool m_bbusy_ = false;
    // The customer typed in the price field since the form last filled or
    // cleared it, or since the last book answer.
    bool priceTyped_ = false;
};
