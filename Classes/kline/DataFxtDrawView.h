#pragma once

#include <QRectF>
#include <QWidget>

class DataFxtComponent;

// A transparent view over the whole K-line chart. The chart paints its panes
// itself; this view draws nothing and lets every mouse event through to it.
class DataFxtDrawView : public QWidget {
    Q_OBJECT
public:
    explicit DataFxtDrawView(const QRectF& frame, QWidget* parent = nullptr);

    DataFxtComponent* m_pparent() const { return m_pparent_; }
    void setM_pparent(DataFxtComponent* value) { m_pparent_ = value; }  // not owned

private:
    DataFxtComponent* m_pparent_ = nullptr;
};
