#include "platform/ui/Fonts.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The family that actually draws each run of the text.
QStringList drawingFamilies(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.append(run.rawFont().familyName());
    return families;
}

TEST(Fonts, ArialIsDrawnWithLiberationSansAndChineseWithWenQuanYi)
{
    platform::setUpFonts();
    EXPECT_EQ(QFontInfo(platform::arial(15)).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"), 15)).family(), QStringLiteral("Liberation Sans"));

    const QStringList families = drawingFamilies(platform::arial(15), QStringLiteral("600000 浦发银行"));
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans"))) << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("WenQuanYi Micro Hei"))) << families.join(", ").toStdString();
}

TEST(Fonts, ALayoutsSizeIsThatManyPixelsRounded)
{
    platform::setUpFonts();
    for (const auto& [size, pixels] : {std::pair{13.0, 13}, {12.6, 13}, {15.4, 15}}) {
        const QFont font = platform::arial(size);
        EXPECT_EQ(font.pixelSize(), pixels) << size;
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << size;
    }
}

} // namespace
