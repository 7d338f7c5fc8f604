// The verification-code picture: its codes, its local check and its drawing.
#include "Classes/shell/CustomCellBackground.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A source that answers from a script (then 0) and keeps every bound it was asked for.
struct Script {
    // Answers are used front first; once they run out the source returns 0, so a short script
    // leaves every later draw at zero.
    std::deque<int> answers;
    // Every bound asked for, in order, whether or not a scripted answer was left.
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
    // The generator is shared, so every copy of the returned source draws from one state, and a
    // seed gives the same codes on each run.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](int bound) { return int(generator->bounded(bound)); };
}

TEST(VerificationCode, TheCheckIsExactAndOnlyWhileThePictureIsInUse)
{
    CustomCellBackground picture;
    auto script = std::make_shared<Script>();
    // The four answers become the digits in order, each drawn with bound 10.
    script->answers = {0, 4, 2, 7};
    picture.setRandomSource(scripted(script));

    picture.setBshowyzm(true);
    EXPECT_FALSE(picture.IsValidYzm(QStringLiteral("0427"))) << "no code yet";
    picture.GenYzm();
    ASSERT_EQ(picture.yzmstr(), QStringLiteral("0427"));
    EXPECT_EQ(script->bounds, (QList<int>{10, 10, 10, 10}));

    // The check compares exactly: no trimming, no shorter match, and an empty text fails.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("0427"), true}, {QStringLiteral(" 0427"), false}, {QStringLiteral("0427 "), false},
        {QStringLiteral("427"), false}, {QStringLiteral("0428"), false},  {QString(), false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(picture.IsValidYzm(text), valid) << text.toStdString();

    // With the picture no longer shown, even the right code fails.
    picture.setBshowyzm(false);
    EXPECT_FALSE(picture.IsValidYzm(QStringLiteral("0427")));
}

TEST(VerificationCode, CodesAreFourDigitsWithEveryDigitInEveryPlace)
{
    CustomCellBackground picture;
    picture.setRandomSource(seeded(20250303));
    std::array<QSet<QChar>, 4> seen;
    bool leadingZero = false;
    // The code is kept as four characters, leading zero included; across 1000 seeded codes every
    // place must show all ten digits.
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
    // Six pairs, as many as one answer below 2 and one below 3 can make.
    const QSet<std::pair<int, int>> allowed = {{0, 0}, {1, 0}, {1, 1}, {0, -1}, {0, -2}, {-1, -2}};
    QSet<std::pair<int, int>> seen;
    for (int i = 0; i < 10000; ++i) {
        // 99 marks an output the call never set, so any output left unset fails the allowed check.
        int dx = 99;
        int dy = 99;
        picture.GetYzmOffset(dx, dy, 2, 3);
        ASSERT_TRUE(allowed.contains({dx, dy})) << dx << "," << dy;
        seen.insert({dx, dy});
    }
    EXPECT_EQ(seen, allowed);

    int dx = 5;
    int dy = 6;
    // A zero range on either axis leaves both outputs untouched.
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
    // Two corners and the centre of the 80 by 26 picture.
    for (const QPoint where : {QPoint(1, 1), QPoint(40, 13), QPoint(78, 24)}) {
        script->answers = {1, 2, 3, 4};
        script->bounds.clear();
        QTest::mouseClick(&picture, Qt::LeftButton, {}, where);
        // The click draws only the four digits; no offset or colour draws appear among the bounds.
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
    // Converting to RGB32 gives opaque pixels whose colours the tests can compare exactly.
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QColor c, int r, int g, int b, int within)
{
    // Within the tolerance on each of the three channels; alpha is ignored.
    return std::abs(c.red() - r) <= within && std::abs(c.green() - g) <= within && std::abs(c.blue() - b) <= within;
}

// Dark means all three channels are below the level.
bool darker(QColor c, int level) { return c.red() < level && c.green() < level && c.blue() < level; }

TEST(VerificationCodePixels, FrameTopLineAndGradient)
{
    const QImage image = drawn(false);
    ASSERT_EQ(image.size(), QSize(80, 26));
    for (int x = 1; x <= 78; ++x) {
        // The top row is a grey near 208, and rows 1 and 25 and columns 0 and 79 form a white
        // frame inside it.
        EXPECT_TRUE(near(image.pixelColor(x, 0), 208, 208, 208, 2)) << "top line at " << x;
        EXPECT_EQ(image.pixelColor(x, 1), QColor(Qt::white)) << "frame top at " << x;
        EXPECT_EQ(image.pixelColor(x, 25), QColor(Qt::white)) << "frame bottom at " << x;
    }
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(image.pixelColor(0, y), QColor(Qt::white)) << "frame left at " << y;
        EXPECT_EQ(image.pixelColor(79, y), QColor(Qt::white)) << "frame right at " << y;
    }
    // The fill runs from a light blue at row 2 (red under 160, green and blue at least 225) to
    // nearly white at row 24.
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
    // Rows 8 to 18 are crossed by every '1'. Any dark pixel there must lie within one pixel of a
    // digit centre, 25, 40, 55 or 70, which are fifteen apart.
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
            // Nothing even mid-dark before the first digit (up to x 21) or between the first and
            // second digits (29 to 36).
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
            // A pixel counts as stroke when red exceeds green by more than 30, and every such
            // pixel must be exactly pure red, colour 0, with no blend toward the background.
            if (c.red() - c.green() > 30) {
                ++strokes;
                EXPECT_EQ(c, QColor(255, 0, 0)) << x << "," << y;
            }
        }
    }
    // At least twenty stroke pixels for each of the four digits.
    EXPECT_GE(strokes, 4 * 20);
}

