// A text in a field of fixed width: whole at its size, whole at a smaller
// one down to the least, or cut at its end with "…" at the least size; never
// cut on the left or inside its digits without the "…".
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using platform::FittedText;
using platform::fitText;
using platform::kLeastFittedPixelSize;

const QString kEllipsis(QChar(0x2026));

qreal widthOf(const FittedText& shown) { return QFontMetricsF(shown.font).horizontalAdvance(shown.text); }

enum class Shown { WholeAtItsSize, WholeSmaller, Cut };

TEST(FittedText, AFieldShowsItsTextWholeSmallerOrCutAtItsEnd)
{
    platform::setUpFonts();
    const struct Case {
        const char* text;
        qreal width;
        int size;
        Shown expected;
    } cases[] = {
        {"0.00", 47, 13, Shown::WholeAtItsSize},
        {"1745.00", 47, 13, Shown::WholeAtItsSize},
        {"-1234.567", 47, 13, Shown::WholeSmaller},
        {"9999.99万", 47, 13, Shown::WholeSmaller},
        {"-9999.99万", 47, 13, Shown::WholeSmaller},
        {"250百万", 47, 13, Shown::WholeSmaller},
        {"-234084320.00", 47, 13, Shown::Cut},
        {"X10000", 40, 10, Shown::WholeAtItsSize},
        {"浦发银行(日线)", 120, 15, Shown::WholeAtItsSize},
        {"123456789012345万", 58, 12, Shown::Cut},
        // A font below the least size is cut at its own size, never enlarged.
        {"-234084320.00", 30, 8, Shown::Cut},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        const QFont font = platform::arial(c.size);
        const FittedText shown = fitText(text, font, c.width);
        const int size = shown.font.pixelSize();
        EXPECT_LE(widthOf(shown), c.width) << "drawn beyond its field";
        EXPECT_EQ(shown.font.family(), font.family());
        switch (c.expected) {
        case Shown::WholeAtItsSize:
            EXPECT_EQ(shown, (FittedText{text, font}));
            break;
        case Shown::WholeSmaller: {
            EXPECT_EQ(shown.text, text);
            EXPECT_LT(size, c.size);
            EXPECT_GE(size, kLeastFittedPixelSize);
            // The largest size that fits.
            QFont larger = shown.font;
            larger.setPixelSize(size + 1);
            EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(text), c.width);
            break;
        }
        case Shown::Cut:
            ASSERT_TRUE(shown.text.endsWith(kEllipsis)) << shown.text.toStdString();
            EXPECT_TRUE(text.startsWith(shown.text.chopped(1))) << shown.text.toStdString();
            EXPECT_GT(shown.text.size(), 1) << "the field shows some of the value";
            EXPECT_EQ(size, std::min(c.size, kLeastFittedPixelSize));
            break;
        }
    }
}

// The label draws what it shows at its left edge for a left-aligned text
// and at its right edge for a right-aligned one, and keeps its whole text.
TEST(FittedText, ALabelDrawsItsFittedTextAndKeepsItsWholeText)
{
    platform::setUpFonts();
    const QString text = QStringLiteral("-234084320.00");
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
        platform::FittedLabel label;
        label.setFont(platform::arial(13));
        label.setAlignment(alignment | Qt::AlignVCenter);
        label.setGeometry(0, 0, 47, 20);
        label.setText(text);
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        palette.setColor(QPalette::Window, Qt::black);
        label.setPalette(palette);
        EXPECT_EQ(label.text(), text);
        const FittedText shown = label.shown();
        EXPECT_EQ(shown, fitText(text, label.font(), 47));

        QImage picture(47, 20, QImage::Format_RGB32);
        picture.fill(Qt::black);
        label.render(&picture);
        QImage expected(47, 20, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setFont(shown.font);
        painter.setPen(Qt::red);
        painter.drawText(QRectF(0, 0, 47, 20), int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown.text);
        painter.end();
        EXPECT_TRUE(picture == expected) << (alignment == Qt::AlignLeft ? "left" : "right");
    }
}

// What a label shows follows its text, its width and its font.
TEST(FittedText, ALabelFitsItsTextAgainWhenTextWidthOrFontChange)
{
    platform::setUpFonts();
    const QString text = QStringLiteral("-234084320.00");
    platform::FittedLabel label;
    label.setFont(platform::arial(13));
    label.setGeometry(0, 0, 47, 20);
    label.setText(text);
    EXPECT_NE(label.shown().text, text);
    label.setGeometry(0, 0, 200, 20);
    EXPECT_EQ(label.shown(), (FittedText{text, platform::arial(13)}));
    label.setFont(platform::arial(11));
    EXPECT_EQ(label.shown().font.pixelSize(), 11);
    label.setText(QStringLiteral("0.00"));
    EXPECT_EQ(label.shown().text, QStringLiteral("0.00"));
}

} // namespace
