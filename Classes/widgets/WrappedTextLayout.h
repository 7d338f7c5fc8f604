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
// "\r\n", "\r" or U+2029, as in a text document.
//
// Paragraphs are laid out in pieces. Whole paragraphs of one direction share
// a piece, as many as fit in kPieceLength, their ends breaking its lines. A
// longer paragraph is laid out from the start of a line up to kPieceLength
// characters on, never inside a grapheme cluster (a cluster longer than that
// is taken whole); every line but the last is kept, and the next piece starts
// where that last line starts. A line's breaks depend only on the text from
// its start on, so the lines are those of one layout of the whole paragraph,
// whose shaping and wrapping cost grows faster than its length. The one
// exception is a line that would hold kPieceLength units or more, because
// nothing in it can break or take room (a run of spaces or of word joiners):
// it ends where its piece ends, and the rest of it begins the next line.
//
// Only the layouts of the pieces laid out, drawn or hit last are kept with
// their glyphs, at most kKeptLayouts of them and kKeptLines lines (a line
// holds some 100 bytes however short); the others keep their place and size
// and are laid out again when they are drawn or hit, the same lines as
// before. So a text of any shape holds a few MiB at most.
//
// Positions count in UTF-16 units of the whole text; coordinates start at the
// top of the first line.
class WrappedTextLayout {
public:
    static constexpr int kPieceLength = 2000;
    static constexpr std::size_t kKeptLayouts = 32;
    static constexpr int kKeptLines = 8000;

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

    // Lets go of every layout kept; each piece is laid out again when it is
    // drawn or hit.
    void dropLayouts()
    {
        kept_.clear();
        keptLines_ = 0;
    }
    // Pieces laid out so far, and those whose layouts are kept.
    std::size_t pieceCount() const { return pieces_.size(); }
    std::size_t keptLayoutCount() const { return kept_.size(); }

    // The position nearest to the point in the laid-out line under it,
    // between the line's start and its end before a paragraph's break; a
    // point above or below the lines counts in the first or the last line.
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
        int start = 0;   // in the whole text
        int length = 0;  // of its layout's text
        int lines = 0;   // the layout's lines that are kept
        qreal top = 0;
        qreal height = 0;  // of the kept lines
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    // The index of the piece whose lines reach down to y, or of the nearest one.
    std::size_t pieceAt(qreal y) const;
    void startParagraph();
    // Past the paragraph's end and its break.
    void endParagraph();
    // Where a piece of a long paragraph that would end at end may end: the
    // last grapheme boundary up to it, or the first after it.
    int clusterBoundaryNear(int end) const;
    // Returns the characters it took: its text, and the paragraph's end when
    // it reached it. Whole paragraphs take at most room together, but the
    // first; a piece of a long paragraph takes kPieceLength.
    int layOutPiece(int room);
    // The piece's text laid out at the width, all its lines set.
    std::unique_ptr<QTextLayout> layOut(const Piece& piece) const;
    // The piece's layout, kept or laid out again; it is kept as the newest.
    const QTextLayout& layoutOf(std::size_t index) const;
    void keep(std::size_t index, std::unique_ptr<QTextLayout> layout) const;
    // [start, end) of a line in the whole text, without a paragraph's break.
    std::pair<int, int> lineRange(const Piece& piece, const QTextLine& line) const;

    QString text_;
    QFont font_;
    qreal width_ = 0;
    std::vector<Piece> pieces_;
    // The layouts kept, the one used last at the end.
    mutable std::vector<std::pair<std::size_t, std::unique_ptr<QTextLayout>>> kept_;
    mutable int keptLines_ = 0;
    int next_ = 0;            // where the next piece starts: the start of a line
    int paragraphEnd_ = 0;  // of the paragraph next_ lies in
    bool inParagraph_ = false;  // next_ lies inside a paragraph already begun
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    qreal laidHeight_ = 0;
    bool complete_ = false;
};
