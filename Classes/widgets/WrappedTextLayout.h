#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <utility>
#include <vector>

class QPainter;

// A plain text wrapped at a width, laid out a step at a time so that no step
// shapes much more than kPieceLength characters. Paragraphs end at "\n",
// "\r\n", "\r" or U+2029, as in a text document. A paragraph longer than a
// piece is laid out from the start of a line up to kPieceLength characters
// on; every line but the last is kept, and the next piece starts where that
// last line starts. A line's breaks depend only on the text from its start
// on, so the lines are those of one layout of the whole paragraph, whose
// shaping and wrapping cost grows faster than its length. Positions count in
// UTF-16 units of the whole text; coordinates start at the top of the first
// line.
class WrappedTextLayout {
public:
    static constexpr int kPieceLength = 2000;

    WrappedTextLayout(const QString& text, const QFont& font, qreal width);
    ~WrappedTextLayout();
    WrappedTextLayout(const WrappedTextLayout&) = delete;
    WrappedTextLayout& operator=(const WrappedTextLayout&) = delete;

    qreal width() const { return width_; }
    bool isComplete() const { return complete_; }
    // Lays out pieces until they took kPieceLength characters or more, or
    // the text is complete.
    void layOutStep();
    // The text before the next piece.
    int laidLength() const { return next_; }
    qreal laidHeight() const { return laidHeight_; }
    // The laid-out height, and the rest of the text at the laid-out lines'
    // height per character; exact once complete.
    qreal estimatedHeight() const;

    // The position nearest to the point among the laid-out lines; a point
    // above them or below them counts in the first or the last line.
    int positionAt(const QPointF& point) const;
    // [start, end) of the laid-out lines that reach into top..bottom.
    std::pair<int, int> rangeOfLines(qreal top, qreal bottom) const;
    // The laid-out lines that reach into the clip (layout coordinates), drawn
    // with their top-left at origin; formats cover positions of the whole
    // text and apply in order over the painter's pen.
    void draw(QPainter& painter, const QPointF& origin, const QRectF& clip,
              const QList<QTextLayout::FormatRange>& formats) const;

private:
    struct Piece {
        int start = 0;  // in the whole text
        int lines = 0;  // the layout's lines that are kept
        qreal top = 0;
        qreal height = 0;  // of the kept lines
        std::unique_ptr<QTextLayout> layout;
    };
    // The index of the piece whose lines reach down to y, or of the nearest one.
    std::size_t pieceAt(qreal y) const;
    void startParagraph();
    // Returns the characters it took: its text, and the paragraph's end when it reached it.
    int layOutPiece();

    QString text_;
    QFont font_;
    qreal width_ = 0;
    std::vector<Piece> pieces_;
    int next_ = 0;            // where the next piece starts: the start of a line
    int paragraphEnd_ = 0;  // of the paragraph next_ lies in
    bool inParagraph_ = false;  // next_ lies inside a paragraph already begun
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    qreal laidHeight_ = 0;
    bool complete_ = false;
};
