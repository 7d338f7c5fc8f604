#pragma once

#include <QHeaderView>
#include <QImage>

class QStandardItemModel;

// The header of the dark tables: each section drawn over "titleBg.png" (its
// last pixel row as the lower edge line, the rest stretched over the body)
// with the title centred in white at 0.7 alpha, half a point left and lower.
// The table that sorts marks one section with "sortUp.png" (direction 1, the
// servers' largest-first order, drawn as a mark pointing down) or
// "sortDown.png" (direction 2, ascending, pointing up) at its right end.
class iTableColumnHeaderCell : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;
    static inline const QColor kTitleColour{255, 255, 255, 178};

    explicit iTableColumnHeaderCell(QWidget* parent = nullptr);

    // For a view that paints its own rows: a section at the end with the
    // column's title and width, kept in the header's own model.
    void appendColumn(const QString& title, int width);

    // Direction 0 takes the mark away; a section of -1 marks none.
    void setSortMark(int logicalIndex, int direction);
    int sortMarkSection() const { return markSection_; }
    int sortMarkDirection() const { return markDirection_; }

    // A section's background alone, without title or mark.
    static void drawBackground(QPainter* painter, const QRect& rect);

    // A bundle image by name ("titleBg"), loaded once per file and shared;
    // a null image when the resource is missing.
    static QImage image(const QString& name);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QStandardItemModel* titles_ = nullptr;  // only for appendColumn
    int markSection_ = -1;
    int markDirection_ = 0;
};
