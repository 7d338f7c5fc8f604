/*
 * Checks fitted text against its source by reading the figures out of both strings with one
 * regular expression and comparing them pairwise. Each figure becomes a sign, all its digits as
 * one integer, a decimal count and a unit. roundedTo rescales the source figure to the last place
 * of the shown one, so figures in different units and precisions compare as integers.
 * expectShownAsItself adds the fitting rules: the width, bounds on font size, and for text ending
 * in an ellipsis a prefix check against the last form from shortenedFigures.
 */
#include "tests/support/ShownFigures.h"

#include "platform/ui/ShortenedFigures.h"

#include <QFontMetricsF>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

namespace testkit {

namespace {

const QChar kEllipsis(0x2026);

// A figure as it reads: sign, digits with the place of the point, and unit.
struct ReadFigure {
    QString sign;
    int64_t digits = 0;
    int decimals = 0;
    QString unit;
};

// The percent sign and the absence of a unit both have power 0.
int powerOf(const QString& unit) { return unit == u"万" ? 4 : unit == u"百万" ? 6 : unit == u"亿" ? 8 : 0; }

// Numbers that stand apart from letters, digits and points, with the unit after them.
QList<ReadFigure> figuresIn(const QString& text)
{
    // The lookarounds reject digits inside longer tokens: "v2" yields nothing, and "-3.50%" yields
    // sign "-", digits 350, decimals 2, unit "%".
    static const QRegularExpression figure(
        QStringLiteral("(?<![A-Za-z0-9._])([+-]?)(\\d+)(?:\\.(\\d+))?(百万|万|亿|%)?(?![\\p{L}\\p{N}.])"));
    QList<ReadFigure> figures;
    for (const QRegularExpressionMatch& m : figure.globalMatch(text)) {
        ReadFigure read;
        read.sign = m.captured(1);
        read.decimals = int(m.captured(3).size());
        // Integer and fraction digits are joined, so "3.50" gives 350.
        for (const QChar c : m.captured(2) + m.captured(3))
            read.digits = read.digits * 10 + (c.unicode() - u'0');
        read.unit = m.captured(4);
        figures.append(read);
    }
    return figures;
}

// The whole figure's value, rounded half away from zero to the digits the shown one has.
int64_t roundedTo(const ReadFigure& whole, const ReadFigure& shown)
{
    // whole is digits * 10^(power - decimals); shown counts units of 10^(its power - its decimals).
    const int exponent = powerOf(whole.unit) - whole.decimals - powerOf(shown.unit) + shown.decimals;
    int64_t value = whole.digits;
    // Example: whole "1.5万" shown as "15000" gives exponent 4-1-0+0 = 3, so 15 becomes 15000.
    for (int e = 0; e < exponent; ++e)
        value *= 10;
    if (exponent >= 0)
        return value;
    // Example: whole "123456" shown as "12.3万" gives exponent -3, so (123456+500)/1000 = 123. The
    // sign is kept apart, so adding half the divisor to the magnitude rounds half away from zero.
    int64_t divisor = 1;
    for (int e = 0; e < -exponent; ++e)
        divisor *= 10;
    return (value + divisor / 2) / divisor;
}

} // namespace

void expectFiguresReadAsRounded(const QString& shown, const QString& whole)
{
    const QList<ReadFigure> expected = figuresIn(whole);
    const QList<ReadFigure> read = figuresIn(shown);
    // ASSERT returns on a count mismatch, so the indexing below stays in range.
    ASSERT_EQ(read.size(), expected.size()) << shown.toStdString() << " for " << whole.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << shown.toStdString() << " for " << whole.toStdString());
        EXPECT_EQ(read[i].sign, expected[i].sign);
        // The shown unit may be the same as the whole's or larger, and a percent figure matches
        // only a percent figure.
        EXPECT_GE(powerOf(read[i].unit), powerOf(expected[i].unit));
        EXPECT_EQ(read[i].unit == u"%", expected[i].unit == u"%");
        EXPECT_EQ(read[i].digits, roundedTo(expected[i], read[i]));
    }
}

void expectShownAsItself(const platform::FittedText& shown, const QString& text, qreal width, int pixelSize)
{
    SCOPED_TRACE(testing::Message() << text.toStdString() << " is shown as " << shown.text.toStdString());
    const int size = shown.font.pixelSize();
    // The lower bound is the least fitted size, or the requested size when that is smaller.
    const int least = std::min(pixelSize, platform::kLeastFittedPixelSize);
    EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(shown.text), width) << "drawn beyond its field";
    EXPECT_LE(size, pixelSize);
    // Without a trailing ellipsis, the text must be either unchanged or the source with its
    // figures rounded.
    if (!shown.text.endsWith(kEllipsis)) {
        EXPECT_GE(size, least);
        if (shown.text != text)
            expectFiguresReadAsRounded(shown.text, text);
        return;
    }
    const QStringList forms = platform::shortenedFigures(text);
    // When no shortened forms come back, the text itself is the form checked.
    const QString shortest = forms.isEmpty() ? text : forms.last();
    // chopped(1) drops the ellipsis, and what remains must begin the form checked.
    EXPECT_TRUE(shortest.startsWith(shown.text.chopped(1)));
    EXPECT_EQ(size, least);
}

} // namespace testkit