// ---- Digit shapes a person reads right.

// The first digit's cell: 15 pixels around x 25, the picture's whole height.
constexpr int kCellLeft = 18;
// The cell spans x 18 to 32, seven pixels on each side of 25.
constexpr int kCellWidth = 15;
constexpr int kCellHeight = 26;
using Mask = std::array<std::array<bool, kCellWidth>, kCellHeight>;

// The six offsets a digit may take, as the two answers that give them.
const std::pair<int, int> kOffsetAnswers[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}};

// The dark pixels of the digit drawn first in the picture with the offsets of the answers.
Mask digitMask(int digit, std::pair<int, int> offset)
{
    // Only the first digit gets the given offset answers; the three 1s after it get zero answers
    // and so stay at offset (0, 0).
    const QImage image = drawn(false, {digit, 1, 1, 1, offset.first, offset.second});
    Mask mask{};
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            mask[size_t(y)][size_t(x)] = darker(image.pixelColor(kCellLeft + x, y), 100);
    return mask;
}

// The pixels in which two masks differ, the second moved by (sx, sy).
int difference(const Mask& a, const Mask& b, int sx, int sy)
{
    int count = 0;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            // A pixel of b moved off the cell counts as light.
            const int bx = x - sx;
            const int by = y - sy;
            const bool other = bx >= 0 && bx < kCellWidth && by >= 0 && by < kCellHeight && b[size_t(by)][size_t(bx)];
            count += a[size_t(y)][size_t(x)] != other ? 1 : 0;
        }
    return count;
}

// The fewest differing pixels over the shifts a reader's eye forgives.
int leastDifference(const Mask& a, const Mask& b)
{
    // 390, the whole cell, is the largest count possible.
    int least = kCellWidth * kCellHeight;
    // 35 shifts in all: up to 2 pixels across and 3 up or down.
    for (int sy = -3; sy <= 3; ++sy)
        for (int sx = -2; sx <= 2; ++sx)
            least = std::min(least, difference(a, b, sx, sy));
    return least;
}

