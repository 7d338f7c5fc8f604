// A text in a field of fixed width: whole at its size, whole at a smaller
// one down to the least; a text of figures still too wide shows them rounded
// (the same figures to fewer digits), anything else is cut at its end with
// "…": a number is never cut on the left or inside its digits.
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OneLineLayout.h"
#include "tests/support/ShownFigures.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::FittedText;
using platform::fitText;
using platform::kLeastFittedPixelSize;

const QString kEllipsis(QChar(0x2026));

qreal widthOf(const FittedText& shown) { return QFontMetricsF(shown.font).horizontalAdvance(shown.text); }

QFont atPixels(const QFont& font, int pixels)
{
    QFont sized = font;
    sized.setPixelSize(pixels);
    return sized;
}

qreal widthAt(const QString& text, const QFont& font, int pixels)
{
    return QFontMetricsF(atPixels(font, pixels)).horizontalAdvance(text);
}

int pixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// The largest size below the font's own, down to the least, at which the
// text fits, measuring each from the top.
std::optional<int> largestSmallerThatFits(const QString& text, const QFont& font, qreal width)
{
    const int size = pixelSizeOf(font);
    for (int pixels = size - 1; pixels >= std::min(size, kLeastFittedPixelSize); --pixels)
        if (widthAt(text, font, pixels) <= width)
            return pixels;
    return std::nullopt;
}

QFont hinted(QFont font, QFont::HintingPreference hinting)
{
    font.setHintingPreference(hinting);
    return font;
}

QFont inPoints(qreal points)
{
    QFont font = platform::arial(13);
    font.setPointSizeF(points);
    return font;
}

// The fonts of the fields, hinted as the desktop hints them, to whole pixels
// (neighbouring sizes can then be equally wide) or not at all, and one sized
// in points, whose own pixel size need not be whole.
std::vector<QFont> fittedFonts()
{
    return {platform::arial(14), hinted(platform::arial(13), QFont::PreferFullHinting),
            hinted(platform::arial(16), QFont::PreferNoHinting), inPoints(10.5)};
}

// The largest size that fits: one pixel more would not.
void expectLargestThatFits(const FittedText& shown, qreal width)
{
    QFont larger = shown.font;
    larger.setPixelSize(shown.font.pixelSize() + 1);
    EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(shown.text), width) << shown.text.toStdString();
}

TEST(FittedText, AFieldShowsItsTextWholeAtItsSizeOrTheLargestSmallerOneThatFits)
{
    platform::setUpFonts();
    const struct Case {
        const char* text;
        qreal width;
        int size;
        bool smaller;
    } cases[] = {
        {"0.00", 47, 13, false},
        {"1745.00", 47, 13, false},
        {"-1234.567", 47, 13, true},
        {"9999.99万", 47, 13, true},
        {"-9999.99万", 47, 13, true},
        {"-9999.00万", 47, 13, true},
        {"250百万", 47, 13, true},
        {"X10000", 40, 10, false},
        {"浦发银行(日线)", 120, 15, false},
        {"1234567890", 75, 14, true},  // a book volume of ten digits
        {"123456789", 60, 13, true},   // a tick volume of nine
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        const QFont font = platform::arial(c.size);
        const FittedText shown = fitText(text, font, c.width);
        EXPECT_EQ(shown.text, text);
        EXPECT_LE(widthOf(shown), c.width) << "drawn beyond its field";
        EXPECT_EQ(shown.font.family(), font.family());
        if (!c.smaller) {
            EXPECT_EQ(shown.font, font);
            continue;
        }
        EXPECT_LT(shown.font.pixelSize(), c.size);
        EXPECT_GE(shown.font.pixelSize(), kLeastFittedPixelSize);
        expectLargestThatFits(shown, c.width);
    }
}

// The size a text is shown whole at is the largest that fits, as measuring
// every size from the font's own down finds it: in a field exactly as wide as
// the text at a size, that size, and a 64th of a pixel narrower, one below.
TEST(FittedText, AWholeTextTakesTheLargestSizeThatFitsAtTheEdgeOfEverySize)
{
    platform::setUpFonts();
    const char* texts[] = {"1234567890", "-2147483648", "9999.99万", "浦发银行(日线)", "AV", "3.1415926535", "WWW"};
    int smaller = 0;
    for (const QFont& font : fittedFonts())
        for (const char* utf8 : texts) {
            const QString text = QString::fromUtf8(utf8);
            const int size = pixelSizeOf(font);
            const qreal own = QFontMetricsF(font).horizontalAdvance(text);
            for (int pixels = std::min(size, kLeastFittedPixelSize); pixels < size; ++pixels)
                for (const qreal width : {widthAt(text, font, pixels), widthAt(text, font, pixels) - 1.0 / 64}) {
                    if (width >= own)
                        continue;
                    SCOPED_TRACE(testing::Message() << utf8 << " at " << font.key().toStdString() << " in " << width);
                    const FittedText shown = fitText(text, font, width);
                    if (const std::optional<int> largest = largestSmallerThatFits(text, font, width)) {
                        EXPECT_EQ(shown, (FittedText{text, atPixels(font, *largest)}));
                        ++smaller;
                    } else {
                        EXPECT_NE(shown.text, text);
                    }
                }
        }
    EXPECT_GT(smaller, 100);
}

