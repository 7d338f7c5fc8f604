/*
 * Draws a verification picture and checks typed text against its code. A click, or the first
 * paint, makes four random digits. Each paint flips to bottom-left coordinates, fills the
 * gradient, border and top line, then strokes every digit from the table with a fresh random
 * offset, so the digits shift on each repaint. All randomness goes through draw(), which a set
 * RandomSource takes over. A separate percentage badge image shares the bitmap helper.
 */
#include "Classes/shell/CustomCellBackground.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// How a point of the stroke table follows the digit's offsets.
enum class Follows { X, XAndY, XAgainstY };

struct StrokePoint {
    int x;  // from the digit's x
    int y;  // from the digit rectangle's lower edge
    Follows follows;
};

// The table's three kinds of point: f x only, d x and +y, u x and -y.
constexpr StrokePoint f(int x, int y) { return {x, y, Follows::X}; }
constexpr StrokePoint d(int x, int y) { return {x, y, Follows::XAndY}; }
constexpr StrokePoint u(int x, int y) { return {x, y, Follows::XAgainstY}; }

using Stroke = std::vector<StrokePoint>;  // a move to the first point, lines to the others

// The strokes of each digit, for a picture 26 points high: printed shapes,
// 9 points wide and 19 high, whose lower part (up to y 13) follows the
// vertical offset, so that the distortion stretches a digit without changing
// what it reads as. The 1 carries a flag and a foot, the 7 a bar and a
// diagonal, and the loops of 0, 6, 8 and 9 are closed and large.
const std::array<std::vector<Stroke>, 10>& digitStrokes()
{
    // Indexed by digit value; 1, 3, 4 and 8 have two strokes, the rest one. The d points move with
    // dy and the u points against it: with dy 2, the foot of 7, u(-1, 4), lands at y 2, while d(4,
    // 6) of 0 lands at y 8.
    static const std::array<std::vector<Stroke>, 10> strokes = {{
        {{f(-2, 22), f(2, 22), f(4, 20), d(4, 6), d(2, 4), d(-2, 4), d(-4, 6), f(-4, 20), f(-2, 22)}},
        {{f(-3, 19), f(0, 22), d(0, 4)}, {d(-3, 4), d(3, 4)}},
        {{f(-4, 20), f(-2, 22), f(2, 22), f(4, 20), f(4, 16), d(-4, 6), d(-4, 4), d(4, 4)}},
        {{f(-4, 20), f(-2, 22), f(2, 22), f(4, 20), f(4, 15), d(2, 13), d(-1, 13)},
         {d(2, 13), d(4, 11), d(4, 6), d(2, 4), d(-2, 4), d(-4, 6)}},
        {{f(-2, 22), u(-4, 10), u(4, 10)}, {f(2, 18), u(2, 4)}},
        {{f(4, 22), f(-4, 22), f(-4, 14), f(2, 14), u(4, 12), u(4, 6), u(2, 4), u(-2, 4), u(-4, 6)}},
        {{f(3, 22), f(-1, 22), f(-4, 19), d(-4, 6), d(-2, 4), d(2, 4), d(4, 6), d(4, 11), d(2, 13), d(-4, 13)}},
        {{f(-4, 22), f(4, 22), f(4, 20), u(-1, 4)}},
        {{f(-2, 22), f(2, 22), f(3, 21), f(3, 15), d(1, 13), d(-1, 13), f(-3, 15), f(-3, 21), f(-2, 22)},
         {d(1, 13), d(4, 10), d(4, 6), d(2, 4), d(-2, 4), d(-4, 6), d(-4, 10), d(-1, 13)}},
        {{d(-3, 4), d(1, 4), d(4, 7), f(4, 20), f(2, 22), f(-2, 22), f(-4, 20), f(-4, 15), d(-2, 13), d(4, 13)}},
    }};
    return strokes;
}