// The rows of the topmost and the lowest dark pixel.
std::pair<int, int> darkRows(const Mask& mask)
{
    // An empty mask gives (26, -1).
    int top = kCellHeight;
    int bottom = -1;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            if (mask[size_t(y)][size_t(x)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// The enclosed light areas large enough for the eye to see as loops, top to
// bottom: 'U' in the upper part of the digit, 'L' in the lower part, 'M'
// across its middle.
QString loops(const Mask& mask)
{
    // A light area under 12 pixels is taken as a gap between strokes, not a loop.
    constexpr int kLeastLoop = 12;
    const auto [top, bottom] = darkRows(mask);
    std::array<std::array<int, kCellWidth>, kCellHeight> area{};
    QString found;
    int next = 0;
    for (int y0 = 0; y0 < kCellHeight; ++y0)
        for (int x0 = 0; x0 < kCellWidth; ++x0) {
            // Each light pixel not yet visited seeds a new area; areas are numbered from 1 so that
            // 0 means unvisited.
            if (mask[size_t(y0)][size_t(x0)] || area[size_t(y0)][size_t(x0)] != 0)
                continue;
            ++next;
            bool open = false;
            int rows = 0;
            int pixels = 0;
            // A depth-first fill over the four neighbours, using a stack of points to visit.
            std::vector<QPoint> todo{QPoint(x0, y0)};
            area[size_t(y0)][size_t(x0)] = next;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                ++pixels;
                rows += p.y();
                // An area that reaches the cell's edge is background, not an enclosed loop.
                open = open || p.x() == 0 || p.y() == 0 || p.x() == kCellWidth - 1 || p.y() == kCellHeight - 1;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= kCellWidth || q.y() >= kCellHeight)
                        continue;
                    if (mask[size_t(q.y())][size_t(q.x())] || area[size_t(q.y())][size_t(q.x())] != 0)
                        continue;
                    area[size_t(q.y())][size_t(q.x())] = next;
                    todo.push_back(q);
                }
            }
            if (open || pixels < kLeastLoop)
                continue;
            // The area's mean row as a fraction of the digit's dark height: with top 5 and bottom
            // 20, an area centred on row 9 gives 0.27, so 'U'. std::max keeps a one-row digit from
            // dividing by zero.
            const double at = (double(rows) / pixels - top) / std::max(1, bottom - top);
            // Areas are found in row order, so an upper loop is appended before a lower one.
            found += at < 0.4 ? u'U' : at > 0.6 ? u'L' : u'M';
        }
    return found;
}

TEST(VerificationCodeShapes, EachDigitHasTheLoopsItIsReadBy)
{
    // 0 one tall loop, 6 a loop below, 8 one above another, 9 a loop above; the others none.
    const QString expected[] = {QStringLiteral("M"), {}, {}, {}, {}, {}, QStringLiteral("L"),
                                {}, QStringLiteral("UL"), QStringLiteral("U")};
    // Ten digits at each of the six offsets, sixty masks in all.
    for (int digit = 0; digit <= 9; ++digit)
        for (const auto& offset : kOffsetAnswers)
            EXPECT_EQ(loops(digitMask(digit, offset)), expected[digit])
                << "digit " << digit << " offsets " << offset.first << "," << offset.second;
}

TEST(VerificationCodeShapes, TheOneHasAFlagAndNoBarOnTopAndTheSevenABar)
{
    for (const auto& offset : kOffsetAnswers) {
        // The 1's stem is its fullest column; its upper third reaches left of it, never right.
        const Mask one = digitMask(1, offset);
        const auto [top, bottom] = darkRows(one);
        std::array<int, kCellWidth> columns{};
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x)
                columns[size_t(x)] += one[size_t(y)][size_t(x)] ? 1 : 0;
        // max_element picks the first of equally full columns.
        const int stem = int(std::max_element(columns.begin(), columns.end()) - columns.begin());
        int left = 0;
        int right = 0;
        // The upper third: with top 5 and bottom 20 this checks rows 5 to 10.
        for (int y = top; y <= top + (bottom - top) / 3; ++y)
            for (int x = 0; x < kCellWidth; ++x)
                if (one[size_t(y)][size_t(x)]) {
                    left += x < stem ? 1 : 0;
                    right += x > stem ? 1 : 0;
                }
        EXPECT_GE(left, 2) << "offsets " << offset.first << "," << offset.second;
        EXPECT_EQ(right, 0) << "offsets " << offset.first << "," << offset.second;

        // The 7's top is a bar across the digit.
        const Mask seven = digitMask(7, offset);
        const int sevenTop = darkRows(seven).first;
        // At least 7 of the cell's 15 columns are dark in the 7's top row.
        EXPECT_GE(std::count(seven[size_t(sevenTop)].begin(), seven[size_t(sevenTop)].end(), true), 7)
            << "offsets " << offset.first << "," << offset.second;
    }
}

