// The verification-code picture: its codes, its local check and its drawing.
#include "Classes/shell/CustomCellBackground.h"

#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A source that answers from a script (then 0) and keeps every bound it was asked for.
struct Script {
    std::deque<int> answers;
    QList<int> bounds;
};

CustomCellBackground::RandomSource scripted(const std::shared_ptr<Script>& script)
{
    return [script](int bound) {
        script->bounds << bound;
        if (script->answers.empty())
            return 0;
        const int answer = script->answers.front();
        script->answers.pop_front();
        return answer;
    };
}

CustomCellBackground::RandomSource seeded(quint32 seed)
{
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](int bound) { return int(generator->bounded(bound)); };
}

TEST(VerificationCode, TheCheckIsExactAndOnlyWhileThePictureIsInUse)
{
    CustomCellBackground picture;
    auto script = std::make_shared<Script>();
    script->answers = {0, 4, 2, 7};
    picture.setRandomSource(scripted(script));

    picture.setBshowyzm(true);
    EXPECT_FALSE(picture.IsValidYzm(QStringLiteral("0427"))) << "no code yet";
    picture.GenYzm();
    ASSERT_EQ(picture.yzmstr(), QStringLiteral("0427"));
    EXPECT_EQ(script->bounds, (QList<int>{10, 10, 10, 10}));

    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("0427"), true}, {QStringLiteral(" 0427"), false}, {QStringLiteral("0427 "), false},
        {QStringLiteral("427"), false}, {QStringLiteral("0428"), false},  {QString(), false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(picture.IsValidYzm(text), valid) << text.toStdString();

    picture.setBshowyzm(false);
    EXPECT_FALSE(picture.IsValidYzm(QStringLiteral("0427")));
}

TEST(VerificationCode, CodesAreFourDigitsWithEveryDigitInEveryPlace)
{
    CustomCellBackground picture;
    picture.setRandomSource(seeded(20250303));
    std::array<QSet<QChar>, 4> seen;
    bool leadingZero = false;
    for (int i = 0; i < 1000; ++i) {
        picture.GenYzm();
        const QString code = *picture.yzmstr();
        ASSERT_EQ(code.size(), 4) << code.toStdString();
        for (int place = 0; place < 4; ++place) {
            ASSERT_TRUE(code[place] >= u'0' && code[place] <= u'9') << code.toStdString();
            seen[size_t(place)].insert(code[place]);
        }
        leadingZero = leadingZero || code.startsWith(u'0');
    }
    EXPECT_TRUE(leadingZero);
    for (const QSet<QChar>& digits : seen)
        EXPECT_EQ(digits.size(), 10);
}

TEST(VerificationCode, OffsetsTakeOnlyTheSixPairsOfTheirRanges)
{
    CustomCellBackground picture;
    picture.setRandomSource(seeded(7));
    const QSet<std::pair<int, int>> allowed = {{0, 0}, {1, 0}, {1, 1}, {0, -1}, {0, -2}, {-1, -2}};
    QSet<std::pair<int, int>> seen;
    for (int i = 0; i < 10000; ++i) {
        int dx = 99;
        int dy = 99;
        picture.GetYzmOffset(dx, dy, 2, 3);
        ASSERT_TRUE(allowed.contains({dx, dy})) << dx << "," << dy;
        seen.insert({dx, dy});
    }
    EXPECT_EQ(seen, allowed);

    int dx = 5;
    int dy = 6;
    picture.GetYzmOffset(dx, dy, 0, 3);
    picture.GetYzmOffset(dx, dy, 2, 0);
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(5, 6));
}

TEST(VerificationCode, AClickAnywhereOnThePictureMakesANewCode)
{
    CustomCellBackground picture;
    picture.resize(80, 26);
    auto script = std::make_shared<Script>();
    picture.setRandomSource(scripted(script));
    for (const QPoint where : {QPoint(1, 1), QPoint(40, 13), QPoint(78, 24)}) {
        script->answers = {1, 2, 3, 4};
        script->bounds.clear();
        QTest::mouseClick(&picture, Qt::LeftButton, {}, where);
        EXPECT_EQ(script->bounds, (QList<int>{10, 10, 10, 10})) << where.x();
        EXPECT_EQ(picture.yzmstr(), QStringLiteral("1234"));
    }
}

