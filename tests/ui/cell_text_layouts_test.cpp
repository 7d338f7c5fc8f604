// The tables' kept text layouts: the same pixels as QPainter::drawText for
// the fonts, alignments, places and texts the screens use, a text laid out
// once however often it is drawn, and the store let go when it is full.
#include "Classes/views/CellTextLayouts.h"
#include "platform/ui/Fonts.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QStringList kTexts = {QStringLiteral("10.25"),      QStringLiteral("-1.23%"),      QStringLiteral("600000"),
                            QStringLiteral("浦发银行"),   QStringLiteral("股票07"),      QStringLiteral("12345678"),
                            QStringLiteral("--"),         QStringLiteral(" 12 "),        QStringLiteral("W"),
                            QStringLiteral("成交量(手)"), QStringLiteral("3.1415926535")};

// A cell drawn into a black image, clipped to its rectangle as the tables clip it.
QImage cell(const QRectF& rect, const std::function<void(QPainter&)>& draw)
{
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRect(rect);
    painter.setPen(QColor(255, 50, 50));
    draw(painter);
    return image;
}

TEST(CellTextLayouts, DrawsTheGlyphsOfDrawTextWhereDrawTextDrawsThem)
{
    platform::setUpFonts();
    QFont pixels = platform::arial(15);
    pixels.setPixelSize(15);
    const QFont fonts[] = {pixels, platform::arial(12), platform::arial(13), platform::arial(16)};
    const Qt::Alignment alignments[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                        Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom};
    // Whole and fractional places; cells wider and narrower than their texts.
    const QRectF rects[] = {{0, 0, 90, 27}, {3.5, 7.25, 66, 20}, {41, 1, 40, 27}, {10, 30, 75.5, 21.5}};
    CellTextLayouts layouts;
    for (const QFont& font : fonts)
        for (Qt::Alignment alignment : alignments)
            for (const QRectF& rect : rects)
                for (const QString& text : kTexts) {
                    const QImage expected = cell(rect, [&](QPainter& p) {
                        p.setFont(font);
                        p.drawText(rect, int(alignment) | Qt::TextSingleLine, text);
                    });
                    const QImage drawn = cell(rect, [&](QPainter& p) { layouts.draw(p, rect, alignment, text, font); });
                    ASSERT_EQ(drawn, expected) << text.toStdString() << " in " << font.key().toStdString() << " at "
                                               << rect.x() << "," << rect.y() << " aligned " << int(alignment);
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
