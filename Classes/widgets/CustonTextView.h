#pragma once

#include "platform/Scheduler.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>

class WrappedTextLayout;
class getFocusDelegate;

// A read-only text view that hands every key release to its delegate and
// colours selections without changing the text: the ranges of the selection
// left behind turn olive (192, 192, 0), those of the new selection blue, and a
// range keeps its colour until another selection colours it again.
//
// The text wraps at the view's width and scrolls vertically. It is laid out a
// piece per turn of the event loop (WrappedTextLayout), so that no step holds
// the main thread for the whole of a long paragraph: a new text shows its
// first piece at once, the rest follows turn by turn and the scroll range is
// estimated from what is laid out until all is. After a change of width the
// old lines stay on view until the new ones cover it. A new text drops every
// piece of the old one, laid out or still to come. Hidden by its screen (not
// by a minimized window), it lets go of its layouts and lays out no more
// until it shows again. Main thread only.
class CustonTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Span {
        int start = 0;
        int end = 0;
        QColor colour;
    };

    explicit CustonTextView(QWidget* parent = nullptr);
    ~CustonTextView() override;

    getFocusDelegate* focusDelegate() const { return focusDelegate_; }
    void setFocusDelegate(getFocusDelegate* delegate) { focusDelegate_ = delegate; }  // not owned

    // Replaces the whole text, its selection and its colours, and shows its top.
    void setPlainText(const QString& text);
    const QString& toPlainText() const { return text_; }
    void clear() { setPlainText(QString()); }

    // The selection a drag from anchor to position makes (positions in UTF-16 units).
    void setSelection(int anchor, int position);
    void selectAll() { setSelection(0, int(text_.size())); }
    int selectionStart() const { return std::min(anchor_, position_); }
    int selectionEnd() const { return std::max(anchor_, position_); }
    // The selected text, each paragraph's end as "\n" whatever ended it.
    QString selectedText() const;
    // The colours selections gave, in text order, never overlapping.
    const QList<Span>& colouredRanges() const { return spans_; }

    // Every line of the text is laid out at the present width.
    bool isLaidOut() const;
    // The text position nearest to a point of the viewport among the lines laid out.
    int positionAt(const QPoint& point) const;
    // [start, end) of the text on view.
    std::pair<int, int> shownRange() const;
    // Pieces of the text whose layouts are held.
    std::size_t heldLayouts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Lays the present text out anew, at the present width and font.
    void startLayout();
    // The text laid out at this width goes on view once it covers the view.
    void wrapAt(qreal width);
    // One piece of the newest layout; arms the next turn while work is left.
    void layOutTurn();
    qreal wrapWidth() const;
    // The top of the view in layout coordinates.
    qreal viewTop() const;
    void updateScrollRange();
    // Gives [start, end) the colour, replacing any colour it had.
    void colour(int start, int end, const QColor& colour);
    void copy() const;

    getFocusDelegate* focusDelegate_ = nullptr;
    QString text_;
    std::unique_ptr<WrappedTextLayout> shown_;  // what the view draws
    std::unique_ptr<WrappedTextLayout> next_;   // at a new width, until it covers the view
    platform::TimerId nextTurn_ = 0;
    int anchor_ = 0;
    int position_ = 0;
    QList<Span> spans_;  // in text order, never overlapping
};