TEST(VerificationCodeShapes, EveryTwoDigitsDifferInManyPixelsUnderEveryDistortion)
{
    // However one is moved against the other, two digits drawn with the same
    // offsets differ in more pixels than a stray stroke: no digit is another's near twin.
    constexpr int kLeast = 16;
    for (const auto& offset : kOffsetAnswers) {
        std::array<Mask, 10> masks{};
        for (int digit = 0; digit <= 9; ++digit)
            masks[size_t(digit)] = digitMask(digit, offset);
        // 45 pairs for each offset, each pair compared under every forgiven shift.
        for (int a = 0; a <= 9; ++a)
            for (int b = a + 1; b <= 9; ++b)
                EXPECT_GE(leastDifference(masks[size_t(a)], masks[size_t(b)]), kLeast)
                    << a << " against " << b << " at offsets " << offset.first << "," << offset.second;
    }
}

TEST(VerificationCodeShapes, PicturesOfEveryDigit)
{
    // Each code plain and coloured, its digits under varied offsets, four times enlarged.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // n runs across all eight pictures, so the digits cycle through the six offsets and colours
    // whatever code they belong to.
    int n = 0;
    for (const QString& code : {QStringLiteral("0123"), QStringLiteral("4567"), QStringLiteral("8917"),
                               QStringLiteral("9714")})
        for (const bool coloured : {false, true}) {
            std::deque<int> answers;
            for (const QChar c : code)
                answers.push_back(c.digitValue());
            // Per digit the colour (when coloured), then the two offset answers.
            for (int place = 0; place < 4; ++place, ++n) {
                if (coloured)
                    answers.push_back(n % 6);
                answers.push_back(kOffsetAnswers[size_t(n % 6)].first);
                answers.push_back(kOffsetAnswers[size_t(n % 6)].second);
            }
            const QImage image = drawn(coloured, answers);
            const QString name =
                QStringLiteral("verification-code-%1%2.png").arg(code, coloured ? QStringLiteral("-colour") : QString());
            // Enlarged four times, to 320 by 104, and written to the screens folder.
            EXPECT_TRUE(image.scaled(image.size() * 4).save(folder + u'/' + name));
        }
}

TEST(VerificationCodePixels, TheBitmapAndBadgeHelpersMakeTheirImages)
{
    const QImage bitmap = NewBitmapContext(36, 20);
    EXPECT_EQ(bitmap.size(), QSize(36, 20));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888_Premultiplied);
    // A zero width gives a null image instead of an empty bitmap.
    EXPECT_TRUE(NewBitmapContext(0, 20).isNull());
    const QImage badge = NewPercentBadgeImage(0.5f, true);
    EXPECT_EQ(badge.size(), QSize(36, 36));
    EXPECT_EQ(badge.pixelColor(0, 0).alpha(), 0) << "outside the disc";
    EXPECT_GT(badge.pixelColor(18, 2).alpha(), 0) << "on the disc";
    // A half-pixel inset: 80 by 25 at the origin becomes 79 by 24 starting at 0.5.
    EXPECT_EQ(PixelAlignedRect(QRectF(0, 0, 80, 25)), QRectF(0.5, 0.5, 79, 24));
    // A colour given by hue comes back with an RGB spec.
    EXPECT_EQ(NewCGColorFromColor(QColor::fromHsv(0, 255, 255)).spec(), QColor::Rgb);
}

} // namespace
