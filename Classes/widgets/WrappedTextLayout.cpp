#include "Classes/widgets/WrappedTextLayout.h"

#include <QPainter>
#include <QTextBoundaryFinder>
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

void WrappedTextLayout::endParagraph()
{
    inParagraph_ = false;
    if (paragraphEnd_ == text_.size()) {
        next_ = paragraphEnd_;
        complete_ = true;
        return;
    }
    const bool crlf =
        text_.at(paragraphEnd_) == u'\r' && paragraphEnd_ + 1 < text_.size() && text_.at(paragraphEnd_ + 1) == u'\n';
    next_ = paragraphEnd_ + (crlf ? 2 : 1);
}

void WrappedTextLayout::layOutStep()
{
    // Short paragraphs share a piece; a step takes pieces until they took a piece's length.
    for (int taken = 0; !complete_ && taken < kPieceLength;)
        taken += layOutPiece(kPieceLength - taken);
}

int WrappedTextLayout::clusterBoundaryNear(int end) const
{
    // From next_, the start of a line and so of a cluster; whether end is a
    // boundary depends on the text up to the character at end.
    const QStringView paragraph = QStringView(text_).sliced(next_, paragraphEnd_ - next_);
    const qsizetype at = end - next_;
    // The whole code point at end: a supplementary one (a variation selector,
    // a skin tone, a flag's second half, a joined emoji) is two units, and
    // its first alone would read as a cluster of its own.
    qsizetype through = at + 1;
    if (paragraph[at].isHighSurrogate() && through < paragraph.size() && paragraph[through].isLowSurrogate())
        ++through;
    QTextBoundaryFinder before(QTextBoundaryFinder::Grapheme, paragraph.first(through));
    before.setPosition(at);
    const qsizetype boundary = before.isAtBoundary() ? at : before.toPreviousBoundary();
    if (boundary > 0)
        return next_ + int(boundary);
    QTextBoundaryFinder after(QTextBoundaryFinder::Grapheme, paragraph);
    after.setPosition(at);
    return next_ + int(after.toNextBoundary());
}

int WrappedTextLayout::layOutPiece(int room)
{
    if (!inParagraph_)
        startParagraph();
    Piece piece;
    piece.start = next_;
    piece.top = laidHeight_;
    piece.direction = direction_;
    const bool longParagraph = paragraphEnd_ - next_ > kPieceLength;
    bool cut = false;
    if (longParagraph) {
        const int end = clusterBoundaryNear(next_ + kPieceLength);
        cut = end < paragraphEnd_;
        piece.length = end - next_;
    } else {
        // Whole paragraphs of the piece's direction, as many as fit in the
        // room the step has left, the first in any case; an empty one has no
        // direction and joins any.
        int end = paragraphEnd_;
        for (endParagraph(); !complete_; endParagraph()) {
            startParagraph();
            const bool sameDirection = direction_ == piece.direction || paragraphEnd_ == next_;
            if (!sameDirection || paragraphEnd_ - piece.start > room)
                break;
            end = paragraphEnd_;
        }
        piece.length = end - piece.start;
    }

    std::unique_ptr<QTextLayout> layout = layOut(piece);
    piece.lines = layout->lineCount();
    const QTextLine last = layout->lineAt(piece.lines - 1);
    piece.height = last.y() + last.height();
    if (cut) {
        if (piece.lines > 1) {
            // The last line ends where the text was cut, not where it would wrap.
            --piece.lines;
            piece.height = last.y();
            next_ = piece.start + last.textStart();
        } else {
            next_ = piece.start + piece.length;
        }
    } else if (longParagraph) {
        endParagraph();
    }
    laidHeight_ += piece.height;
    pieces_.push_back(piece);
    keep(pieces_.size() - 1, std::move(layout));
    // A cut piece took its whole text, though its last line is laid out again.
    return cut ? piece.length : next_ - piece.start;
}

