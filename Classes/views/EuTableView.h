#pragma once

#include <QTableView>

class MouseDelegate;

// The settings the screens' tables share: cells drawn as the model gives them
// (text, colour, font, alignment), rows rowPitch apart, no vertical header,
// scroll bars, selection, focus, grid or frame, and a clear background.
void setUpCellTable(QTableView& table, int rowPitch);

// A table of the quote grid: a dark header, rows 27 points apart, no scroll
// bars, no selection or focus of its own and a clear background, so that the
// selection bar the grid paints behind it shows. The wheel never scrolls: a
// notch beyond half a step turns a page through the delegate.
class EuTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowPitch = 27;

    explicit EuTableView(QWidget* parent = nullptr);

    MouseDelegate* m_delegate() const { return m_delegate_; }
    void setM_delegate(MouseDelegate* delegate) { m_delegate_ = delegate; }  // not owned
    bool m_bbusy() const { return m_bbusy_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    MouseDelegate* m_delegate_ = nullptr;
    bool m_bbusy_ = false;
};
