// The indicator pane: the series of the engine table in colour order, the
// dashed reference levels, the MACD bars, and the bars and dots of SAR.
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "platform/ui/Colours.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>

namespace colours = platform::colours;
using Part = KLineScene::Part;

namespace {

// Each value is an index into the indicator table, the same one zbIndex_ holds. Only the
// indicators this file treats apart are named, and every other index goes through the default
// branches.
enum Indicator { MACD = 0, RSI = 2, ROC = 6, MTM = 7, BRAR = 10, VR = 11, TRIX = 12, EMV = 13, CCI = 15, PSY = 16,
                 DPO = 17, BOLL = 18, SAR = 20 };

// The colours of an indicator's lines, in the order of the engine table's lines.
const QColor& lineColour(size_t k)
{
    static const QColor* const kColours[] = {&colours::Flat, &colours::Yellow, &colours::Purple,
                                             &colours::FallingBar};
    // An index past the fourth colour clamps to FallingBar, so any fifth line would share the
    // fourth line's colour.
    return *kColours[std::min(k, std::size(kColours) - 1)];
}

// The reference levels an indicator draws for its range; all tests are strict.
std::vector<float> referenceLevels(int zbIndex, float maxZb, float minZb)
{
    std::vector<float> levels;
    const auto level = [&](bool shown, float value) {
        if (shown)
            levels.push_back(value);
    };
    // Worked case: CCI with a range of 150 to -30 gets 0 and 100 but not -100, since -30 is not
    // below -100.
    switch (zbIndex) {
    case ROC:
        // ROC gets all three levels or none. A top of exactly 7 gives none because the test is
        // strict.
        if (maxZb > 7 && minZb < -7)
            levels = {-6.5f, 0, 6.5f};
        break;
    case MTM:
        level(maxZb > 110 && minZb < 90, 100);
        break;
    case BRAR:
    case VR:
    case TRIX:
        level(maxZb > 450, 400);
        level(minZb < 40, 40);
        break;
    case EMV:
    case DPO:
        level(maxZb > 0 && minZb < 0, 0);
        break;
    case CCI:
        level(maxZb > 0 && minZb < 0, 0);
        level(maxZb > 100, 100);
        level(minZb < -100, -100);
        break;
    case PSY:
        level(maxZb > 75 && minZb < 75, 75);
        level(maxZb > 25 && minZb < 25, 25);
        break;
    default:
        break;
    }
    return levels;
}

} // namespace

// MACD's curves and histogram use zbCentredY. Every other series, the reference levels and the SAR
// dots use zbY.
float DataFxtComponent::zbY(float value) const { return float(zbRect_.y()) - getZBYPos(value, 2); }

float DataFxtComponent::zbCentredY(float value) const { return float(zbRect_.y()) + getZBYPos(value, 1); }

