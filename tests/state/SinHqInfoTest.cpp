// The quote snapshot's derived figures, book texts and copies; the market
// value records' archive and copies.
#include "ArchiveFiles.h"
#include "Classes/state/MarketRecords.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/state/StockInfo.h"
#include "Oracles.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace state;

namespace {

// Builds a snapshot with exactly one bid and one ask level. maxP and minP default to zero, which
// keeps the range figure zef at zero in the cases that leave them out.
SinHqInfo snapshot(float nowP, float bid, float ask, float closeP, float maxP = 0, float minP = 0)
{
    SinHqInfo info;
    info.nowP = nowP;
    info.closeP = closeP;
    info.maxP = maxP;
    info.minP = minP;
    info.buyP.append(bid);
    info.sellP.append(ask);
    return info;
}

} // namespace

TEST(SinHqInfo, DerivedFigures)
{
    struct Case {
        const char* name;
        SinHqInfo info;
        float zad, zaf, zef;
    };
    // zaf and zef are percentages of closeP. In "traded", zad is 10.45 − 9.50 = 0.95, zaf is 0.95
    // / 9.50 × 100 = 10.0, and zef is (10.60 − 9.40) / 9.50 × 100 ≈ 12.631579. With nowP at zero,
    // an equal bid and ask stand in as the price: 10.0 − 9.50 = 0.50, which is 5.263158%. A bid
    // and ask that differ give all zeros. With no close, zad is the price itself and both
    // percentages stay zero.
    const Case cases[] = {
        {"matched auction price", snapshot(0, 10.0f, 10.0f, 9.50f), 0.50f, 5.263158f, 0},
        {"bid and ask differ", snapshot(0, 10.50f, 10.60f, 9.50f), 0, 0, 0},
        {"traded", snapshot(10.45f, 10.44f, 10.45f, 9.50f, 10.60f, 9.40f), 0.95f, 10.0f, 12.631579f},
        {"no previous close", snapshot(5.00f, 0, 0, 0, 5.1f, 4.9f), 5.00f, 0, 0},
        {"no previous close, auction", snapshot(0, 3.0f, 3.0f, 0), 3.0f, 0, 0},
        {"no book", SinHqInfo{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SinHqInfo info = c.info;
        info.computeDerived();
        EXPECT_NEAR(info.zad, c.zad, 1e-4);
        EXPECT_NEAR(info.zaf, c.zaf, 1e-4);
        EXPECT_NEAR(info.zef, c.zef, 1e-4);
        EXPECT_TRUE(std::isfinite(info.zad) && std::isfinite(info.zaf) && std::isfinite(info.zef));
    }
}

TEST(SinHqInfo, NeverInfOrNaN)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Each base hits a different hazard: a NaN price, a denormal close beside an infinite high, an
    // infinite or NaN matched quote, or a negative close. Infinite volume over a tiny capital also
    // drives exchange toward overflow.
    for (const SinHqInfo& base : {snapshot(nan, 0, 0, 9.5f), snapshot(5, 0, 0, 1e-44f, inf, 0), snapshot(0, inf, inf, 9.5f),
                                  snapshot(0, nan, nan, 9.5f), snapshot(5, 0, 0, -1.0f)}) {
        SinHqInfo info = base;
        info.volume = inf;
        info.ActiveCapital = 1e-30f;
        info.computeDerived();
        EXPECT_TRUE(std::isfinite(info.zad) && std::isfinite(info.zaf) && std::isfinite(info.zef) && std::isfinite(info.exchange));
    }
}

TEST(SinHqInfo, TurnoverRate)
{
    struct Case {
        bool index;
        float activeCapital;
        float exchange;
    };
    // Turnover is volume over ActiveCapital, so 500 / 1000 gives 0.5. Index snapshots (zsflag) and
    // zero or negative capital give zero instead of dividing.
    for (const Case& c : {Case{false, 1000, 0.5f}, Case{true, 1000, 0}, Case{false, 0, 0}, Case{false, -1, 0}}) {
        SinHqInfo info;
        info.volume = 500;
        info.zsflag = c.index;
        info.ActiveCapital = c.activeCapital;
        info.computeDerived();
        EXPECT_NEAR(info.exchange, c.exchange, 1e-6) << c.index << " " << c.activeCapital;
    }
}

TEST(SinHqInfo, NewSnapshot)
{
    const SinHqInfo info;
    // setcode starts at -1 rather than zero, because zero is a real market code in the code lists.
    EXPECT_EQ(info.setcode, -1);
    EXPECT_TRUE(info.buyP.isEmpty() && info.buyV.isEmpty() && info.sellP.isEmpty() && info.sellV.isEmpty());
    EXPECT_TRUE(info.gpcode.isEmpty() && info.gpname.isEmpty());
    EXPECT_EQ(info.nowP, 0.0f);
}

TEST(SinHqInfo, CopyIsIndependent)
{
    SinHqInfo source = snapshot(10.45f, 10.44f, 10.45f, 9.5f);
    source.gpcode = QStringLiteral("600000");
    source.buyV.append(300);
    // The copy owns its book lists and strings. Changing prices, volumes, nowP and gpcode on the
    // copy must leave the source as it was.
    SinHqInfo copy = source;
    copy.buyP.replace(0, 11.0f);
    copy.buyV.replace(0, 1);
    copy.nowP = 1.0f;
    copy.gpcode = QStringLiteral("000001");
    // Levels keep each price as text with six decimals, so 10.44 reads back as "10.440000".
    EXPECT_EQ(source.buyP.at(0), QStringLiteral("10.440000"));
    EXPECT_EQ(source.buyV.at(0), QStringLiteral("300"));
    EXPECT_EQ(source.nowP, 10.45f);
    EXPECT_EQ(source.gpcode, QStringLiteral("600000"));
    EXPECT_EQ(copy.buyP.at(0), QStringLiteral("11.000000"));
}

TEST(SinHqInfo, InitWithInfoCopiesTheQuoteFieldsOnly)
{
    SinHqInfo source = snapshot(10.45f, 10.44f, 10.45f, 9.5f);
    source.setcode = 1;
    source.zaf = 3;
    source.zad = 4;
    source.liangbi = 1.5f;
    source.J_zgb = 100;
    source.exchange = 2;
    // initWithInfo carries setcode, zaf, liangbi and the book across, but leaves zad, J_zgb and
    // exchange at zero even though the source set them.
    const SinHqInfo info = SinHqInfo::initWithInfo(source);
    EXPECT_EQ(info.setcode, 1);
    EXPECT_EQ(info.zaf, 3.0f);
    EXPECT_EQ(info.liangbi, 1.5f);
    EXPECT_EQ(info.buyP.at(0), source.buyP.at(0));
    EXPECT_EQ(info.zad, 0.0f);
    EXPECT_EQ(info.J_zgb, 0.0f);
    EXPECT_EQ(info.exchange, 0.0f);
}

TEST(BookLevels, TextsAsCPrintsThem)
{
    // Texts follow C's %f: six decimals, sign kept, 0.0078125 printed as "0.007812", and
    // 123456.789f shown at its stored float value as "123456.789062".
    const std::pair<float, const char*> prices[] = {
        {10.45f, "10.450000"}, {0, "0.000000"}, {-1.5f, "-1.500000"}, {0.0078125f, "0.007812"}, {123456.789f, "123456.789062"},
    };
    for (const auto& [price, text] : prices) {
        PriceLevels levels;
        levels.append(price);
        EXPECT_EQ(levels.at(0), QString::fromLatin1(text));
        // value() parses the stored text back, so it returns the printed, rounded figure rather
        // than the float that was appended.
        EXPECT_EQ(levels.value(0), QString::fromLatin1(text).toFloat());
        char printed[64];
        std::snprintf(printed, sizeof printed, "%f", double(price));
        EXPECT_EQ(levels.at(0), QString::fromLatin1(printed));
    }
    VolumeLevels volumes;
    volumes.append(-12);
    volumes.append(2147483647);
    EXPECT_EQ(volumes.at(0), QStringLiteral("-12"));
    EXPECT_EQ(volumes.at(1), QStringLiteral("2147483647"));
    EXPECT_EQ(volumes.value(0), -12.0f);
    // Eight appends leave five entries, because a level list does not grow past five.
    for (int i = 0; i < 6; ++i)
        volumes.append(i);
    EXPECT_EQ(volumes.size(), 5);
}

TEST(StockInfo, NulPaddedNamesArchiveToValidXml)
{
    ArchiveFiles files;
    StockInfo info;
    info.setcode = 0;
    info.gpcode = QStringLiteral("000002");
    // The trailing NULs would make the XML invalid. The archive drops them, so the names read back
    // without padding.
    info.gpname = QStringLiteral("万科A") + QString(3, QChar(0));
    info.gpspell = QStringLiteral("WKA") + QChar(0);
    const QString file = files.write("gpdml.arch", info.encodeWithCoder());
    EXPECT_TRUE(oracle::xmllintAccepts(file));
    const StockInfo back = StockInfo::initWithCoder(files.read("gpdml.arch"));
    EXPECT_EQ(back.setcode, 0);
    EXPECT_EQ(back.gpcode, QStringLiteral("000002"));
    EXPECT_EQ(back.gpname, QStringLiteral("万科A"));
    EXPECT_EQ(back.gpspell, QStringLiteral("WKA"));
    // The oracle tags each stored value with its type, so the set code must be stored as an
    // integer and the name as a string.
    const QMap<QString, QString> stored = oracle::plistlibRecord(file, ArchiveFiles::kRoot);
    EXPECT_EQ(stored["StockInfoSetcode"], "int:0");
    EXPECT_EQ(stored["StockInfoGpname"], QStringLiteral("str:万科A"));
}

TEST(MarketRecords, BarCopyIsIndependent)
{
    Analyse_Unit bar;
    bar.date = 20260105;
    bar.closep = 10.5f;
    bar.zad = 0.2f;
    Analyse_Unit copy = bar;
    copy.closep = 11;
    EXPECT_EQ(bar.closep, 10.5f);
    EXPECT_EQ(copy.zad, 0.2f);
    EXPECT_EQ(copy.date, 20260105);
}

TEST(MarketRecords, ImageRectKeepsItsFrame)
{
    const QRectF frame(1.5, 2.5, 30, 40);
    // ImageRect splits the frame into origin and size, and frame() joins them again.
    const ImageRect rect(frame);
    EXPECT_EQ(rect.frame(), frame);
    EXPECT_EQ(rect.origin, QPointF(1.5, 2.5));
    EXPECT_EQ(rect.size, QSizeF(30, 40));
}