// A figure of thousands of decimals in a narrow field shows its most precise
// rounded form that fits, at the largest size it fits at, as a short figure
// does: 1234.77…78 with one decimal fewer each time, then 1235.
TEST(FittedText, AFigureOfThousandsOfDecimalsShowsItsMostPreciseFormThatFits)
{
    platform::setUpFonts();
    const QFont font = platform::arial(13);
    const QFont least = atPixels(font, kLeastFittedPixelSize);
    const qreal width = 60;
    const auto rounded = [](int decimals) {
        return decimals == 0 ? QStringLiteral("1235")
                             : QStringLiteral("1234.") + QString(decimals - 1, u'7') + QStringLiteral("8");
    };
    // Forms of more decimals than this are far too wide even at the least size.
    const int most = 40;
    ASSERT_GT(QFontMetricsF(least).horizontalAdvance(rounded(most)), width);
    int decimals = most;
    while (decimals > 0 && QFontMetricsF(least).horizontalAdvance(rounded(decimals)) > width)
        --decimals;
    const QString expected = rounded(decimals);
    for (const int length : {10000, 20000}) {
        SCOPED_TRACE(length);
        const FittedText shown = fitText(QStringLiteral("1234.") + QString(length, u'7'), font, width);
        EXPECT_EQ(shown.text, expected);
        EXPECT_EQ(shown.font,
                  QFontMetricsF(font).horizontalAdvance(expected) <= width
                      ? font
                      : atPixels(font, largestSmallerThatFits(expected, font, width).value()));
    }
}

// A text laid out on one line from its top left, as the tables lay it out.
struct Line {
    platform::OneLineLayout laid;
    QList<QGlyphRun> runs;
};

Line laidOut(const QString& text, const QFont& font)
{
    Line line{platform::layOutOneLine(text, font), {}};
    line.runs = line.laid.layout->glyphRuns();
    return line;
}

// Glyphs laid out once are fitted to the size fitText gives, where a layout
// of the text at that size places them; glyphs not placed by their advances
// alone, kerned or in two faces, are left to fitText.
TEST(GlyphFitter, FitsLaidOutGlyphsWhereALayoutAtTheFittedSizePlacesThemOrLeavesThemToFitText)
{
    platform::setUpFonts();
    const struct Case {
        const char* text;
        bool fromGlyphs;
    } cases[] = {
        {"1234567890", true},     {"-2147483648", true}, {"3.1415926535", true},
        {"-26.99(-1.44%)", true}, {" 12 345 ", true},    {"AVAV 12345", false}, // kerned
        {"成交量12345", false},   {"9999.99万", false},                         // two faces
    };
    for (const QFont& font : fittedFonts()) {
        platform::GlyphFitter fitter(font);
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            const Line line = laidOut(text, font);
            int fitted = 0;
            for (qreal width = 20; width < line.laid.advance; width += 0.5) {
                SCOPED_TRACE(testing::Message() << c.text << " at " << font.key().toStdString() << " in " << width);
                const FittedText shown = fitText(text, font, width);
                const std::optional<platform::FittedGlyphs> glyphs = fitter.fit(line.runs.front(), line.laid.advance, width);
                ASSERT_EQ(glyphs.has_value(), c.fromGlyphs && shown.text == text && shown.font != font);
                if (!glyphs)
                    continue;
                ++fitted;
                const Line there = laidOut(text, shown.font);
                ASSERT_EQ(there.runs.size(), 1);
                EXPECT_TRUE(glyphs->glyphs.rawFont() == there.runs.front().rawFont());
                EXPECT_EQ(glyphs->glyphs.glyphIndexes(), there.runs.front().glyphIndexes());
                EXPECT_EQ(glyphs->glyphs.positions(), there.runs.front().positions());
                EXPECT_EQ(glyphs->advance, there.laid.advance);
                EXPECT_EQ(glyphs->height, there.laid.height);
            }
            EXPECT_EQ(fitted > 0, c.fromGlyphs) << c.text << " at " << font.key().toStdString();
        }
    }
}

