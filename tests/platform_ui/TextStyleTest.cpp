/*
 * Checks getAttributes after setUpFonts: a family name becomes a font at the requested pixel size,
 * Arial resolves to Liberation Sans, codes 0, 1 and 2 give left, right and horizontal-centre
 * alignment, each call's colour comes back as given, and an unknown family gives no font. The last
 * test compares fitted with fitText, on the style's own font or, when it has none, on the fallback
 * passed in.
 */
#include "platform/ui/Fonts.h"
#include "platform/ui/TextStyle.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

TEST(TextStyle, ArialIsLiberationSansEveryFontIsAtTheMacSizeAndUnknownNamesGiveNoFont)
{
    platform::setUpFonts();
    const platform::TextStyle arial = platform::getAttributes(QStringLiteral("Arial"), 20, Qt::white, 0);
    ASSERT_TRUE(arial.font.has_value());
    // QFontInfo reports the family the font actually matched, which is where the
    // Arial-to-Liberation-Sans substitution shows.
    EXPECT_EQ(QFontInfo(*arial.font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(arial.font->pixelSize(), 20);
    EXPECT_EQ(arial.colour, QColor(Qt::white));

    const platform::TextStyle known = platform::getAttributes(QStringLiteral("Liberation Sans"), 12, Qt::red, 0);
    ASSERT_TRUE(known.font.has_value());
    EXPECT_EQ(known.font->family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(known.font->pixelSize(), 12);

    EXPECT_FALSE(platform::getAttributes(QStringLiteral("NoSuchFont"), 20, Qt::white, 0).font.has_value());
}

TEST(TextStyle, AlignmentsAndColourPerCall)
{
    struct Case {
        int32_t code;
        Qt::Alignment alignment;
    };
    for (const Case& c : {Case{0, Qt::AlignLeft}, Case{1, Qt::AlignRight}, Case{2, Qt::AlignHCenter}}) {
        const platform::TextStyle style = platform::getAttributes(QStringLiteral("Arial"), 15, Qt::green, c.code);
        EXPECT_EQ(style.alignment, c.alignment) << c.code;
    }
    // A cached font with another colour keeps the colour of this call.
    EXPECT_EQ(platform::getAttributes(QStringLiteral("Arial"), 15, Qt::blue, 1).colour, QColor(Qt::blue));
}

TEST(TextStyle, ATextTooWideIsFittedInTheStylesFontOrElseTheFallback)
{
    platform::setUpFonts();
    const platform::TextStyle style = platform::getAttributes(QStringLiteral("Arial"), 15, Qt::white, 0);
    // Forty W glyphs at 15 pixels are far wider than 50 pixels, so the comparison covers text that
    // does not fit as it is.
    const QString text(40, QLatin1Char('W'));
    EXPECT_EQ(style.fitted(text, 50), platform::fitText(text, *style.font, 50));
    const QFont fallback = platform::arial(12);
    // The unknown family's style has no font, so fitted can only use the fallback given as its
    // third argument.
    EXPECT_EQ(platform::getAttributes(QStringLiteral("NoSuchFont"), 15, Qt::white, 0).fitted(text, 50, fallback),
              platform::fitText(text, fallback, 50));
}

} // namespace