// Every kind takes dx, so u(4, 10) with dx 1 and dy 2 at x 25 lands at (30, bottom + 8).
QPointF place(const StrokePoint& point, qreal x, qreal bottom, int dx, int dy)
{
    const int px = point.x + dx;
    const int py = point.y + (point.follows == Follows::XAndY ? dy : point.follows == Follows::XAgainstY ? -dy : 0);
    return {x + px, bottom + py};
}

// The colours a digit may take when the picture is coloured.
const std::array<QColor, 6> kDigitColours = {
    QColor::fromRgbF(1, 0, 0),    QColor(238, 0, 0),          QColor(0, 0, 0),
    QColor::fromRgbF(0, 0.6f, 1), QColor::fromRgbF(1, 128 / 255.0f, 0), QColor::fromRgbF(0, 128 / 255.0f, 0),
};

// Digits sit at x 25, 40, 55 and 70; stroke x from -4 to 4 plus dx from -1 to 1 keeps their centre
// lines within x 20 to 75.
constexpr qreal kFirstDigitX = 25;
constexpr qreal kDigitStep = 15;

} // namespace

CustomCellBackground::CustomCellBackground(QWidget* parent) : QWidget(parent) {}

void CustomCellBackground::GenYzm()
{
    // A nested call returns at once and leaves the code being made alone.
    if (generating_)
        return;
    generating_ = true;
    QString code;
    // Draws of 3, 0, 7 and 7 give "3077".
    for (int i = 0; i < 4; ++i)
        code += QChar(u'0' + draw(10));
    m_yzmstr = code;
    update();
    generating_ = false;
}

bool CustomCellBackground::IsValidYzm(const QString& text) const
{
    // Equality is exact, with no trimming, so "3077 " fails against "3077".
    return bshowyzm_ && m_yzmstr && !text.isNull() && text == *m_yzmstr;
}

void CustomCellBackground::GetYzmOffset(int& dx, int& dy, int xRange, int yRange)
{
    // A zero range returns before any draw, keeping the caller's dx and dy.
    if (xRange == 0 || yRange == 0)
        return;
    dx = draw(xRange);
    dy = draw(yRange);
    // With ranges 2 and 3, draws of 0 and 2 give (0, -2), while draws of 1 and 0 stay (1, 0).
    if (dx < dy) {
        dx = -dx;
        dy = -dy;
    }
}

void CustomCellBackground::mouseReleaseEvent(QMouseEvent* /*event*/) { GenYzm(); }

void CustomCellBackground::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The flip puts y 0 on the lower edge with y growing upward, as the stroke table needs;
    // without it the digits come out mirrored top to bottom.
    painter.translate(0, height());
    painter.scale(1, -1);
    drawRect(painter, QRectF(0, 0, width(), height()));
}

void CustomCellBackground::drawRect(QPainter& painter, const QRectF& r)
{
    const QColor white = NewCGColorFromColor(Qt::white);
    const QColor lightCyan = NewCGColorFromColor(QColor(128, 230, 230));
    const QColor grey = NewCGColorFromColor(QColor(208, 208, 208));
    FillVerticalGradient(painter, r, white, lightCyan);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(white, 1));
    painter.setBrush(Qt::NoBrush);
    // At height 26 this border covers pixel rows 0 to 24, with edges at 0.5 and 24.5, so the grey
    // line at y 25 takes the top row.
    painter.drawRect(PixelAlignedRect(QRectF(r.x(), r.y(), r.width(), r.height() - 1)));
    StrokeLineAtPixels(painter, r.x(), r.bottom() - 1, r.right() - 1, r.bottom() - 1, grey);
    DrawYzm(painter, r);
}

