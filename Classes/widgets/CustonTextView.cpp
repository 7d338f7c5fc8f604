#include "Classes/widgets/CustonTextView.h"

#include "Classes/widgets/getFocusDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>
#include <algorithm>

CustonTextView::CustonTextView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(this, &QTextEdit::selectionChanged, this, &CustonTextView::setSelectedRanges);
    connect(this, &QTextEdit::textChanged, this, &CustonTextView::forgetColours);
}

void CustonTextView::keyReleaseEvent(QKeyEvent* event)
{
    // The platform's own key-up handling does not run.
    event->accept();
    if (focusDelegate_)
        focusDelegate_->getKeyUp(platform::toKeyPress(*event));
}

void CustonTextView::setSelectedRanges()
{
    const QTextCursor cursor = textCursor();
    colour(selectionStart_, selectionEnd_, platform::colours::QuoteYellow);
    selectionStart_ = cursor.selectionStart();
    selectionEnd_ = cursor.selectionEnd();
    colour(selectionStart_, selectionEnd_, platform::colours::Blue);

    // While the text is being replaced, spans may lie beyond its end.
    const int textEnd = document()->characterCount() - 1;
    QList<QTextEdit::ExtraSelection> selections;
    for (const Span& span : std::as_const(spans_)) {
        if (span.end > textEnd)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(span.start);
        selection.cursor.setPosition(span.end, QTextCursor::KeepAnchor);
        selection.format.setForeground(span.colour);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void CustonTextView::forgetColours()
{
    spans_.clear();
    selectionStart_ = selectionEnd_ = 0;
    setExtraSelections({});
}

void CustonTextView::colour(int start, int end, const QColor& colour)
{
    if (start >= end)
        return;
    QList<Span> kept;
    for (const Span& span : std::as_const(spans_)) {
        if (span.start < start)
            kept.append({span.start, std::min(span.end, start), span.colour});
        if (span.end > end)
            kept.append({std::max(span.start, end), span.end, span.colour});
    }
    kept.append({start, end, colour});
    std::sort(kept.begin(), kept.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    spans_ = kept;
}
