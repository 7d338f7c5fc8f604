// The K-line chart's axis values with the volume unit, the captions of the
// cursor bar, and the detail box's feed while the cross-hair shows.
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Geometry.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/ui/kline_chart_support.h"
#include "tests/ui/ui_support.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using uitest::expectFrame;
using uitest::KLineFixture;
using Field = float klinecalc::zb_Unit::*;
using U = klinecalc::zb_Unit;

using uitest::kFirstDay;

// Builds the quote each load uses, at price 10.5, with dataPre setting how many decimals the tests
// expect in prices and index passed on to uitest::quote.
state::SinHqInfo stock(int32_t dataPre, bool index = false)
{
    state::SinHqInfo info = uitest::quote(QStringLiteral("浦发银行"), 10.5f, 0, 0, index);
    info.dataPre = dataPre;
    return info;
}

// Fixture for drawAxis. labels reads consecutive entries of axisArray: the tests read entries 0-5
// as the six price lines, 6-8 as the volume top, middle and unit marker, and 9-11 as the
// indicator's top, middle and bottom.
struct KLineAxis : KLineFixture, ::testing::Test {
    QStringList labels(int from, int count) const
    {
        QStringList texts;
        for (int k = from; k < from + count; ++k)
            texts << chart->axisArray().at(k)->text();
        return texts;
    }
};