// The picture as drawn: 80 x 26, code "1111" at offsets (0, 0) unless a
// script says otherwise.
QImage drawn(bool coloured, std::deque<int> answers = {1, 1, 1, 1})
{
    CustomCellBackground picture;
    picture.resize(80, 26);
    picture.setBcoloryzm(coloured);
    auto script = std::make_shared<Script>();
    script->answers = std::move(answers);
    picture.setRandomSource(scripted(script));
    picture.GenYzm();
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QColor c, int r, int g, int b, int within)
{
    return std::abs(c.red() - r) <= within && std::abs(c.green() - g) <= within && std::abs(c.blue() - b) <= within;
}

bool darker(QColor c, int level) { return c.red() < level && c.green() < level && c.blue() < level; }

TEST(VerificationCodePixels, FrameTopLineAndGradient)
{
    const QImage image = drawn(false);
    ASSERT_EQ(image.size(), QSize(80, 26));
    for (int x = 1; x <= 78; ++x) {
        EXPECT_TRUE(near(image.pixelColor(x, 0), 208, 208, 208, 2)) << "top line at " << x;
        EXPECT_EQ(image.pixelColor(x, 1), QColor(Qt::white)) << "frame top at " << x;
        EXPECT_EQ(image.pixelColor(x, 25), QColor(Qt::white)) << "frame bottom at " << x;
    }
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(image.pixelColor(0, y), QColor(Qt::white)) << "frame left at " << y;
        EXPECT_EQ(image.pixelColor(79, y), QColor(Qt::white)) << "frame right at " << y;
    }
    const QColor top = image.pixelColor(10, 2);
    EXPECT_LT(top.red(), 160);
    EXPECT_GE(top.green(), 225);
    EXPECT_GE(top.blue(), 225);
    EXPECT_GE(image.pixelColor(10, 24).red(), 235);
}

TEST(VerificationCodePixels, TheDigitsStandAtTheirPlaces)
{
    const QImage image = drawn(false);
    int dark = 0;
    for (int y = 8; y <= 18; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (!darker(image.pixelColor(x, y), 60))
                continue;
            ++dark;
            const bool nearDigit = std::abs(x - 25) <= 1 || std::abs(x - 40) <= 1 || std::abs(x - 55) <= 1
                                   || std::abs(x - 70) <= 1;
            EXPECT_TRUE(nearDigit) << x << "," << y;
        }
    }
    EXPECT_GE(dark, 4 * 11) << "each 1 crosses every row";
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (x <= 21 || (x >= 29 && x <= 36)) {
                EXPECT_FALSE(darker(image.pixelColor(x, y), 160)) << x << "," << y;
            }
        }
    }
}

TEST(VerificationCodePixels, ColouredDigitsAreDrawnInTheirColourAlone)
{
    // The source answers 0 to everything: code "0000", offsets (0, 0), colour 0.
    const QImage image = drawn(true, {});
    int strokes = 0;
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - c.green() > 30) {
                ++strokes;
                EXPECT_EQ(c, QColor(255, 0, 0)) << x << "," << y;
            }
        }
    }
    EXPECT_GE(strokes, 4 * 20);
}

TEST(VerificationCodePixels, TheBitmapAndBadgeHelpersMakeTheirImages)
{
    const QImage bitmap = NewBitmapContext(36, 20);
    EXPECT_EQ(bitmap.size(), QSize(36, 20));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_TRUE(NewBitmapContext(0, 20).isNull());
    const QImage badge = NewPercentBadgeImage(0.5f, true);
    EXPECT_EQ(badge.size(), QSize(36, 36));
    EXPECT_EQ(badge.pixelColor(0, 0).alpha(), 0) << "outside the disc";
    EXPECT_GT(badge.pixelColor(18, 2).alpha(), 0) << "on the disc";
    EXPECT_EQ(PixelAlignedRect(QRectF(0, 0, 80, 25)), QRectF(0.5, 0.5, 79, 24));
    EXPECT_EQ(NewCGColorFromColor(QColor::fromHsv(0, 255, 255)).spec(), QColor::Rgb);
}

} // namespace
