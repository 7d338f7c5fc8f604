// The tables' kept text layouts: the same pixels as QPainter::drawText of the
// text, or of what a fitted field shows of one wider than its cell, cut at
// the cell's edge, for the fonts, alignments, places and texts the screens
// use, whether or not the painter has a clip of its own; a text laid out once
// however often it is drawn, and the store let go when it is full.
#include "Classes/views/CellTextLayouts.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QStringList kTexts = {QStringLiteral("10.25"),      QStringLiteral("-1.23%"),      QStringLiteral("600000"),
                            QStringLiteral("浦发银行"),   QStringLiteral("股票07"),      QStringLiteral("12345678"),
                            QStringLiteral("--"),         QStringLiteral(" 12 "),        QStringLiteral("W"),
                            QStringLiteral("成交量(手)"), QStringLiteral("3.1415926535"), QStringLiteral("1234567890"),
                            QStringLiteral("-2147483648")};

// A cell drawn into a black image, with the painter clipped to the clip when one is given.
QImage cell(const std::optional<QRectF>& clip, const std::function<void(QPainter&)>& draw)
{
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (clip)
        painter.setClipRect(*clip);
    painter.setPen(QColor(255, 50, 50));
    draw(painter);
    return image;
}

TEST(CellTextLayouts, DrawsTheGlyphsOfDrawTextWhereDrawTextDrawsThemFittedToTheCell)
{
    platform::setUpFonts();
    QFont pixels = platform::arial(15);
    pixels.setPixelSize(15);
    const QFont fonts[] = {pixels, platform::arial(12), platform::arial(13), platform::arial(16)};
    const Qt::Alignment alignments[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                        Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom};
    // Whole and fractional places; cells wider and narrower than their texts.
    const QRectF rects[] = {{0, 0, 90, 27}, {3.5, 7.25, 66, 20}, {41, 1, 40, 27}, {10, 30, 75.5, 21.5}};
    // The painter's own clip: none, the cell, and one cutting into the cell.
    const auto painterClips = [](const QRectF& rect) {
        return std::array<std::optional<QRectF>, 3>{std::nullopt, rect, rect.adjusted(6, 3, -6, 0)};
    };
    CellTextLayouts layouts;
    for (const QFont& font : fonts)
        for (Qt::Alignment alignment : alignments)
            for (const QRectF& rect : rects)
                for (const std::optional<QRectF>& painterClip : painterClips(rect))
                    for (const QString& text : kTexts) {
                        const platform::FittedText shown =
                            QFontMetricsF(font).horizontalAdvance(text) > rect.width()
                                ? platform::fitText(text, font, rect.width())
                                : platform::FittedText{text, font};
                        const QImage expected = cell(painterClip.value_or(rect), [&](QPainter& p) {
                            p.setFont(shown.font);
                            p.drawText(rect, int(alignment) | Qt::TextSingleLine, shown.text);
                        });
                        const QImage drawn =
                            cell(painterClip, [&](QPainter& p) { layouts.draw(p, rect, alignment, text, font); });
                        ASSERT_EQ(drawn, expected)
                            << text.toStdString() << " in " << font.key().toStdString() << " at " << rect.x() << ","
                            << rect.y() << " aligned " << int(alignment) << " clipped " << painterClip.has_value();
                    }
}

// A figure wider than its cell, at every width down to where it is rounded,
// draws what drawText draws of what a fitted field shows, whether first laid
// out for a cell it fits or one it does not, and when its cell narrows and
// widens again; so do texts whose glyphs are kerned or in two faces.
TEST(CellTextLayouts, ATextWiderThanItsCellDrawsWhatAFittedFieldShowsAtEveryWidth)
{
    platform::setUpFonts();
    QFont hinted = platform::arial(13);
    hinted.setHintingPreference(QFont::PreferFullHinting);
    const QFont fonts[] = {platform::arial(14), hinted};
    const QStringList texts = {QStringLiteral("1234567890"),    QStringLiteral("-2147483648"),
                               QStringLiteral("123456789"),     QStringLiteral("AVAV 12345"),
                               QStringLiteral("成交量1234567"), QStringLiteral("-26.99(-1.44%)")};
    QList<qreal> widths;
    for (qreal width = 100; width >= 30; width -= 0.75)
        widths.append(width);
    for (qreal width = 30.5; width <= 100; width += 3.5)
        widths.append(width);
    CellTextLayouts layouts;
    for (const QFont& font : fonts)
        for (const QString& text : texts)
            for (const qreal width : widths) {
                const QRectF rect(3.5, 7.25, width, 23);
                const platform::FittedText shown = QFontMetricsF(font).horizontalAdvance(text) > width
                    ? platform::fitText(text, font, width)
                    : platform::FittedText{text, font};
                const QImage expected = cell(rect, [&](QPainter& p) {
                    p.setFont(shown.font);
                    p.drawText(rect, int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine, shown.text);
                });
                const QImage drawn = cell(std::nullopt, [&](QPainter& p) {
                    layouts.draw(p, rect, Qt::AlignRight | Qt::AlignVCenter, text, font);
                });
                ASSERT_EQ(drawn, expected)
                    << text.toStdString() << " in " << font.key().toStdString() << " at " << width << " shown as "
                    << shown.text.toStdString() << " at " << shown.font.pixelSize();
            }
}

TEST(CellTextLayouts, KeepsOneLayoutPerTextAndFontAndLetsAllGoWhenFull)
{
    platform::setUpFonts();
    const QFont font = platform::arial(15);
    QImage image(100, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    CellTextLayouts layouts;
    for (int paint = 0; paint < 3; ++paint)
        for (const QString& text : kTexts)
            layouts.draw(painter, QRectF(0, 0, 100, 30), Qt::AlignCenter, text, font);
    EXPECT_EQ(layouts.size(), kTexts.size());
    layouts.draw(painter, QRectF(0, 0, 100, 30), Qt::AlignCenter, kTexts.first(), platform::arial(16));
    EXPECT_EQ(layouts.size(), kTexts.size() + 1);

    for (size_t k = 0; layouts.size() < qsizetype(CellTextLayouts::kLimit); ++k)
        layouts.draw(painter, QRectF(0, 0, 100, 30), Qt::AlignCenter, QString::number(k), font);
    layouts.draw(painter, QRectF(0, 0, 100, 30), Qt::AlignCenter, QStringLiteral("one more"), font);
    EXPECT_EQ(layouts.size(), 1);
}

} // namespace
