#pragma once

#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

// The verification-code picture of the trade login form: four random digits
// drawn stroke by stroke with small random offsets (and, with bcoloryzm, in
// random colours), so that they are read by eye. A click makes a new code.
// The code is checked here and never sent. It draws in bottom-left
// coordinates, as its stroke table is written.
class CustomCellBackground : public QWidget {
    Q_OBJECT
public:
    // A number in [0, bound): the picture's non-secret randomness.
    using RandomSource = std::function<int(int bound)>;

    explicit CustomCellBackground(QWidget* parent = nullptr);

    bool bshowyzm() const { return bshowyzm_; }
    void setBshowyzm(bool value) { bshowyzm_ = value; }
    bool bcoloryzm() const { return bcoloryzm_; }
    void setBcoloryzm(bool value) { bcoloryzm_ = value; }
    // The current code; nothing until the first one is made.
    const std::optional<QString>& yzmstr() const { return m_yzmstr; }
    // By default a generator of the picture's own, seeded once by the system.
    void setRandomSource(RandomSource source) { random_ = std::move(source); }

    // Makes a new code and redraws; does nothing while a code is being made.
    void GenYzm();
    // True only while the picture is in use, once a code exists, for a text
    // (not a null one) equal to the code.
    bool IsValidYzm(const QString& text) const;
    // dx in [0, xRange) and dy in [0, yRange), both negated when dx < dy;
    // nothing changes when a range is 0.
    void GetYzmOffset(int& dx, int& dy, int xRange, int yRange);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawRect(QPainter& painter, const QRectF& r);
    void DrawYzm(QPainter& painter, const QRectF& r);
    void DrawNumber(QPainter& painter, const QRectF& digitRect, int number);
    void drawMhdot(QPainter& /*painter*/, const QRectF& /*r*/) {}
    int draw(int bound);

    bool bcoloryzm_ = false;
    bool bshowyzm_ = false;
    std::optional<QString> m_yzmstr;
    bool generating_ = false;
    QRandomGenerator generator_{QRandomGenerator::securelySeeded()};
    RandomSource random_;
};

// Drawing functions of the picture, in bottom-left coordinates.
// The rectangle moved by half a point and one point smaller, so that a
// one-point stroke covers whole pixels.
QRectF PixelAlignedRect(const QRectF& rect);
QColor NewCGColorFromColor(const QColor& colour);
// a at the bottom edge, b at the top edge.
void FillVerticalGradient(QPainter& painter, const QRectF& rect, const QColor& a, const QColor& b);
// A one-point line through the centres of the pixels at (x1, y1) and (x2, y2).
void StrokeLineAtPixels(QPainter& painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& colour);
// A premultiplied RGBA image, or a null one (with a line on standard error).
QImage NewBitmapContext(int width, int height);
// A 36 x 36 badge showing value (0 to 1) in per cent.
QImage NewPercentBadgeImage(float value, bool flag);