std::unique_ptr<QTextLayout> WrappedTextLayout::layOut(const Piece& piece) const
{
    QString text = text_.mid(piece.start, piece.length);
    // The ends of the paragraphs inside break its lines. The LF of a CR LF
    // is left as it is: it takes no room at the start of the next line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool afterCr = i > 0 && text_.at(piece.start + i - 1) == u'\r';
        if (c == u'\r' || c == QChar::ParagraphSeparator || (c == u'\n' && !afterCr))
            text[i] = QChar::LineSeparator;
    }
    auto layout = std::make_unique<QTextLayout>(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(piece.direction);
    // A layout does not mirror its alignment for right-to-left text itself.
    option.setAlignment(piece.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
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
    return layout;
}

const QTextLayout& WrappedTextLayout::layoutOf(std::size_t index) const
{
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [index](const auto& entry) { return entry.first == index; });
    if (found == kept_.end()) {
        keep(index, layOut(pieces_.at(index)));
    } else if (found != kept_.end() - 1) {
        std::rotate(found, found + 1, kept_.end());
    }
    return *kept_.back().second;
}

void WrappedTextLayout::keep(std::size_t index, std::unique_ptr<QTextLayout> layout) const
{
    keptLines_ += layout->lineCount();
    kept_.emplace_back(index, std::move(layout));
    // The newest stays, whatever its lines.
    while (kept_.size() > 1 && (kept_.size() > kKeptLayouts || keptLines_ > kKeptLines)) {
        keptLines_ -= kept_.front().second->lineCount();
        kept_.erase(kept_.begin());
    }
}

std::pair<int, int> WrappedTextLayout::lineRange(const Piece& piece, const QTextLine& line) const
{
    int start = piece.start + line.textStart();
    int end = start + line.textLength();
    // A line of whole paragraphs holds its paragraph's break at its end, and
    // the line after a CR LF the LF at its start.
    if (start < end && text_.at(start) == u'\n' && start > 0 && text_.at(start - 1) == u'\r')
        ++start;
    if (start < end && endsParagraph(text_.at(end - 1)))
        --end;
    return {start, end};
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
    const std::size_t index = pieceAt(point.y());
    const Piece& piece = pieces_.at(index);
    const QTextLayout& layout = layoutOf(index);
    const qreal y = point.y() - piece.top;
    int i = 0;
    while (i + 1 < piece.lines && layout.lineAt(i + 1).y() <= y)
        ++i;
    const QTextLine line = layout.lineAt(i);
    // Within the line hit, without its paragraph's break: beside a short
    // right-to-left line of a shared piece the layout gives the position past
    // the break, which is the next paragraph's; and never between the CR and
    // the LF that end a paragraph.
    const auto [start, end] = lineRange(piece, line);
    return std::clamp(piece.start + line.xToCursor(point.x()), start, end);
}

std::pair<int, int> WrappedTextLayout::rangeOfLines(qreal top, qreal bottom) const
{
    int start = -1;
    int end = 0;
    for (std::size_t index = pieceAt(top); index < pieces_.size() && pieces_[index].top < bottom; ++index) {
        const Piece& piece = pieces_[index];
        const QTextLayout& layout = layoutOf(index);
        for (int i = 0; i < piece.lines; ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal lineTop = piece.top + line.y();
            if (lineTop >= bottom || lineTop + line.height() <= top)
                continue;
            const auto [lineStart, lineEnd] = lineRange(piece, line);
            if (start < 0)
                start = lineStart;
            end = lineEnd;
        }
    }
    return {std::max(start, 0), end};
}

void WrappedTextLayout::draw(QPainter& painter, const QPointF& origin, const QRectF& clip,
                             const QList<QTextLayout::FormatRange>& formats) const
{
    for (std::size_t index = pieceAt(clip.top()); index < pieces_.size() && pieces_[index].top < clip.bottom();
         ++index) {
        const Piece& piece = pieces_[index];
        // The dropped last line of a cut piece lies below its kept lines.
        const QRectF kept = QRectF(clip.left(), piece.top, clip.width(), piece.height).intersected(clip);
        if (kept.isEmpty())
            continue;
        QList<QTextLayout::FormatRange> local;
        for (const QTextLayout::FormatRange& format : formats) {
            const int start = std::max(format.start, piece.start);
            const int end = std::min(format.start + format.length, piece.start + piece.length);
            if (start < end)
                local.append({start - piece.start, end - start, format.format});
        }
        painter.save();
        painter.setClipRect(kept.translated(origin), Qt::IntersectClip);
        layoutOf(index).draw(&painter, origin + QPointF(0, piece.top), local, kept.translated(origin));
        painter.restore();
    }
}
