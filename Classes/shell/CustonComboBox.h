#pragma once

#include <QComboBox>
#include <cstdint>

class getFocusDelegate;

// An editable combo box that never adds what is typed to its list. It reports
// to its delegate, with its tag, that it takes the focus (before its own focus
// handling) and that Return was pressed; no key press goes past it.
class CustonComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CustonComboBox(QWidget* parent = nullptr);

    int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    getFocusDelegate* focusDelegate() const { return focusDelegate_; }
    void setFocusDelegate(getFocusDelegate* delegate) { focusDelegate_ = delegate; }  // not owned

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int32_t tag_ = 0;
    getFocusDelegate* focusDelegate_ = nullptr;
};