TEST_F(KLineAxis, PriceLabelsStepDownTheSixLinesInTheSecuritysDecimals)
{
    struct Case {
        int32_t dataPre;
        bool index;
        QStringList labels;
    };
    // The six labels step down from the top by a sixth of the range: (12.34 - 10.00) / 6 = 0.39
    // gives 12.34, 11.95, down to 10.39, each with dataPre decimals. An index shows them rounded
    // to whole numbers, so 11.95 and 11.56 both read 12.
    const Case cases[] = {
        {2, false, {"12.34", "11.95", "11.56", "11.17", "10.78", "10.39"}},
        {3, false, {"12.340", "11.950", "11.560", "11.170", "10.780", "10.390"}},
        {2, true, {"12", "12", "12", "11", "11", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.first().toStdString());
        load(uitest::dailyBars(30, kFirstDay), stock(c.dataPre, c.index));
        // Set after load, so the labels depend only on these two values and not on whatever range
        // the load left.
        chart->setM_MaxPrice(12.34f);
        chart->setM_MinPrice(10.00f);
        chart->drawAxis();
        EXPECT_EQ(labels(0, 6), c.labels);
    }
}

TEST_F(KLineAxis, TheVolumeLabelsAndMarkerShareOneUnit)
{
    struct Case {
        int32_t maxVol;
        QStringList labels;  // top, middle, marker
        float unit;
    };
    // The unit is 10000 from a maximum of 1,000,000 up, 1000 from 100,000, 100 from 10,000 and 1
    // below. The top label is maxVol / unit and the middle is half of it, so 999,999 / 1000 =
    // 999.999 reads 1000, and 0 reads 0 with unit 1.
    const Case cases[] = {
        {2500000, {"250", "125", "X10000"}, 10000}, {1000000, {"100", "50", "X10000"}, 10000},
        {999999, {"1000", "500", "X1000"}, 1000},   {150000, {"150", "75", "X1000"}, 1000},
        {25000, {"250", "125", "X100"}, 100},       {10000, {"100", "50", "X100"}, 100},
        {5000, {"5000", "2500", "X1"}, 1},          {0, {"0", "0", "X1"}, 1},
    };
    load(uitest::dailyBars(30, kFirstDay), stock(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxVol);
        // Each case starts from a unit no case expects, which shows that drawAxis picks the unit
        // from maxVol rather than keeping the previous one.
        chart->setFVolUnit(7);
        chart->setM_MaxVol(c.maxVol);
        chart->drawAxis();
        EXPECT_EQ(labels(6, 3), c.labels);
        EXPECT_EQ(chart->fVolUnit(), c.unit);
    }
}

TEST_F(KLineAxis, IndicatorLabelsFollowTheIndicatorsScale)
{
    struct Case {
        int zbIndex;
        int32_t dataPre;
        float maxZb, minZb;
        QStringList labels;
    };
    // The middle label is the mean of the extremes. MACD keeps one decimal whatever dataPre is.
    // OBV divides magnitudes above 100,000,000 by 1,000,000 with no decimals, so 234,084,320 reads
    // -234百万. It divides magnitudes above 1,000,000 by 10,000 with dataPre decimals, so 50,000,000
    // reads 5000.00万 and exactly 100,000,000 reads 10000.000万. Smaller values stay whole, so
    // 1,000,000 reads 1000000.00.
    const Case cases[] = {
        {0, 2, 0.3f, -0.3f, {"0.3", "0.0", "-0.3"}},
        {0, 2, 0, 0, {"0.0", "0.0", "0.0"}},
        {5, 2, 250000000, 50000000, {"250百万", "150百万", "5000.00万"}},
        {5, 3, 250000000, 50000000, {"250百万", "150百万", "5000.000万"}},
        {5, 2, 500000, -500000, {"500000.00", "0.00", "-500000.00"}},
        // A falling OBV is shortened by its size as a rising one is.
        {5, 2, 1000000, -3000000, {"1000000.00", "-1000000.00", "-300.00万"}},
        {5, 2, -5000000, -234084320, {"-500.00万", "-120百万", "-234百万"}},
        {5, 3, 100000000, -300000000, {"10000.000万", "-10000.000万", "-300百万"}},
        {1, 2, 100, 0, {"100.00", "50.00", "0.00"}},
        {1, 3, 100, 0, {"100.000", "50.000", "0.000"}},
        {15, 2, 150, -150, {"150.00", "0.00", "-150.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zbIndex << " " << c.labels.first().toStdString());
        load(uitest::dailyBars(30, kFirstDay), stock(c.dataPre));
        chart->setZbIndex(c.zbIndex);
        chart->setM_MaxZb(c.maxZb);
        chart->setM_MinZb(c.minZb);
        chart->drawAxis();
        EXPECT_EQ(labels(9, 3), c.labels);
    }
}

// ---- Captions.

struct KLineCaptions : KLineFixture, ::testing::Test {
    // 30 bars whose last has volume 12,345 and averages VOL5 12,360 and VOL10 12,360.
    void loadVolumes(int32_t dataPre = 2)
    {
        // Every bar gets volume 12,360, then the last five are set so they sum to 61,800. The
        // averages stay at 12,360 while the last bar alone is 12,345, and divided by the unit 100
        // these round to 124 and 123.
        QList<state::Analyse_Unit> bars = uitest::dailyBars(30, kFirstDay);
        for (int k = 0; k < 30; ++k)
            bars[k].volumn = 12360;
        const int32_t last[] = {12364, 12364, 12364, 12363, 12345};
        for (int k = 0; k < 5; ++k)
            bars[25 + k].volumn = last[k];
        load(bars, stock(dataPre));
        // The volume averages come from calVol; the no-unit test below shows their fields stay as
        // they were without it.
        chart->calVol();
    }
    // Writes the three price averages into the bar under the cursor by editing a copy of the bars
    // and setting the whole list back.
    void setAverages(float five, float ten, float twenty)
    {
        QList<state::Analyse_Unit> bars = chart->m_AnalyseData();
        bars[chart->cursor()].maFive = five;
        bars[chart->cursor()].maTen = ten;
        bars[chart->cursor()].maTwn = twenty;
        chart->setM_AnalyseData(bars);
    }
    QStringList texts(std::initializer_list<QLabel*> fields) const
    {
        QStringList all;
        for (const QLabel* field : fields)
            all << field->text();
        return all;
    }
    // The four indicator caption fields in order; fields an indicator does not use are expected to
    // be empty.
    QStringList indicatorTexts() const { return texts({chart->zb1(), chart->zb2(), chart->zb3(), chart->zb4()}); }

    testkit::FakeTextMeasurer measurer;  // 10 points per character
};

TEST_F(KLineCaptions, TheTitleRowCarriesTheAveragesRightOfTheName)
{
    // Each average is written with dataPre decimals after its name. The space after MA5 makes all
    // three names five characters long.
    for (const auto& [dataPre, texts] :
         {std::pair{2, QStringList{"MA5: 10.50", "MA10:11.25", "MA20:9.20"}},
          std::pair{3, QStringList{"MA5: 10.500", "MA10:11.250", "MA20:9.200"}}}) {
        SCOPED_TRACE(dataPre);
        loadVolumes(dataPre);
        setAverages(10.5f, 11.25f, 9.2f);
        chart->drawCaption();
        EXPECT_EQ(this->texts({chart->pMA5(), chart->pMA10(), chart->pMA20()}), texts);
        // The fields sit edge to edge from x 120, each as wide as its text. At dataPre 2 each text
        // has 10 characters, so MA10 starts at 220 and MA20 at 320.
        const float w5 = float(10 * texts.at(0).size());
        const float w10 = float(10 * texts.at(1).size());
        expectFrame(chart->pMA5(), QRectF(120, 582, w5, 30));
        expectFrame(chart->pMA10(), QRectF(120 + w5, 582, w10, 30));
        expectFrame(chart->pMA20(), QRectF(120 + w5 + w10, 582, float(10 * texts.at(2).size()), 30));
    }
}

TEST_F(KLineCaptions, TheVolumeRowDividesByTheUnit)
{
    loadVolumes();
    // The largest volume, 12,364, scaled by 1.01 stays between 10,000 and 100,000, which the axis
    // thresholds map to unit 100.
    ASSERT_EQ(chart->fVolUnit(), 100);
    chart->drawCaption();
    EXPECT_EQ(texts({chart->vol1(), chart->vol2(), chart->vol3()}), QStringList({"VOL:123", "VOL5:124", "VOL10:124"}));
    // The volume row starts at x 0 with 5 points between fields. "VOL:123" has 7 characters, so it
    // is 70 wide, which puts VOL5 at 75 and VOL10 at 75 + 80 + 5 = 160.
    expectFrame(chart->vol1(), QRectF(0, 245, 70, 20));
    expectFrame(chart->vol2(), QRectF(75, 245, 80, 20));
    expectFrame(chart->vol3(), QRectF(160, 245, 90, 20));
}

TEST_F(KLineCaptions, WithoutAUnitTheVolumeRowShowsItsNamesWhereTheFieldsStand)
{
    load(uitest::dailyBars(30, kFirstDay), stock(2));
    // With a zero unit the row shows only the names, in fields 100 wide starting at x 120.
    chart->setFVolUnit(0);
    chart->drawCaption();
    // No records yet: the averages' fields keep what they had.
    EXPECT_EQ(texts({chart->vol1(), chart->vol2(), chart->vol3()}), QStringList({"VOL:", "", ""}));
    // Once calVol has made the records, the averages' fields get their names as well.
    chart->calVol();
    chart->drawCaption();
    EXPECT_EQ(texts({chart->vol1(), chart->vol2(), chart->vol3()}), QStringList({"VOL:", "VOL5:", "VOL10:"}));
    expectFrame(chart->vol1(), QRectF(120, 245, 100, 20));
    expectFrame(chart->vol2(), QRectF(220, 245, 100, 20));
    expectFrame(chart->vol3(), QRectF(320, 582, 100, 20));
}

TEST_F(KLineCaptions, EveryIndicatorCaptionsItsLinesInOrder)
{
    struct Case {
        int zbIndex;
        std::vector<std::pair<const char*, Field>> fields;
    };
    const Case cases[] = {
        {0, {{"DIF:", &U::macd_DIF}, {"DEA:", &U::macd_DEF}, {"MACD:", &U::macd_MACD}}},
        {1, {{"K:", &U::kdj_K}, {"D:", &U::kdj_D}, {"J:", &U::kdj_J}}},
        {2, {{"RSI1:", &U::rsi_RSI1}, {"RSI2:", &U::rsi_RSI2}, {"RSI3:", &U::rsi_RSI3}}},
        {3, {{"BIAS1:", &U::bias_BIAS1}, {"BIAS2:", &U::bias_BIAS2}, {"BIAS3:", &U::bias_BIAS3}}},
        {4, {{"DIF:", &U::zb_1}, {"AMA:", &U::zb_2}}},
        {5, {{"OBV:", &U::zb_1}, {"MAOBV:", &U::zb_2}}},
        {6, {{"ROC:", &U::zb_1}, {"MAROC:", &U::zb_2}}},
        {7, {{"MTM:", &U::zb_1}, {"MAMTM:", &U::zb_2}}},
        {8, {{"CR:", &U::zb_1}, {"MA1:", &U::zb_2}, {"MA2:", &U::zb_3}}},
        {9, {{"PDI:", &U::zb_1}, {"MDI:", &U::zb_2}, {"ADX:", &U::zb_3}, {"ADXR:", &U::zb_4}}},
        {10, {{"BR:", &U::zb_1}, {"AR:", &U::zb_2}}},
        {11, {{"VR:", &U::zb_1}, {"MAVR:", &U::zb_2}}},
        {12, {{"TRIX:", &U::zb_1}, {"MATRIX:", &U::zb_2}}},
        {13, {{"EMV:", &U::zb_1}, {"MAEMV:", &U::zb_2}}},
        {14, {{"WR1:", &U::zb_1}, {"WR2:", &U::zb_2}}},
        {15, {{"CCI:", &U::zb_1}}},
        {16, {{"PSY:", &U::zb_1}, {"MAPSY:", &U::zb_2}}},
        {17, {{"DPO:", &U::zb_1}, {"MADOP:", &U::zb_2}}},
        {18, {{"BOLL:", &U::zb_1}, {"UPPER:", &U::zb_2}, {"LOWER:", &U::zb_3}}},
        {19, {{"ASI:", &U::zb_1}, {"MAASI:", &U::zb_2}}},
        {20, {{"SAR:", &U::zb_1}}},
    };
    // Ties the table to kIndicatorCount, so each index from 0 to kIndicatorCount - 1 has a case.
    ASSERT_EQ(std::size(cases), size_t(klinecalc::kIndicatorCount));
    load(uitest::dailyBars(280, kFirstDay, 20), stock(2));
    // Captions are read from the record at the cursor, index 250.
    chart->setCursor(250);
    // From DMI (four captions) to each: the unused fields are emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zbIndex);
        // DMI fills all four fields first, and the assertion checks that it did. An empty field
        // afterwards therefore shows that the new indicator cleared it.
        chart->setZbIndex(9);
        chart->calZB();
        chart->drawCaption();
        ASSERT_FALSE(chart->zb4()->text().isEmpty());

        chart->setZbIndex(c.zbIndex);
        chart->calZB();
        chart->drawCaption();
        const klinecalc::zb_Unit& record = chart->m_ZbData().at(250);
        QStringList expected;
        // Every value is written with two decimals after its caption's name; missing captions are
        // padded as empty strings up to four.
        for (const auto& [name, field] : c.fields)
            expected << QString::fromLatin1(name) + QString::asprintf("%.2f", double(record.*field));
        while (expected.size() < 4)
            expected << QString();
        EXPECT_EQ(indicatorTexts(), expected);
        QLabel* const fields[] = {chart->zb1(), chart->zb2(), chart->zb3(), chart->zb4()};
        float x = 0;
        // Fields run from x 0 at y 121 with 5 points after each. An empty field takes no width but
        // still adds its 5-point gap.
        for (int k = 0; k < 4; ++k) {
            expectFrame(fields[k], QRectF(x, 121, float(10 * expected.at(k).size()), 20));
            x += float(10 * expected.at(k).size()) + 5;
        }
    }
}

// Indicators whose values run large, captioned in the application's fonts:
// each caption's field is as wide as its text, which it shows whole at its
// own size.
TEST_F(KLineCaptions, LargeIndicatorValuesAreCaptionedWhole)
{
    uitest::RealFonts fonts;
    const struct Case {
        int zbIndex;
        // Values not listed are zero-initialised, so fields such as OBV's third and fourth hold 0.
        float values[4];
    } cases[] = {
        {5, {-234084320, -265707488}},                       // OBV, MAOBV
        {19, {-12345678, 98765432}},                         // ASI
        {10, {123456.78f, -99999.99f}},                      // BRAR
        {8, {100000, 25000.5f, -3000000}},                   // CR
        {11, {1234567, 7654321}},                            // VR
        {9, {99999.99f, -99999.99f, 99999.99f, -99999.99f}}, // DMI, four captions
    };
    load(uitest::dailyBars(30, kFirstDay), stock(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zbIndex);
        chart->setZbIndex(c.zbIndex);
        std::vector<klinecalc::zb_Unit> records(30);
        for (klinecalc::zb_Unit& record : records) {
            record.zb_1 = c.values[0];
            record.zb_2 = c.values[1];
            record.zb_3 = c.values[2];
            record.zb_4 = c.values[3];
        }
        // These records stand in place of calZB's, one per bar, so the record at any cursor holds
        // these values.
        chart->setM_ZbData(records);
        chart->drawCaption();
        for (QLabel* field : {chart->zb1(), chart->zb2(), chart->zb3(), chart->zb4()}) {
            if (field->text().isEmpty())
                continue;
            // shown() is what the label draws. It must equal the full text at the label's own
            // font, so no value is cut or shrunk, and its right edge must stay within drawWidth.
            const platform::FittedText shown = qobject_cast<platform::FittedLabel*>(field)->shown();
            EXPECT_EQ(shown, (platform::FittedText{field->text(), field->font()})) << field->text().toStdString();
            EXPECT_LE(platform::bottomLeftFrame(field).right(), chart->drawWidth()) << field->text().toStdString();
        }
    }
    // The last case is DMI, whose first caption keeps all of 99999.99 with two decimals.
    EXPECT_EQ(chart->zb1()->text(), QStringLiteral("PDI:99999.99"));
}

TEST_F(KLineCaptions, ACursorBeyondTheRecordsTakesTheLastOneBeyondTheBarsChangesNothing)
{
    load(uitest::dailyBars(40, kFirstDay), stock(2));
    chart->calVol();
    chart->calZB();
    // These are records for 40 bars, and the five bars appended next have none. At cursor 44 the
    // indicator and volume-average captions fall back to this last record, while the price
    // averages come from bar 44 itself.
    const klinecalc::zb_Unit last = chart->m_ZbData().back();
    QList<state::Analyse_Unit> bars = chart->m_AnalyseData();
    bars << uitest::dailyBars(5, QDate(2024, 1, 2), 30);
    chart->setM_AnalyseData(bars);
    // The read count follows the bars, now 45.
    chart->setM_ReadNum(45);
    chart->setCursor(44);
    chart->drawCaption();
    EXPECT_EQ(chart->zb1()->text(), QStringLiteral("DIF:") + QString::asprintf("%.2f", double(last.macd_DIF)));
    EXPECT_EQ(chart->vol2()->text(),
              QStringLiteral("VOL5:") + QString::asprintf("%.0f", double(last.vol_Five / chart->fVolUnit())));
    EXPECT_EQ(chart->pMA5()->text(), QStringLiteral("MA5: ") + QString::asprintf("%.2f", double(bars[44].maFive)));

    const QStringList before = texts({chart->pMA5(), chart->vol1(), chart->vol2(), chart->zb1(), chart->zb3()});
    const QRectF frame = platform::bottomLeftFrame(chart->zb2());
    // 45 and 100 lie past the last bar, index 44, and -1 lies before the first. With the
    // cross-hair shown, none of them changes a caption or frame or feeds the detail box.
    for (int32_t cursor : {45, 100, -1}) {
        chart->setCursor(cursor);
        chart->fxtCross()->setShowFlag(true);
        chart->drawCaption();
        EXPECT_EQ(texts({chart->pMA5(), chart->vol1(), chart->vol2(), chart->zb1(), chart->zb3()}), before) << cursor;
        EXPECT_EQ(platform::bottomLeftFrame(chart->zb2()), frame);
        EXPECT_FALSE(chart->detailView()->analyseInfo().has_value());
    }
}

TEST_F(KLineCaptions, WithoutBarsOrRecordsTheRowsKeepTheirTexts)
{
    // Nothing is loaded yet, so the rows stay empty.
    chart->drawCaption();
    EXPECT_TRUE(chart->pMA5()->text().isEmpty());
    EXPECT_TRUE(chart->vol1()->text().isEmpty());
    load({}, stock(2));
    chart->drawCaption();
    EXPECT_TRUE(chart->pMA5()->text().isEmpty());
    // Bars but no indicator records: the indicator row stays as it was.
    load(uitest::dailyBars(30, kFirstDay), stock(2));
    chart->drawCaption();
    EXPECT_FALSE(chart->pMA5()->text().isEmpty());
    EXPECT_TRUE(chart->zb1()->text().isEmpty());
    // An indicator the chart does not know leaves the row as it was.
    chart->calZB();
    chart->drawCaption();
    const QString macd = chart->zb1()->text();
    // This is one past the last valid index, since the indicator table above has kIndicatorCount
    // entries counted from 0.
    chart->setZbIndex(klinecalc::kIndicatorCount);
    chart->drawCaption();
    EXPECT_EQ(chart->zb1()->text(), macd);
}

// ---- The detail box's feed.

TEST_F(KLineCaptions, TheDetailBoxIsFedOnlyWhileTheCrossHairShowsOnTheSideAwayFromTheCursor)
{
    load(uitest::dailyBars(280, kFirstDay), stock(2));
    // 50 bars over 764 points: pitch 15.28, body 8.404; bar 24's centre is 370.9, bar 25's 386.2.
    ASSERT_EQ(chart->m_LeftNum(), 230);
    // The cursor is set while the cross-hair is hidden, so the detail box gets nothing.
    chart->setCursor(254);
    chart->drawCaption();
    EXPECT_FALSE(chart->detailView()->analyseInfo().has_value());

    chart->fxtCross()->setShowFlag(true);
    struct Case {
        int32_t cursor;
        QRectF frame;
    };
    // 254 and 255 are window bars 24 and 25, whose centres, 370.9 and 386.2, lie on either side of
    // 382, half of 764. The box goes to the side away from the cursor. 230 and 279 are the
    // window's first and last bars.
    const Case cases[] = {{254, chart->rightDetailRect()}, {255, chart->leftDetailRect()},
                          {279, chart->leftDetailRect()}, {230, chart->rightDetailRect()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        chart->setCursor(c.cursor);
        chart->drawCaption();
        expectFrame(chart->detailView(), c.frame);
        ASSERT_TRUE(chart->detailView()->analyseInfo().has_value());
        EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(c.cursor).date);
    }

}

TEST_F(KLineCaptions, TheFirstBarIsComparedWithThePreviousCloseOfTheQuote)
{
    state::SinHqInfo info = stock(2);
    info.closeP = 9.87f;
    load(uitest::dailyBars(30, kFirstDay), info);
    // For bar 0, barBefore makes a bar that holds only the quote's previous close, 9.87, with
    // zeros elsewhere. For index 7 it gives bar 6.
    const state::Analyse_Unit first = chart->barBefore(0);
    EXPECT_EQ(first.closep, 9.87f);
    EXPECT_EQ(first.openp, 0);
    EXPECT_EQ(first.volumn, 0);
    EXPECT_EQ(first.date, 0);
    EXPECT_EQ(chart->barBefore(7).date, chart->m_AnalyseData().at(6).date);

    chart->fxtCross()->setShowFlag(true);
    chart->setCursor(0);
    chart->drawCaption();
    ASSERT_TRUE(chart->detailView()->analyseInfo().has_value());
    EXPECT_EQ(chart->detailView()->analyseInfo()->date, chart->m_AnalyseData().at(0).date);

    // New bars leave the box with what it was given.
    const int32_t shown = chart->detailView()->analyseInfo()->date;
    // Reloading with other bars neither clears nor refreshes the box's info, so it keeps the date
    // it showed.
    load(uitest::dailyBars(30, QDate(2024, 5, 6), 20), info);
    EXPECT_EQ(chart->detailView()->analyseInfo()->date, shown);
}

} // namespace