// What a field shows of a figure too wide for it even at the least size: the
// same figures, each read back with its unit equal to the whole figure
// rounded to the digits shown, with its sign; inside the field, at the least
// size or more, and never a "…". Figures of the charts' axes, captions and
// detail boxes, of the quote panel and the status bar, in fields from the
// narrowest to the widest of those they stand in and in their fonts.
TEST(FittedText, AFigureTooWideEvenAtTheLeastSizeIsRoundedNeverCut)
{
    platform::setUpFonts();
    const struct {
        const char* text;
        qreal narrowest; // of the fields it stands in
    } figures[] = {
        {"-4212.930万", 40}, {"100000000.00", 40}, {"-2147483648.000", 40}, {"992183.000", 40},
        {"1745.00", 40}, {"250百万", 40}, {"-9999.00万", 40}, {"-1234.567万", 40}, {"2147483648.000", 40},
        {"100000.000", 40}, {"-234084320.00", 40}, {"10000.000万", 40}, {"-10000.000万", 40},
        {"-26.99(-1.44%)", 40}, {"12345678.9", 40}, {"0.125", 40}, {"-0.004", 40},
        {"3234.56   12.34   0.38%", 90},
    };
    const qreal widths[] = {170, 90, 58, 47, 40};
    const int sizes[] = {10, 12, 13, 15};
    int rounded = 0;
    for (const auto& [figure, narrowest] : figures)
        for (const qreal width : widths)
            for (const int size : sizes) {
                if (width < narrowest)
                    continue;
                const QString text = QString::fromUtf8(figure);
                SCOPED_TRACE(testing::Message() << figure << " in " << width << " at " << size);
                const FittedText shown = fitText(text, platform::arial(size), width);
                EXPECT_FALSE(shown.text.contains(kEllipsis)) << shown.text.toStdString();
                EXPECT_LE(widthOf(shown), width) << shown.text.toStdString();
                EXPECT_GE(shown.font.pixelSize(), kLeastFittedPixelSize);
                EXPECT_LE(shown.font.pixelSize(), size);
                if (shown.text == text)
                    continue;
                ++rounded;
                // Rounded only where the whole text does not fit at the least size.
                QFont least = platform::arial(size);
                least.setPixelSize(kLeastFittedPixelSize);
                EXPECT_GT(QFontMetricsF(least).horizontalAdvance(text), width);
                if (shown.font.pixelSize() < size)
                    expectLargestThatFits(shown, width);
                testkit::expectFiguresReadAsRounded(shown.text, text);
            }
    EXPECT_GT(rounded, 0);

    // The examples in a 47-pixel axis field at font 13.
    const struct Example {
        const char* text;
        QStringList shown;  // any of them
    } examples[] = {
        {"-4212.930万", {"-4212.93万", "-4213万"}},
        {"100000000.00", {"100000000", "1.00亿"}},
        {"-2147483648.000", {"-214748万", "-21.47亿"}},
        {"992183.000", {"992183.00", "992183"}},
        {"1745.00", {"1745.00"}},
        {"250百万", {"250百万"}},
        {"-9999.00万", {"-9999.00万"}},
    };
    for (const Example& e : examples)
        EXPECT_TRUE(e.shown.contains(fitText(QString::fromUtf8(e.text), platform::arial(13), 47).text)) << e.text;
}

// A name or title too wide even at the least size is cut at its end with
// "…", at that size; so is a figure too large for any unit to bring into
// its field. A font already below the least size keeps its own.
TEST(FittedText, ATextOfNoFigureTooWideIsCutAtItsEnd)
{
    platform::setUpFonts();
    const struct Case {
        const char* text;
        qreal width;
        int size;
        const char* shortest; // the form that is cut
    } cases[] = {
        {"浦发银行(日线)", 40, 15, "浦发银行(日线)"},
        {"中国石油天然气股份有限公司", 80, 12, "中国石油天然气股份有限公司"},
        {"X10000000000", 30, 10, "X10000000000"},
        {"123456789012345万", 58, 12, "12345678901亿"},
        {"浦发银行(日线)", 20, 8, "浦发银行(日线)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        const FittedText shown = fitText(QString::fromUtf8(c.text), platform::arial(c.size), c.width);
        ASSERT_TRUE(shown.text.endsWith(kEllipsis)) << shown.text.toStdString();
        EXPECT_TRUE(QString::fromUtf8(c.shortest).startsWith(shown.text.chopped(1))) << shown.text.toStdString();
        EXPECT_GT(shown.text.size(), 1) << "the field shows some of the text";
        EXPECT_LE(widthOf(shown), c.width);
        EXPECT_EQ(shown.font.pixelSize(), std::min(c.size, kLeastFittedPixelSize));
    }
    // Below the least size, figures are rounded at the font's own size.
    const FittedText small = fitText(QStringLiteral("-234084320.00"), platform::arial(8), 30);
    EXPECT_FALSE(small.text.contains(kEllipsis)) << small.text.toStdString();
    EXPECT_EQ(small.font.pixelSize(), 8);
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
