#include "Classes/widgets/WrappedTextLayout.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {

bool endsParagraph(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

} // namespace

WrappedTextLayout::WrappedTextLayout(const QString& text, const QFont& font, qreal width)
    : text_(text), font_(font), width_(width)
{
}

WrappedTextLayout::~WrappedTextLayout() = default;

void WrappedTextLayout::startParagraph()
{
    paragraphEnd_ = next_;
    while (paragraphEnd_ < text_.size() && !endsParagraph(text_.at(paragraphEnd_)))
        ++paragraphEnd_;
    // As a text document sets it: by the paragraph's first strong character.
    direction_ = QStringView(text_).sliced(next_, paragraphEnd_ - next_).isRightToLeft() ? Qt::RightToLeft
                                                                                          : Qt::LeftToRight;
    inParagraph_ = true;
}

void WrappedTextLayout::layOutStep()
{
    // Short paragraphs are a piece each; a step takes as many as fit.
    for (int taken = 0; !complete_ && taken < kPieceLength;)
        taken += layOutPiece();
}

int WrappedTextLayout::layOutPiece()
{
    if (!inParagraph_)
        startParagraph();
    int end = std::min(paragraphEnd_, next_ + kPieceLength);
    if (end < paragraphEnd_ && text_.at(end - 1).isHighSurrogate())
        --end;
    const bool cut = end < paragraphEnd_;

    auto layout = std::make_unique<QTextLayout>(text_.mid(next_, end - next_), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction_);
    // A layout does not mirror its alignment for right-to-left text itself.
    option.setAlignment(direction_ == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout->setTextOption(option);
    // Without it every paint would shape the piece again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width_);
        // Line to line as a text document sets them.
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();

    int lines = layout->lineCount();
    int following = end;  // where the next piece starts
    if (cut && lines > 1) {
        // The last line ends where the text was cut, not where it would wrap.
        const QTextLine last = layout->lineAt(--lines);
        height = last.y();
        following = next_ + last.textStart();
    }
    const int start = next_;
    pieces_.push_back({next_, lines, laidHeight_, height, std::move(layout)});
    laidHeight_ += height;
    if (cut) {
        next_ = following;
        return end - start;
    }
    inParagraph_ = false;
    if (paragraphEnd_ == text_.size()) {
        next_ = paragraphEnd_;
        complete_ = true;
    } else {
        const bool crlf = text_.at(paragraphEnd_) == u'\r' && paragraphEnd_ + 1 < text_.size() &&
                          text_.at(paragraphEnd_ + 1) == u'\n';
        next_ = paragraphEnd_ + (crlf ? 2 : 1);
    }
    return next_ - start;
}

qreal WrappedTextLayout::estimatedHeight() const
{
    if (complete_ || next_ == 0)
        return laidHeight_;
    return laidHeight_ + laidHeight_ / next_ * (text_.size() - next_);
}

std::size_t WrappedTextLayout::pieceAt(qreal y) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), y,
                                        [](qreal at, const Piece& piece) { return at < piece.top; });
    return after == pieces_.begin() ? 0 : std::size_t(after - pieces_.begin()) - 1;
}

int WrappedTextLayout::positionAt(const QPointF& point) const
{
    if (pieces_.empty())
        return 0;
    const Piece& piece = pieces_.at(pieceAt(point.y()));
    const qreal y = point.y() - piece.top;
    int i = 0;
    while (i + 1 < piece.lines && piece.layout->lineAt(i + 1).y() <= y)
        ++i;
    return piece.start + piece.layout->lineAt(i).xToCursor(point.x());
}

std::pair<int, int> WrappedTextLayout::rangeOfLines(qreal top, qreal bottom) const
{
    int start = -1;
    int end = 0;
    for (auto piece = pieces_.begin() + std::ptrdiff_t(pieceAt(top)); piece != pieces_.end() && piece->top < bottom;
         ++piece) {
        for (int i = 0; i < piece->lines; ++i) {
            const QTextLine line = piece->layout->lineAt(i);
            const qreal lineTop = piece->top + line.y();
            if (lineTop >= bottom || lineTop + line.height() <= top)
                continue;
            if (start < 0)
                start = piece->start + line.textStart();
            end = piece->start + line.textStart() + line.textLength();
        }
    }
    return {std::max(start, 0), end};
}

void WrappedTextLayout::draw(QPainter& painter, const QPointF& origin, const QRectF& clip,
                             const QList<QTextLayout::FormatRange>& formats) const
{
    for (auto piece = pieces_.begin() + std::ptrdiff_t(pieceAt(clip.top()));
         piece != pieces_.end() && piece->top < clip.bottom(); ++piece) {
        const int length = int(piece->layout->text().size());
        QList<QTextLayout::FormatRange> local;
        for (const QTextLayout::FormatRange& format : formats) {
            const int start = std::max(format.start, piece->start);
            const int end = std::min(format.start + format.length, piece->start + length);
            if (start < end)
                local.append({start - piece->start, end - start, format.format});
        }
        // The dropped last line of a cut piece lies below its kept lines.
        const QRectF kept = QRectF(clip.left(), piece->top, clip.width(), piece->height).intersected(clip);
        if (kept.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(kept.translated(origin), Qt::IntersectClip);
        piece->layout->draw(&painter, origin + QPointF(0, piece->top), local, kept.translated(origin));
        painter.restore();
    }
}
