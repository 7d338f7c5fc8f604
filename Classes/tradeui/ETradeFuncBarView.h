#pragma once

#include "Classes/state/YhxxInfo.h"
#include "Classes/widgets/EUBase.h"

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// What a grid under the tool bar answers.
class BarViewDelegate {
public:
    virtual ~BarViewDelegate() = default;
    // 5: refresh or query (also right after a new bank choice); 6: cancel.
    virtual void getButtonClick(int32_t tag) = 0;
    // The page buttons: 1 first, 2 next, 3 previous, 4 last.
    virtual void buttonClick(int32_t tag) = 0;
};

// The strip of controls above the query and cancel grids: refresh or query,
// cancel, page buttons with the page text, a date range for the dated kinds,
// the bank choice of the transfer query, or one funds line per currency for
// the funds and positions. The range goes straight to the hub's saveDate and
// the bank code to its inputSave, where the query builders read them.
// Frames are bottom-left in the bar. Main thread only.
class ETradeFuncBarView : public EUBase {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 25;
    static constexpr int kButtonWidth = 40;

    ETradeFuncBarView(EGetData* hub, BarViewDelegate* grid, QWidget* parent);

    // Hides every control, shows the kind's date and bank controls and, for
    // the dated kinds, resets the range to the last 7 days.
    void setShowType(int32_t kind);
    int32_t showType() const { return showType_; }
    // Hides every control and places the kind's date and bank controls again,
    // keeping the range (a new size).
    void layoutKindControls();
    void setNmaxpage(int32_t value) { nmaxpage_ = value; }
    int32_t nmaxpage() const { return nmaxpage_; }
    void setPageIndex(int32_t value) { pageIndex_ = value; }
    int32_t pageIndex() const { return pageIndex_; }
    void setNtotalline(int32_t value) { ntotalline_ = value; }
    int32_t ntotalline() const { return ntotalline_; }
    // Lays out the buttons and the page text, or for kind 6 the funds lines.
    void resetbarView();
    // Every control hidden.
    void clearAllView();
    // A trade logout: no bank is chosen any more.
    void forgetBank();
    std::optional<state::Yhxxmx> chosenBank() const { return chosenBank_; }

    QPushButton* firstPageButton() const { return buttons_[0]; }
    QPushButton* nextPageButton() const { return buttons_[1]; }
    QPushButton* prePageButton() const { return buttons_[2]; }
    QPushButton* lastPageButton() const { return buttons_[3]; }
    QPushButton* refreshButton() const { return buttons_[4]; }
    QPushButton* chedanButton() const { return buttons_[5]; }
    QLabel* pageInfoLabel() const { return pageInfoLabel_; }
    // 0 renminbi, 1 US dollar, 2 Hong Kong dollar.
    QLabel* fundsLine(int currency) const { return fundsLines_[size_t(currency)]; }
    QLabel* sDateLabel() const { return sDateLabel_; }
    QLabel* eDateLabel() const { return eDateLabel_; }
    QDateEdit* sDate() const { return sDate_; }
    QDateEdit* eDate() const { return eDate_; }
    QComboBox* bankComboBox() const { return bankComboBox_; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;
    // The bar uses no key of its own: a key its controls leave (a menu's
    // function key typed in a date field) goes on to the grid's screen.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place(QWidget* control, const QRectF& frame);
    void resetDateRange();
    void fillBanks();
    void chooseBank(int row);
    void layoutFundsLines();
    void layoutButtons();

    BarViewDelegate* grid_;
    int32_t showType_ = 0;
    int32_t nmaxpage_ = 0;
    int32_t pageIndex_ = 0;
    int32_t ntotalline_ = 0;
    std::array<QPushButton*, 6> buttons_{};   // tags 1 to 6
    QLabel* pageInfoLabel_ = nullptr;
    std::array<QLabel*, 3> fundsLines_{};
    QLabel* sDateLabel_ = nullptr;
    QLabel* eDateLabel_ = nullptr;
    QDateEdit* sDate_ = nullptr;
    QDateEdit* eDate_ = nullptr;
    QComboBox* bankComboBox_ = nullptr;
    // Kept as a value and looked up in the current list when used: a new
    // login replaces the list.
    std::optional<state::Yhxxmx> chosenBank_;
};