void CustomCellBackground::DrawYzm(QPainter& painter, const QRectF& r)
{
    if (!m_yzmstr)
        GenYzm();
    // y is set to mid-height and DrawNumber takes half the height back off, so r.y 0 and height 26
    // give y 13 and a bottom of 0.
    QRectF digit(kFirstDigitX, r.y() + r.height() * 0.5, 10, r.height());
    for (const QChar c : std::as_const(*m_yzmstr)) {
        DrawNumber(painter, digit, c.digitValue());
        digit.moveLeft(digit.x() + kDigitStep);
    }
    drawMhdot(painter, r);
}

void CustomCellBackground::DrawNumber(QPainter& painter, const QRectF& digitRect, int number)
{
    // With colouring on, each call draws the colour first, even for a number the check then skips,
    // and the offset's dx and dy after it.
    const QColor colour = bcoloryzm_ ? kDigitColours[size_t(draw(int(kDigitColours.size())))] : QColor(Qt::black);
    if (number < 0 || number > 9)
        return;
    int dx = 0;
    int dy = 0;
    GetYzmOffset(dx, dy, 2, 3);
    const qreal bottom = int(digitRect.y() - digitRect.height() / 2);
    QPainterPath path;
    for (const Stroke& stroke : digitStrokes()[size_t(number)]) {
        path.moveTo(place(stroke.front(), digitRect.x(), bottom, dx, dy));
        for (size_t i = 1; i < stroke.size(); ++i)
            path.lineTo(place(stroke[i], digitRect.x(), bottom, dx, dy));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.strokePath(path, QPen(colour, 1, Qt::SolidLine, Qt::SquareCap));
    painter.restore();
}

// A set source takes every draw; the securely seeded generator serves only while no source is set.
int CustomCellBackground::draw(int bound) { return random_ ? random_(bound) : int(generator_.bounded(bound)); }

QRectF PixelAlignedRect(const QRectF& rect) { return rect.adjusted(0.5, 0.5, -0.5, -0.5); }

QColor NewCGColorFromColor(const QColor& colour) { return colour.toRgb(); }

// The clip keeps the fill inside rect, and restore lifts the clip again for later drawing.
void FillVerticalGradient(QPainter& painter, const QRectF& rect, const QColor& a, const QColor& b)
{
    painter.save();
    painter.setClipRect(rect);
    QLinearGradient gradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(rect, gradient);
    painter.restore();
}

void StrokeLineAtPixels(QPainter& painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& colour)
{
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    painter.restore();
}

QImage NewBitmapContext(int width, int height)
{
    // A non-positive size gives a null image without trying; a null image for a positive size
    // means allocation failed.
    if (width <= 0 || height <= 0) {
        std::fputs("Context not created!\n", stderr);
        return {};
    }
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        std::fputs("Memory not allocated!\n", stderr);
    return image;
}

QImage NewPercentBadgeImage(float value, bool flag)
{
    constexpr int kSide = 36;
    QImage image = NewBitmapContext(kSide, kSide);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    // level only tints the disc; the text uses value unclamped, so 1.2 prints "120%".
    const float level = std::clamp(value, 0.0f, 1.0f);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platform::colours::LightGrey);
    painter.drawEllipse(QRectF(0, 0, kSide, kSide));
    // flag puts level in the red channel, otherwise in green; blue and alpha stay at 0.5. The disc
    // is inset 4, so it is 28 across.
    painter.setBrush(flag ? QColor::fromRgbF(level, 0, 0.5f, 0.5f) : QColor::fromRgbF(0, level, 0.5f, 0.5f));
    painter.drawEllipse(QRectF(4, 4, kSide - 8, kSide - 8));
    QFont font(QStringLiteral("Liberation Serif"));
    // The smaller size is for exactly 1.0, whose "100%" has three digits; 0.5 prints "50%" and
    // 0.05 prints " 5%", padded to width two.
    platform::setMacSize(font, value == 1.0f ? 11 : 14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The baseline 15 points above the bottom edge.
    painter.drawText(QPointF(5, kSide - 15), QString::asprintf("%2.0f%%", double(value) * 100));
    return image;
}
