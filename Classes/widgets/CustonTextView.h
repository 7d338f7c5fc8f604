#pragma once

#include <QColor>
#include <QList>
#include <QTextEdit>

class getFocusDelegate;

// A read-only text view that hands every key release to its delegate and
// colours selections without changing the text: the ranges of the selection
// left behind turn olive (192, 192, 0), those of the new selection blue, and a
// range keeps its colour until another selection colours it again.
class CustonTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit CustonTextView(QWidget* parent = nullptr);

    getFocusDelegate* focusDelegate() const { return focusDelegate_; }
    void setFocusDelegate(getFocusDelegate* delegate) { focusDelegate_ = delegate; }  // not owned

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Span {
        int start = 0;
        int end = 0;
        QColor colour;
    };
    void setSelectedRanges();
    // New text: the colours of the old one no longer apply.
    void forgetColours();
    // Gives [start, end) the colour, replacing any colour it had.
    void colour(int start, int end, const QColor& colour);

    getFocusDelegate* focusDelegate_ = nullptr;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
    QList<Span> spans_;  // in text order, never overlapping
};