void DataFxtComponent::drawZb(KLineScene& scene, int32_t from) const
{
    const std::vector<klinecalc::zb_Unit>& records = zbState_.m_ZbData;
    // The records must cover every window bar, from m_LeftNum_ to m_LeftNum_ + m_DrawNum_ - 1. The
    // sum is taken in 64 bits so it cannot overflow. With 100 records, a window at 60 and 50 bars,
    // nothing is drawn.
    if (records.empty() || int64_t(records.size()) < int64_t(m_LeftNum_) + m_DrawNum_ || m_LeftNum_ < 0 ||
        zbIndex_ < 0 || zbIndex_ >= klinecalc::kIndicatorCount)
        return;
    const klinecalc::IndicatorInfo& info = klinecalc::indicatorTable()[size_t(zbIndex_)];
    // Maps window bar i to its record.
    const auto record = [&](int32_t i) -> const klinecalc::zb_Unit& { return records[size_t(m_LeftNum_ + i)]; };

    // One series from window bar `first` on, each segment its own stroke.
    const auto line = [&](const QColor& colour, int32_t first, const auto& y) {
        scene.setStyle(Part::IndicatorLine, colour, true);
        // Each segment joins bar i - 1 to bar i. With first 0 and from 5, the first segment drawn
        // runs from bar 5 to bar 6.
        for (int32_t i = std::max(first, from) + 1; i < m_DrawNum_; ++i)
            scene.addSegment(barCentre(zbRect_, i - 1), y(i - 1), barCentre(zbRect_, i), y(i));
    };
    const auto plainLines = [&](std::span<const klinecalc::ZbField> fields) {
        for (size_t k = 0; k < fields.size(); ++k)
            line(lineColour(k), 0, [&](int32_t i) { return zbY(record(i).*fields[k]); });
    };
    const auto levels = [&] {
        scene.setStyle(Part::Level, colours::Flat, true, true);
        for (float level : referenceLevels(zbIndex_, zbState_.m_MaxZb, zbState_.m_MinZb))
            scene.addSegment(zbRect_.x(), zbY(level), zbRect_.x() + zbRect_.width(), zbY(level));
    };

    switch (zbIndex_) {
    case MACD:
        // Only the first two table lines are drawn as curves. The histogram is drawn from
        // macd_MACD instead.
        for (size_t k = 0; k < 2; ++k)
            line(lineColour(k), 0, [&](int32_t i) { return zbCentredY(record(i).*info.lines[k]); });
        drawMacdBars(scene, from);
        break;
    case RSI: {
        int32_t first = 0;
        // Skips the leading window bars whose RSI1 is not positive; the negated test also skips
        // NaN. If no bar qualifies, nothing is drawn.
        while (first < m_DrawNum_ && !(record(first).rsi_RSI1 > 0))
            ++first;
        if (first == m_DrawNum_)
            break;
        // The later lines fall back on RSI1 where their own value is not positive.
        for (size_t k = 0; k < info.lines.size(); ++k)
            line(lineColour(k), first, [&](int32_t i) {
                const float value = record(i).*info.lines[k];
                // For example, RSI2 of 0 beside an RSI1 of 45 is drawn at the height of 45.
                return zbY(value > 0 ? value : record(i).rsi_RSI1);
            });
        break;
    }
    case ROC:
        plainLines(info.lines);
        // ROC adds its levels after its lines, while the default branch adds them before.
        levels();
        break;
    case BOLL:
        plainLines(info.lines);
        drawBARLine(scene, from);
        break;
    case SAR:
        // SAR draws no table lines, only the bars and then the dots.
        drawBARLine(scene, from);
        drawSarDots(scene, from);
        break;
    default:
        levels();
        plainLines(info.lines);
        break;
    }
}

void DataFxtComponent::drawMacdBars(KLineScene& scene, int32_t from) const
{
    // Each bar is a vertical segment from this zero line to the centred height of its value.
    // Positive values use Up, and zero or negative values use FallingBar.
    const float zero = float(zbRect_.y()) + m_fPerUnitHeight_;
    for (int32_t i = std::max(from, 0); i < m_DrawNum_; ++i) {
        // This relies on drawZb's check that the records cover the window.
        const float value = zbState_.m_ZbData[size_t(m_LeftNum_ + i)].macd_MACD;
        scene.setStyle(Part::Histogram, value > 0 ? colours::Up : colours::FallingBar, true);
        const float x = barCentre(zbRect_, i);
        scene.addSegment(x, zero, x, zbCentredY(value));
    }
}

void DataFxtComponent::drawSarDots(KLineScene& scene, int32_t from) const
{
    const std::vector<std::string>& directions = zbState_.positionArray;
    // 1 falling, 0 rising; any other direction, or none held, keeps the colour in force.
    const auto colourOf = [&](size_t index) -> const QColor* {
        if (index >= directions.size())
            return nullptr;
        // An empty or non-numeric string parses as 0 and so counts as rising.
        const long direction = std::strtol(directions[index].c_str(), nullptr, 10);
        return direction == 1 ? &colours::Green : direction == 0 ? &colours::Up : nullptr;
    };
    // No dot is drawn for window bars 0 to 3.
    constexpr int32_t kFirstDot = 4;
    const int32_t first = std::max(from, kFirstDot);
    // The colour in force before the first dot drawn: that of the last direction before it.
    const QColor* colour = &colours::Flat;
    // For example, with from at 10, bars 9 down to 4 are searched. If bar 8 holds "1", the dots
    // start green; if no bar holds 1 or 0, they start Flat.
    for (int32_t i = first - 1; i >= kFirstDot; --i)
        if (const QColor* set = colourOf(size_t(m_LeftNum_ + i))) {
            colour = set;
            break;
        }
    for (int32_t i = first; i < m_DrawNum_; ++i) {
        const size_t index = size_t(m_LeftNum_ + i);
        if (const QColor* set = colourOf(index))
            colour = set;
        scene.setStyle(Part::SarDot, *colour, true);
        const float x = barCentre(zbRect_, i);
        const float y = zbY(zbState_.m_ZbData[index].zb_1);
        // A 4 by 4 dot centred on the bar's SAR value.
        scene.addDot(QRectF(x - 2, y - 2, 4, 4));
    }
}
