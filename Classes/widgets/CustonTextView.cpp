/*
 * Shows read-only plain text in a scroll area and lays it out one WrappedTextLayout step per
 * event-loop turn. shown_ is the layout being drawn. A new wrap width builds next_ beside it, and
 * next_ replaces shown_ once it reaches the bottom of the view or is complete. The selection is
 * kept as anchor_ and position_, and spans_ colours old and current selections; both are drawn as
 * format ranges.
 */
#include "Classes/widgets/CustonTextView.h"

#include "Classes/widgets/WrappedTextLayout.h"
#include "Classes/widgets/getFocusDelegate.h"
#include "platform/ui/Colours.h"
#include "platform/ui/KeyEvent.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QtMath>

namespace {

// Between the text and the view's edges, as a text document keeps it.
constexpr qreal kMargin = 4;
// How far on either side of a double click its word is looked for.
constexpr int kWordReach = 64;

} // namespace

CustonTextView::CustonTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setCursor(Qt::IBeamCursor);
    startLayout();
}

// The pending layout turn captures this, so it is cancelled along with the view.
CustonTextView::~CustonTextView() { platform::Scheduler::instance().cancel(nextTurn_); }

void CustonTextView::setPlainText(const QString& text)
{
    text_ = text;
    spans_.clear();
    anchor_ = position_ = 0;
    verticalScrollBar()->setValue(0);
    startLayout();
}

void CustonTextView::startLayout()
{
    // Any half-built layout for another width is dropped.
    next_.reset();
    shown_ = std::make_unique<WrappedTextLayout>(text_, font(), wrapWidth());
    layOutTurn();
    viewport()->update();
}

void CustonTextView::wrapAt(qreal width)
{
    // Returning to the width already shown makes the pending layout unneeded.
    if (width == shown_->width()) {
        next_.reset();
        return;
    }
    if (next_ && width == next_->width())
        return;
    next_ = std::make_unique<WrappedTextLayout>(text_, font(), width);
    layOutTurn();
}

void CustonTextView::layOutTurn()
{
    if (next_) {
        next_->layOutStep();
        // next_ takes over once it covers the visible area. With a scroll value of 100 and a
        // viewport 300 high, viewTop is 96, and the swap comes once 396 is laid out.
        if (next_->isComplete() || next_->laidHeight() >= viewTop() + viewport()->height()) {
            shown_ = std::move(next_);
            viewport()->update();
        }
    } else if (!shown_->isComplete()) {
        // New lines on view are drawn; those below only move the scroll range.
        if (shown_->laidHeight() < viewTop() + viewport()->height())
            viewport()->update();
        shown_->layOutStep();
    }
    updateScrollRange();
    // nextTurn_ is zero only while no turn is pending, so at most one turn is scheduled.
    if (nextTurn_ == 0 && !isLaidOut()) {
        // Through alerts: what is on screen under an alert is drawn whole too.
        nextTurn_ = platform::Scheduler::instance().singleShotThroughAlerts(0, [this] {
            // Cleared before the call so that layOutTurn can schedule the next turn.
            nextTurn_ = 0;
            layOutTurn();
        }, this);
    }
}

bool CustonTextView::isLaidOut() const { return !next_ && shown_->isComplete(); }

// A contents width of 400 with a 15-wide scroll bar gives 400 − 15 − 8 = 377; the result is never
// below 1.
qreal CustonTextView::wrapWidth() const
{
    // Whether the scroll bar shows or not, the lines keep their width.
    return std::max<qreal>(1, contentsRect().width() - verticalScrollBar()->sizeHint().width() - 2 * kMargin);
}

// Since paintEvent draws at -viewTop, the text starts kMargin below the viewport's top at scroll
// 0.
qreal CustonTextView::viewTop() const { return verticalScrollBar()->value() - kMargin; }

void CustonTextView::updateScrollRange()
{
    const int height = viewport()->height();
    // An estimated height of 1000.3 gives 1009 with the margins; a viewport 300 high then scrolls
    // from 0 to 709.
    const int content = qCeil(shown_->estimatedHeight() + 2 * kMargin);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - height));
    bar->setPageStep(height);
    bar->setSingleStep(fontMetrics().lineSpacing());
}

int CustonTextView::positionAt(const QPoint& point) const
{
    return shown_->positionAt(QPointF(point.x() - kMargin, point.y() + viewTop()));
}

std::pair<int, int> CustonTextView::shownRange() const
{
    return shown_->rangeOfLines(viewTop(), viewTop() + viewport()->height());
}

void CustonTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    QList<QTextLayout::FormatRange> formats;
    for (const Span& span : std::as_const(spans_)) {
        QTextCharFormat format;
        format.setForeground(span.colour);
        formats.append({span.start, span.end - span.start, format});
    }
    if (selectionStart() < selectionEnd()) {
        QTextCharFormat format;
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
        formats.append({selectionStart(), selectionEnd() - selectionStart(), format});
    }
    const QPointF origin(kMargin, -viewTop());
    shown_->draw(painter, origin, QRectF(event->rect()).translated(-origin), formats);
}

void CustonTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    wrapAt(wrapWidth());
    updateScrollRange();
}

void CustonTextView::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // A hide made by the system, such as minimising, keeps everything. A hide the application asks
    // for drops the pending turn, next_ and shown_'s layouts.
    if (event->spontaneous())
        return;
    platform::Scheduler::instance().cancel(nextTurn_);
    nextTurn_ = 0;
    next_.reset();
    shown_->dropLayouts();
}

void CustonTextView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    wrapAt(wrapWidth());
    if (nextTurn_ == 0 && !isLaidOut())
        layOutTurn();
}

std::size_t CustonTextView::heldLayouts() const
{
    return shown_->keptLayoutCount() + (next_ ? next_->keptLayoutCount() : 0);
}

void CustonTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        startLayout();
}

void CustonTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);  // scrolls on the arrows and pages, leaves the rest to the screen
}

void CustonTextView::keyReleaseEvent(QKeyEvent* event)
{
    // The platform's own key-up handling does not run.
    event->accept();
    if (focusDelegate_)
        focusDelegate_->getKeyUp(platform::toKeyPress(*event));
}

void CustonTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int at = positionAt(event->position().toPoint());
    // Shift extends the selection from the old anchor; a plain press puts both ends at the click.
    setSelection(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
}

void CustonTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Beyond the top or the bottom the view scrolls as far as the pointer went.
    const int y = event->position().toPoint().y();
    QScrollBar* bar = verticalScrollBar();
    // Dragging 20 above the viewport scrolls up by 20; below it, the view scrolls by the distance
    // past the bottom.
    if (y < 0)
        bar->setValue(bar->value() + y);
    else if (y > viewport()->height())
        bar->setValue(bar->value() + y - viewport()->height());
    setSelection(anchor_, positionAt(event->position().toPoint()));
}

void CustonTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QApplication::clipboard();
    // Where the system has a selection clipboard, a finished left-button selection is put there.
    if (event->button() == Qt::LeftButton && clipboard->supportsSelection() && selectionStart() < selectionEnd())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void CustonTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word around the click, looked for in the text near it.
    const int at = positionAt(event->position().toPoint());
    // The window reaches kWordReach characters each way, clipped to the text. A click at 100
    // searches 36 to 164, with positions relative to from.
    const int from = std::max(0, at - kWordReach);
    const int to = std::min(int(text_.size()), at + kWordReach);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, QStringView(text_).sliced(from, to - from));
    words.setPosition(at - from);
    // At a boundary the word starts at the click. The boundary calls return -1 when none is found,
    // and then nothing is selected.
    const qsizetype start = words.isAtBoundary() ? at - from : words.toPreviousBoundary();
    words.setPosition(at - from);
    const qsizetype end = words.toNextBoundary();
    if (start >= 0 && end >= 0)
        setSelection(from + int(start), from + int(end));
}

void CustonTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copying = menu.addAction(QStringLiteral("复制"), this, &CustonTextView::copy);
    copying->setEnabled(selectionStart() < selectionEnd());
    menu.addAction(QStringLiteral("全选"), this, &CustonTextView::selectAll);
    menu.exec(event->globalPos());
}

void CustonTextView::setSelection(int anchor, int position)
{
    const int end = int(text_.size());
    anchor = std::clamp(anchor, 0, end);
    position = std::clamp(position, 0, end);
    if (anchor == anchor_ && position == position_)
        return;
    // The old range is recoloured QuoteYellow before the new one turns Blue, so once-selected text
    // stays yellow until setPlainText clears spans_.
    colour(selectionStart(), selectionEnd(), platform::colours::QuoteYellow);
    anchor_ = anchor;
    position_ = position;
    colour(selectionStart(), selectionEnd(), platform::colours::Blue);
    viewport()->update();
}

QString CustonTextView::selectedText() const
{
    QString selected = text_.mid(selectionStart(), selectionEnd() - selectionStart());
    // "\r\n" is replaced first; otherwise it would become two newlines.
    selected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    selected.replace(u'\r', u'\n');
    selected.replace(QChar::ParagraphSeparator, u'\n');
    return selected;
}

void CustonTextView::copy() const
{
    if (selectionStart() < selectionEnd())
        QApplication::clipboard()->setText(selectedText());
}

void CustonTextView::colour(int start, int end, const QColor& colour)
{
    if (start >= end)
        return;
    // Span parts outside [start, end) are kept, so spans never overlap. Yellow [2, 10) coloured
    // blue over 4 to 6 becomes yellow [2, 4), blue [4, 6) and yellow [6, 10).
    QList<Span> kept;
    for (const Span& span : std::as_const(spans_)) {
        if (span.start < start)
            kept.append({span.start, std::min(span.end, start), span.colour});
        if (span.end > end)
            kept.append({std::max(span.start, end), span.end, span.colour});
    }
    kept.append({start, end, colour});
    // The pieces are sorted by start, since cut pieces and the new span are appended out of order.
    std::sort(kept.begin(), kept.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    spans_ = kept;
}
