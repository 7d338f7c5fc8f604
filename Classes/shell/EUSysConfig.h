#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class CustomSecureTextField;
class CustonComboBox;
class CustonTextField;
class EGetData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class showBodyDelegate;

// The settings sheet's view (500 x 320): the market and the trade site, the
// automatic choice of the fastest site, the automatic quote refresh with its
// period, the lock minutes and the HTTP proxy. A site chosen by the user is
// saved and applied at once; the refresh period and the lock span reach the
// hub when their field ends editing; the rest is saved only by "确定".
// Every showing refills the controls from the current state. Main thread only.
class EUSysConfig : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinRefreshSeconds = 5;
    static constexpr int kMinLockMinutes = 3;

    EUSysConfig(EGetData* theData, QWidget* parent = nullptr);

    void showInfo();
    void changeAutoRefresh();
    void changeFindBest();
    void changeHttpAgentFlag();
    void saveRefreshPara();
    // Typing changes nothing; a field counts when its editing ends.
    void controlTextDidChange(CustonTextField* /*field*/) {}
    // Takes the refresh (tag 3) or lock (tag 4) field into the hub; an empty
    // field changes nothing, a value below the minimum is raised to it and a
    // lock span above the longest is lowered to it.
    void controlTextDidEndEditing(CustonTextField* field);
    void cancelButtonClick();
    void doneButtonClick();

    // The site boxes' items: market sites for tag 1, trade sites for tag 2.
    int numberOfItemsInComboBox(const QComboBox* box) const;
    QString comboBox(const QComboBox* box, int index) const;
    void comboBoxSelectionDidChange(QComboBox* box);

    EGetData* eGetData() const { return eGetData_; }
    showBodyDelegate* showDelegate() const { return showDelegate_; }
    void setShowDelegate(showBodyDelegate* value) { showDelegate_ = value; }  // not owned

    CustonComboBox* hqSiteComboBox() const { return hqSiteComboBox_; }
    CustonComboBox* jySiteComboBox() const { return jySiteComboBox_; }
    QCheckBox* autoRefresh() const { return autoRefresh_; }
    QCheckBox* autoFindbest() const { return autoFindbest_; }
    CustonTextField* refreshCountText() const { return refreshCountText_; }
    QLabel* jylabelText() const { return jylabelText_; }
    QCheckBox* httpAgentFlag() const { return httpAgentFlag_; }
    CustonTextField* agentAddressText() const { return agentAddressText_; }
    CustonTextField* agentPortText() const { return agentPortText_; }
    CustonTextField* agentUserText() const { return agentUserText_; }
    CustomSecureTextField* agentPasswordText() const { return agentPasswordText_; }
    CustonTextField* lockspanText() const { return lockspanText_; }
    QPushButton* doneButton() const { return doneButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void makeControls();
    CustonComboBox* makeSiteBox(int32_t tag, const QRectF& frame);
    CustonTextField* makeField(const QRectF& frame);
    QCheckBox* makeCheckBox(const QString& text, const QRectF& frame);
    QLabel* makeLabel(const QString& text, const QRectF& frame);
    void fillSiteBox(CustonComboBox* box);
    void setProxyFieldsEnabled(bool enabled);

    EGetData* eGetData_;
    showBodyDelegate* showDelegate_ = nullptr;
    CustonComboBox* hqSiteComboBox_ = nullptr;
    CustonComboBox* jySiteComboBox_ = nullptr;
    QCheckBox* autoRefresh_ = nullptr;
    QCheckBox* autoFindbest_ = nullptr;
    CustonTextField* refreshCountText_ = nullptr;
    QLabel* jylabelText_ = nullptr;
    QCheckBox* httpAgentFlag_ = nullptr;
    CustonTextField* agentAddressText_ = nullptr;
    CustonTextField* agentPortText_ = nullptr;
    CustonTextField* agentUserText_ = nullptr;
    CustomSecureTextField* agentPasswordText_ = nullptr;
    CustonTextField* lockspanText_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
