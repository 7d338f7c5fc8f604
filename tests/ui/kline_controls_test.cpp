// The K-line chart's controls: the title, caption and axis fields with their
// frames, the three pop-ups, their actions, and the frames after a new size.
#include "Classes/widgets/CrossView.h"
#include "Classes/kline/ChartFields.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Geometry.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/ScriptedAlertService.h"
#include "tests/support/ShownFigures.h"
#include "tests/ui/kline_chart_support.h"
#include "tests/ui/ui_support.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <gtest/gtest.h>
#include <limits>

namespace {

using uitest::expectFrame;
using uitest::KLineFixture;
namespace colours = platform::colours;

using uitest::kFirstDay;

const QString kBackwardWarning = QStringLiteral(
    "注意：当前操作将进行后复权（不推荐后复权，推荐使用前复权）。后复权时，最后的分析数据不进行盘中动态维护");

struct KLineControls : KLineFixture, ::testing::Test {
    QList<QLabel*> captions() const
    {
        return {chart->nameField(), chart->pMA5(), chart->pMA10(), chart->pMA20(), chart->vol1(), chart->vol2(),
                chart->vol3(), chart->zb1(), chart->zb2(), chart->zb3(), chart->zb4()};
    }
    // The caption fields' first frames, in the order of captions().
    void expectFirstCaptionFrames() const
    {
        // Expected y values are derived from the view height H and the unit height u. For H = 400
        // the title row is at 400 − 35 = 365, the same y the period pop-up takes after the 600 ×
        // 400 resize in the next tests.
        const float H = chart->viewHeight();
        const float u = chart->m_fPerUnitHeight();
        const float title = H - 35;
        const float volume = H - 60 - 6 * u;
        const float indicator = 2 * u + 20;
        // In the first frames pMA20 (index 3) sits on the volume row and vol3 (index 6) on the
        // title row, so the order of captions() decides which frame each field is checked against.
        const QRectF frames[] = {{0, title, 120, 30},   {120, title, 100, 30},   {220, title, 100, 30},
                                 {0, volume, 100, 20},  {120, volume, 100, 20},  {220, volume, 100, 20},
                                 {320, title, 100, 20}, {0, indicator, 100, 20}, {100, indicator, 100, 20},
                                 {200, indicator, 100, 20}, {300, indicator, 100, 20}};
        const QList<QLabel*> fields = captions();
        for (int k = 0; k < fields.size(); ++k) {
            // SCOPED_TRACE puts the index into any failure message, so a wrong frame points at one
            // field.
            SCOPED_TRACE(k);
            expectFrame(fields.at(k), frames[k]);
        }
    }
    // Collects the pop-up's item texts in index order, so a comparison also catches reordered
    // items.
    static QStringList items(const QComboBox* popup)
    {
        QStringList texts;
        for (int k = 0; k < popup->count(); ++k)
            texts << popup->itemText(k);
        return texts;
    }
};

TEST_F(KLineControls, TheCaptionFieldsStartEmptyAtTheirFirstFramesInTheirColours)
{
    expectFirstCaptionFrames();
    // Indexed like captions(). The name field is Flat, and each MA, volume and indicator group
    // cycles Flat, Yellow, Purple; the fourth indicator caption alone is Green.
    const QColor colours[] = {colours::Flat,   colours::Flat, colours::Yellow, colours::Purple,
                              colours::Flat,   colours::Yellow, colours::Purple, colours::Flat,
                              colours::Yellow, colours::Purple, colours::Green};
    const QList<QLabel*> fields = captions();
    for (int k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(k);
        const QLabel* field = fields.at(k);
        EXPECT_EQ(field->parentWidget(), chart);
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(field->textFormat(), Qt::PlainText);
        // Only the name field, index 0, uses 15 px; every other caption uses 13 px.
        EXPECT_EQ(field->font().pixelSize(), k == 0 ? 15 : 13);
        EXPECT_EQ(field->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(field->palette().color(QPalette::WindowText), colours[k]);
        EXPECT_EQ(field->palette().color(QPalette::Window), colours::Background);
        EXPECT_TRUE(field->alignment() & Qt::AlignLeft);
        // Empty, it covers nothing the chart draws.
        EXPECT_FALSE(field->autoFillBackground());
        // Mouse events pass through the caption to what lies beneath it, here the chart that is
        // its parent.
        EXPECT_TRUE(field->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(KLineControls, TheAxisFieldsAreRedRightAlignedAndCentredOnTheirLines)
{
    const QList<QLabel*>& axis = chart->axisArray();
    // Twelve fields: six price lines, two volume lines, the volume unit at index 8, and three
    // indicator lines.
    ASSERT_EQ(axis.size(), 12);
    // Each 20-high field is centred on its line, so y is the line minus 10. The price grid fields
    // are 52 apart here, one unit height at this size.
    const QRectF frames[] = {{766, 567, 47, 20}, {766, 515, 47, 20}, {766, 463, 47, 20}, {766, 411, 47, 20},
                             {766, 359, 47, 20}, {766, 307, 47, 20}, {766, 235, 47, 20}, {766, 183, 47, 20},
                             {766, 142, 40, 18}, {766, 111, 47, 20}, {766, 59, 47, 20},  {766, 7, 47, 20}};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const QLabel* field = axis.at(k);
        expectFrame(field, frames[k]);
        EXPECT_EQ(field->parentWidget(), chart);
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(field->textFormat(), Qt::PlainText);
        EXPECT_EQ(field->palette().color(QPalette::WindowText), colours::Up);
        EXPECT_TRUE(field->alignment() & Qt::AlignRight);
        EXPECT_EQ(field->font().pixelSize(), k == 8 ? 10 : 13);
        // Only the volume unit's field carries a tag.
        EXPECT_EQ(field->property("tag"), k == 8 ? QVariant(12) : QVariant()) << k;
    }
}

TEST_F(KLineControls, ThePopUpsOfferTheirItemsWithThePlaceholdersShownUntilAChoice)
{
    // Frames of the indicator, period and adjustment pop-ups at the chart's first size. All three
    // share the same x.
    expectFrame(chart->zbButton(), QRectF(664, 121, 100, 20));
    expectFrame(chart->zqButton(), QRectF(664, 582, 100, 30));
    expectFrame(chart->fqButton(), QRectF(664, 245, 100, 20));
    EXPECT_EQ(items(chart->zbButton()),
              QStringList({"MACD", "KDJ", "RSI", "BIAS", "DMA", "OBV", "ROC", "MTM", "CR", "DMI", "BRAR", "VR",
                           "TRIX", "EMV", "WR", "CCI", "PSY", "DPO", "BOLL", "ASI", "SAR"}));
    EXPECT_EQ(items(chart->zqButton()),
              QStringList({"5分钟线", "15分钟线", "30分钟线", "60分钟线", "日线", "周线", "月线"}));
    EXPECT_EQ(items(chart->fqButton()), QStringList({"不复权", "前复权", "后复权"}));
    EXPECT_EQ(chart->zbButton()->currentText(), QStringLiteral("MACD"));
    // The placeholders are UTF-8 literals, converted with fromUtf8 before being compared with
    // placeholderText().
    for (const auto& [popup, placeholder] : {std::pair{chart->zqButton(), "周期"}, std::pair{chart->fqButton(), "不复权"}}) {
        // An index of −1 means nothing is selected, so the pop-up shows its placeholder text
        // instead of an item.
        EXPECT_EQ(popup->currentIndex(), -1);
        EXPECT_EQ(popup->placeholderText(), QString::fromUtf8(placeholder));
        // The keys stay with the stock screen.
        EXPECT_EQ(popup->focusPolicy(), Qt::NoFocus);
    }

    // New bars select the period and the indicator; the adjustment keeps its placeholder.
    chart->setPeriodIndex(5);
    chart->setZbIndex(18);
    load(uitest::dailyBars(30, kFirstDay));
    EXPECT_EQ(chart->zqButton()->currentText(), QStringLiteral("周线"));
    EXPECT_EQ(chart->zbButton()->currentText(), QStringLiteral("BOLL"));
    EXPECT_EQ(chart->fqButton()->currentIndex(), -1);
    // The name field joins the quoted name with the selected period's item text in parentheses.
    EXPECT_EQ(chart->nameField()->text(), QStringLiteral("浦发银行(周线)"));
}

TEST_F(KLineControls, ANewSizePlacesEveryFieldAndPopUpAgain)
{
    // The measurer lives for the whole test, across every draw below.
    testkit::FakeTextMeasurer measurer;
    load(uitest::dailyBars(280, kFirstDay));
    chart->calVol();
    chart->calZB();
    chart->drawCaption();
    // Guards the last check: drawCaption must have moved at least pMA20 or vol1 off its first
    // frame, so expectFirstCaptionFrames after setFrame shows that the resize put them back.
    ASSERT_NE(platform::bottomLeftFrame(chart->pMA20()).y(), platform::bottomLeftFrame(chart->vol1()).y());

    // The axis x follows the width: 766 at the 814-wide first frame and 552 here, both width − 48.
    chart->setFrame(QRectF(0, 0, 600, 400));
    const float u = chart->m_fPerUnitHeight();
    const QList<QLabel*>& axis = chart->axisArray();
    // The lines: the price pane's top and grid lines 5 … 1, the volume bars' top and middle, the indicator plot's
    // top, middle and bottom.
    const QRectF& price = chart->kLineRect();
    const QRectF& volume = chart->volRect();
    const QRectF& indicator = chart->zbRect();
    // Index 8 holds 0 as a filler. The unit field is not centred on a line and is checked against
    // its own fixed frame below.
    const float lines[] = {float(price.y() + price.height()), float(price.y() + price.height() - u),
                           float(price.y() + price.height() - 2 * u), float(price.y() + price.height() - 3 * u),
                           float(price.y() + price.height() - 4 * u), float(price.y() + price.height() - 5 * u),
                           float(volume.y() + volume.height() - 20), float(volume.y() + volume.height() - 20 - u),
                           0, float(indicator.y() + indicator.height() - 20),
                           float(indicator.y() + indicator.height() - 20 - u),
                           float(indicator.y() + indicator.height() - 20 - 2 * u)};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        if (k == 8)
            expectFrame(axis.at(k), QRectF(552, 98.6, 40, 18));
        else
            expectFrame(axis.at(k), QRectF(552, lines[k] - 10, 47, 20));
    }
    // Pins the price pane's top line at 360 for this size, independent of the formula above.
    expectFrame(axis.at(0), QRectF(552, 350, 47, 20));
    // Both pop-ups that track u are placed from the unit height: indicator at 2u + 17, adjustment
    // at 4u + 37. The period pop-up stays on the title row at 400 − 35.
    expectFrame(chart->zbButton(), QRectF(450, 2 * u + 17, 100, 20));
    expectFrame(chart->zqButton(), QRectF(450, 365, 100, 30));
    expectFrame(chart->fqButton(), QRectF(450, 4 * u + 37, 100, 20));
    expectFirstCaptionFrames();
}

// Where the panes are too low for every axis value (a 1,120 x 475 window
// with the trade panel leaves the chart some 150 points), values are left
// out rather than overlapped: the price pane's top value always stands, and
// at a usual size every value does.
TEST_F(KLineControls, WhereThePanesAreTooLowAxisValuesAreLeftOutRatherThanOverlapped)
{
    testkit::FakeTextMeasurer measurer;
    const QList<QLabel*>& axis = chart->axisArray();
    // A label's text band is its frame's centre plus or minus half the font's line height. Two
    // visible values overlap exactly when their bands intersect.
    const auto band = [](const QLabel* field) {
        const qreal centre = platform::bottomLeftFrame(field).center().y();
        const qreal half = QFontMetricsF(field->font()).height() / 2;
        return std::pair{centre - half, centre + half};
    };
    for (int height : {617, 400, 300, 250, 200, 175, 150, 120}) {
        SCOPED_TRACE(height);
        // The frame is set before load() so the bars are laid out, and the axis drawn, at the
        // height under test.
        chart->setFrame(QRectF(0, 0, 814, height));
        load(uitest::dailyBars(280, kFirstDay));
        chart->calVol();
        chart->calZB();
        chart->drawAxis();
        QStringList shown;
        for (int k = 0; k < axis.size(); ++k) {
            // Hidden fields are skipped both as the first and as the second of a pair. Only values
            // actually shown must keep apart.
            if (axis.at(k)->isHidden())
                continue;
            shown << axis.at(k)->text();
            for (int j = k + 1; j < axis.size(); ++j) {
                if (axis.at(j)->isHidden())
                    continue;
                const auto [bottom, top] = band(axis.at(k));
                const auto [otherBottom, otherTop] = band(axis.at(j));
                EXPECT_TRUE(top <= otherBottom || otherTop <= bottom) << axis.at(k)->text().toStdString() << " and "
                                                                      << axis.at(j)->text().toStdString();
            }
        }
        // Whatever the height, the price pane's top value, field 0, stays visible.
        EXPECT_FALSE(axis.at(0)->isHidden());
        if (height >= 400) {
            EXPECT_EQ(shown.size(), axis.size());
        }
        if (height == 150) {
            EXPECT_LT(shown.size(), axis.size());
            // At 150 points, where values must drop out, a screenshot is saved to the screens
            // directory, which mkpath creates first.
            ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
            EXPECT_TRUE(grab().save(QStringLiteral(QELMAR_SCREENS_DIR "/kline-low-panes.png")));
        }
    }
}

// A value wider than its axis field (47 x 20, font 13; the unit's 40 x 18,
// font 10) is drawn smaller, or cut at its end with "…" below the least
// size: never its right end alone, which would read as another number.
TEST_F(KLineControls, AnAxisFieldShowsAWideValueWholeSmallerOrRounded)
{
    // whole says whether a 47-wide, 13 px field should show the text unchanged. Of the cases here,
    // only the 13-character "-234084320.00" is expected to be altered.
    const struct Case {
        const char* text;
        bool whole;
    } cases[] = {
        {"-234084320.00", false}, {"9999.99万", true}, {"-9999.99万", true}, {"250百万", true},
        {"-234百万", true},        {"1745.00", true},   {"-1234.567", true},  {"99999.999", true},
        {"0.00", true},           {"214748", true},    {"X10000", true},
    };
    const QList<QLabel*>& axis = chart->axisArray();
    for (int k = 0; k < axis.size(); ++k) {
        // Every axis field must be a FittedLabel. An empty cast result fails here, before shown()
        // would be called on it.
        auto* field = qobject_cast<platform::FittedLabel*>(axis.at(k));
        ASSERT_NE(field, nullptr) << k;
        const QRectF frame = platform::bottomLeftFrame(field);
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            SCOPED_TRACE(testing::Message() << "field " << k << ": " << c.text);
            chartfields::setText(field, text);
            // text() keeps the full value, whatever the label shows after fitting.
            EXPECT_EQ(field->text(), text);
            const platform::FittedText shown = field->shown();
            testkit::expectShownAsItself(shown, text, frame.width(), field->font().pixelSize());
            // The unit field (index 8) is narrower and smaller, so the whole flags are not checked
            // there. Only the reads-as-itself check applies to it.
            if (k != 8) {
                EXPECT_EQ(shown.text == text, c.whole) << shown.text.toStdString();
            }
        }
    }
}

// Every axis value of a chart of large figures reads as itself: prices of
// 1,000 and more in two and three decimals, the largest volumes, OBV far
// below zero, ASI and VR; those a chart of such a security shows are whole.
TEST_F(KLineControls, TheAxisValuesOfLargeFiguresReadAsThemselves)
{
    const struct Case {
        // dataPre is the security's number of decimals. zbIndex picks the indicator by its
        // position in the pop-up: 5 is OBV, 19 ASI, 11 VR.
        int32_t dataPre;
        float maxPrice, minPrice;
        int zbIndex;
        float maxZb, minZb;
    } cases[] = {
        {2, 1799.99f, 1650.00f, 5, -5000000, -234084320},
        {3, 1234.567f, 1100.000f, 5, 250000000, -990000000},
        {3, 9999.999f, 9000.000f, 19, 98765.43f, -12345.67f},    // ASI
        {2, 12.34f, 10.00f, 11, 999999.9f, 0},                    // VR
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPrice << " " << c.zbIndex);
        state::SinHqInfo info = uitest::quote(QStringLiteral("贵州茅台"), c.maxPrice);
        info.dataPre = c.dataPre;
        // The bounds are set after load() and before drawAxis(), so the axis is written from these
        // extremes, not from the bars.
        load(uitest::dailyBars(30, kFirstDay), info);
        chart->setZbIndex(c.zbIndex);
        chart->setM_MaxPrice(c.maxPrice);
        chart->setM_MinPrice(c.minPrice);
        // The largest int32 volume stands in for the widest volume value the axis can be given.
        chart->setM_MaxVol(std::numeric_limits<int32_t>::max());
        chart->setM_MaxZb(c.maxZb);
        chart->setM_MinZb(c.minZb);
        chart->drawAxis();
        for (QLabel* label : chart->axisArray()) {
            const auto* field = qobject_cast<platform::FittedLabel*>(label);
            testkit::expectShownAsItself(field->shown(), field->text(), platform::bottomLeftFrame(field).width(),
                                        field->font().pixelSize());
            // Beyond reading as itself, every value in these cases must be shown unaltered.
            EXPECT_EQ(field->shown().text, field->text()) << "cut: " << field->text().toStdString();
        }
    }
}

// OBV of a three-decimal security between -99,999,999 and -10,000,000 is
// written in 万 with three decimals, wider than an axis field even at the
// least size: every label reads with its 万, rounded, never cut.
TEST_F(KLineControls, OBVOfAThreeDecimalSecurityFarBelowZeroReadsWithItsUnit)
{
    // Three decimals with OBV (index 5) gives the 万 form with three decimals checked below.
    state::SinHqInfo info = uitest::quote(QStringLiteral("B股"), 0.5f);
    info.dataPre = 3;
    load(uitest::dailyBars(30, kFirstDay), info);
    chart->setZbIndex(5);
    int rounded = 0;
    for (const float top : {-10000000.0f, -42129300.0f, -99999999.0f})
        for (float bottom = top; bottom >= -99999999.0f; bottom -= 4321987.0f) {
            chart->setM_MaxZb(top);
            chart->setM_MinZb(bottom);
            chart->drawAxis();
            // Fields 9 to 11 are the indicator plot's top, middle and bottom values.
            for (int k = 9; k < 12; ++k) {
                const auto* field = qobject_cast<platform::FittedLabel*>(chart->axisArray().at(k));
                SCOPED_TRACE(testing::Message() << top << " " << bottom << " field " << k << ": "
                                                << field->text().toStdString());
                ASSERT_TRUE(field->text().endsWith(u"万"));
                EXPECT_TRUE(field->shown().text.endsWith(u"万")) << field->shown().text.toStdString();
                testkit::expectShownAsItself(field->shown(), field->text(),
                                            platform::bottomLeftFrame(field).width(), field->font().pixelSize());
                // Counts the values shown in a form different from text(). The final check needs
                // at least one, so the rounding path is exercised, not just wide-enough values.
                rounded += field->shown().text != field->text() ? 1 : 0;
            }
        }
    // Fails if no value in the whole sweep needed rounding.
    EXPECT_GT(rounded, 0);
}

// Pictures of a security priced above 1,000, in two and in three decimals,
// with ASI: every value shown whole.
TEST_F(KLineControls, PicturesOfASecurityAboveOneThousandWithASI)
{
    // Real fonts are loaded so both the pictures and the fitting use actual text widths.
    uitest::RealFonts fonts;
    for (const auto& [dataPre, name] : {std::pair{2, "kline-above-1000-asi.png"}, std::pair{3, "kline-above-1000-asi-3.png"}}) {
        QList<state::Analyse_Unit> bars = uitest::generatedBars(280);
        for (state::Analyse_Unit& bar : bars)
            for (float* price : {&bar.openp, &bar.highp, &bar.lowp, &bar.closep})
                *price *= 87.3f;
        state::SinHqInfo info = uitest::quote(QStringLiteral("贵州茅台"), bars.last().closep);
        // The previous close is taken from bar 278, the next-to-last of the 280.
        info.closeP = bars.at(278).closep;
        info.dataPre = dataPre;
        // The indicator is set to ASI before load(), so the load draws with it.
        chart->setZbIndex(19);
        load(bars, info);
        const QImage picture = grab();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
        EXPECT_TRUE(picture.save(QStringLiteral(QELMAR_SCREENS_DIR "/") + QLatin1String(name)));
        ASSERT_GT(chart->m_MaxPrice(), 1000);
        // Besides the axis, the first two indicator captions and the MA5 caption must show their
        // text uncut.
        for (QLabel* label : chart->axisArray() + QList<QLabel*>{chart->zb1(), chart->zb2(), chart->pMA5()}) {
            const auto* field = qobject_cast<platform::FittedLabel*>(label);
            EXPECT_EQ(field->shown().text, field->text()) << "cut: " << field->text().toStdString();
        }
    }
}

// ---- Actions.

struct KLineActions : KLineControls {
    // Bars are loaded first and host.changes is then zeroed, so every count in these tests comes
    // from the action under test alone.
    KLineActions()
    {
        load(uitest::dailyBars(280, kFirstDay));
        host.changes = 0;
    }
    // A user's choice in the pop-up, as the pop-up reports it.
    static void choose(QComboBox* popup, int item) { emit popup->activated(item); }
    testkit::ScriptedAlertService alerts;
};

TEST_F(KLineActions, AChosenPeriodReloadsEvenTheCurrentOne)
{
    // Period 4 is chosen twice in a row: even the already-current period reloads.
    for (int period : {4, 4, 0}) {
        SCOPED_TRACE(period);
        // ReadNum is set to 280 before each choice, so a reset to 0 shows that this choice
        // reloaded.
        chart->setM_ReadNum(280);
        const int before = host.changes;
        choose(chart->zqButton(), period);
        EXPECT_EQ(chart->periodIndex(), period);
        EXPECT_EQ(chart->m_ReadNum(), 0);
        EXPECT_EQ(host.changes, before + 1);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(KLineActions, AChosenIndicatorOnlyRedraws)
{
    // An indicator change redraws exactly once, with no reload, host change or page request.
    const int redraws = chart->runCounts().redraws;
    choose(chart->zbButton(), 2);
    EXPECT_EQ(chart->zbIndex(), 2);
    EXPECT_EQ(chart->runCounts().redraws, redraws + 1);
    EXPECT_EQ(chart->m_ReadNum(), 280);
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(host.pages, 0);
}

TEST_F(KLineActions, BackwardAdjustmentIsRequestedFirstThenWarnedOfOnce)
{
    // The expected alert's callback checks that host.changes is already 1 when the warning comes,
    // so the new request is made before the warning appears.
    alerts.expect(1, [this] { EXPECT_EQ(host.changes, 1) << "the request goes before the warning"; });
    choose(chart->fqButton(), 2);
    EXPECT_EQ(chart->fqFlag(), 2);
    EXPECT_EQ(chart->m_ReadNum(), 0);
    EXPECT_EQ(host.changes, 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("提示"));
    EXPECT_EQ(alerts.alerts().at(0).text, kBackwardWarning);
    EXPECT_EQ(alerts.alerts().at(0).buttons, QStringList{QStringLiteral("确定")});

    // Choosing backward adjustment again while it is current changes nothing: no request, no
    // ReadNum reset, no second warning.
    chart->setM_ReadNum(280);
    choose(chart->fqButton(), 2);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(chart->m_ReadNum(), 280);
    EXPECT_EQ(alerts.alerts().size(), 1);

    // Moving to forward adjustment reloads, but only backward adjustment raises the warning.
    choose(chart->fqButton(), 1);
    EXPECT_EQ(chart->fqFlag(), 1);
    EXPECT_EQ(chart->m_ReadNum(), 0);
    EXPECT_EQ(host.changes, 2);
    EXPECT_EQ(alerts.alerts().size(), 1);
}

TEST_F(KLineActions, NoAdjustmentOnANewChartIsNoChange)
{
    // A fresh fixture is used because the fixture's constructor has already loaded this chart. The
    // fresh chart starts with flag 0, so choosing 0 is a choice of the current value.
    KLineFixture fresh;
    choose(fresh.chart->fqButton(), 0);
    EXPECT_EQ(fresh.chart->fqFlag(), 0);
    EXPECT_EQ(fresh.host.changes, 0);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(KLineActions, TheChartsOwnSelectionsRunNoAction)
{
    const int redraws = chart->runCounts().redraws;
    chart->setPeriodIndex(6);
    chart->setZbIndex(20);
    chart->setFqFlag(2);
    // showTitleAndSelections brings the pop-ups in line with the chart's indices. Then
    // setCurrentIndex on the adjustment pop-up changes only the pop-up.
    chart->showTitleAndSelections();
    chart->fqButton()->setCurrentIndex(1);
    EXPECT_EQ(chart->zqButton()->currentIndex(), 6);
    EXPECT_EQ(chart->zbButton()->currentIndex(), 20);
    // The flag stays 2 though the pop-up now shows index 1: setting the index from code runs no
    // action, so there is no reload, redraw or alert.
    EXPECT_EQ(chart->fqFlag(), 2);
    EXPECT_EQ(chart->m_ReadNum(), 280);
    EXPECT_EQ(chart->runCounts().redraws, redraws);
    EXPECT_EQ(host.changes, 0);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(KLineActions, ChangeZbTakesOnlyAnotherKnownIndicator)
{
    struct Case {
        int n;
        int zbIndex;
        int redraws;
    };
    // 21 and −1 are outside the 21 indicators and 0 is already current, so none of them redraws. 5
    // redraws once and then not again, and 20, the last indicator, is taken.
    const Case cases[] = {{21, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {5, 5, 1}, {5, 5, 0}, {20, 20, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const int before = chart->runCounts().redraws;
        chart->changeZb(c.n);
        EXPECT_EQ(chart->zbIndex(), c.zbIndex);
        EXPECT_EQ(chart->runCounts().redraws, before + c.redraws);
    }
    EXPECT_EQ(host.changes, 0);
}

TEST_F(KLineActions, OnActionOkOneTakesTheSelectedIndicator)
{
    chart->setNSelectIndex(7);
    // Only 1 applies the selection. 0, 2 and −1 leave the indicator at 0.
    for (int n : {0, 2, -1})
        chart->OnActionOk(n);
    EXPECT_EQ(chart->zbIndex(), 0);
    chart->OnActionOk(1);
    EXPECT_EQ(chart->zbIndex(), 7);
    // An index of 30 lies beyond the indicator list and is ignored, so 7 remains.
    chart->setNSelectIndex(30);
    chart->OnActionOk(1);
    EXPECT_EQ(chart->zbIndex(), 7);
}

TEST_F(KLineActions, TheSmallOperationsAnswerAsGiven)
{
    EXPECT_TRUE(chart->isMultipleTouchEnabled());
    // A 3-4-5 triangle: the points differ by 3 and 4, so the distance is 5. Equal points give 0.
    EXPECT_FLOAT_EQ(DataFxtComponent::distanceBetweenTwoPoints({1, 2}, {4, 6}), 5);
    EXPECT_FLOAT_EQ(DataFxtComponent::distanceBetweenTwoPoints({-3, 0}, {-3, 0}), 0);
}

TEST_F(KLineControls, AServerNameIsShownAsPlainCharacters)
{
    // A name holding markup must appear literally, tags included.
    load(uitest::dailyBars(10, kFirstDay), uitest::quote(QStringLiteral("<b>x</b>")));
    EXPECT_EQ(chart->nameField()->text(), QStringLiteral("<b>x</b>(日线)"));
    EXPECT_EQ(chart->nameField()->textFormat(), Qt::PlainText);
    // Once the name field has text it fills its background, unlike the empty captions in the first
    // test.
    EXPECT_TRUE(chart->nameField()->autoFillBackground());
}

} // namespace
