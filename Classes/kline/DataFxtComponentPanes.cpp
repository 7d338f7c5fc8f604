// The K-line chart's paint: frame and grid, the price and volume panes, the
// bar line of the indicator pane, and the engine run kept under its inputs.
#include "Classes/kline/DataFxtComponent.h"
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Colours.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace colours = platform::colours;
using Part = KLineScene::Part;

namespace {

struct Average {
    float state::Analyse_Unit::*field;
    int32_t firstBar;  // the first bar with the average's full history
    const QColor& colour;
};

// Visits window bar i (bar left + i) in order from window bar `from`; the
// walk stops at the first bar past those held. False when it stopped there.
template <class Visit>
bool visitWindowBars(const QList<state::Analyse_Unit>& bars, int32_t left, int32_t from, int32_t count, Visit visit)
{
    for (int32_t i = std::max(from, 0); i < count; ++i) {
        const int64_t index = int64_t(left) + i;
        if (index >= bars.size())
            return false;
        if (index >= 0)
            visit(i, bars.at(index));
    }
    return true;
}

const QColor& barColour(const state::Analyse_Unit& bar)
{
    if (bar.closep > bar.openp)
        return colours::Up;
    if (bar.closep < bar.openp)
        return colours::FallingBar;
    return colours::Flat;
}

} // namespace

DataFxtComponent::EngineKey DataFxtComponent::engineKey() const
{
    return {barsGeneration_, zbIndex_, m_LeftNum_, m_DrawNum_, m_MaxPrice_, m_MinPrice_};
}

DataFxtComponent::PanesKey DataFxtComponent::panesKey(qreal pixelRatio) const
{
    return {engineKey(), dataFlag_,  m_nShowStyle_, size(), pixelRatio,      viewHeight_,      m_fPerUnitHeight_,
            kLineRect_,  volRect_,   zbRect_,       dPer_,  m_dWidth_,       m_PricePerUnit_,  zbState_.m_MaxZb,
            zbState_.m_MinZb, m_MaxVol_};
}

void DataFxtComponent::runEngineIfStale()
{
    const EngineKey key = engineKey();
    if (engineRunKey_ == key)
        return;
    // Only the newest bar changed since the last run of this indicator: the
    // engine recomputes from that bar, to the values of a run over every bar.
    const bool newestOnly = engineRunKey_ && engineRunKey_->zbIndex == key.zbIndex
        && engineRunOf_ == olderBarsGeneration_ && !m_AnalyseData_.isEmpty();
    const int32_t from = newestOnly ? int32_t(m_AnalyseData_.size()) - 1 : 0;
    calVolFrom(from);
    calZBFrom(from);
    engineRunKey_ = key;
    engineRunOf_ = olderBarsGeneration_;
}

void DataFxtComponent::drawRect(QPainter& painter, const QRectF& /*dirty*/)
{
    // The engine runs first: the panes show its results.
    if (dataFlag_)
        runEngineIfStale();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const PanesKey key = panesKey(ratio);
    if (panesKey_ != key) {
        std::optional<int> firstColumn = redrawScene(key, ratio);
        if (panes_.size() != size() * ratio || panes_.devicePixelRatio() != ratio) {
            panes_ = QImage(size() * ratio, QImage::Format_RGB32);
            panes_.setDevicePixelRatio(ratio);
            firstColumn.reset();
        }
        if (!firstColumn)
            panes_.fill(colours::Background);
        QPainter imagePainter(&panes_);
        if (firstColumn) {
            // Only the columns of the newest bars changed: the image is painted
            // afresh there alone, its other pixels being those of the same items.
            const QRectF changed(*firstColumn / ratio, 0, width(), height());
            imagePainter.setClipRect(changed);
            imagePainter.fillRect(changed, colours::Background);
        }
        scene_.paint(imagePainter, viewHeight_);
        panesKey_ = key;
    }
    painter.drawImage(QPointF(0, 0), panes_);
    if (!dataFlag_)
        return;
    showTitleAndSelections();
    drawAxis();
    drawCaption();
    if (fxtCross_->showFlag() && cursor_ >= m_LeftNum_)
        placeCrossHairOn(cursor_);
}

std::optional<int> DataFxtComponent::redrawScene(const PanesKey& key, qreal pixelRatio)
{
    const qreal columnsRatio = drawsByPixelColumn(pixelRatio) ? pixelRatio : 0;
    PanesKey olderBarsKey = key;
    olderBarsKey.engine.barsGeneration = olderBarsGeneration_;
    const std::optional<std::pair<int32_t, int>> start =
        columnsRatio > 0 && columnsKey_ == olderBarsKey ? newestBarsStart(columnsRatio) : std::nullopt;
    columnsKey_ = columnsRatio > 0 ? std::optional(olderBarsKey) : std::nullopt;
    if (start) {
        KLineScene newest;
        drawScene(newest, columnsRatio, start->first, start->second);
        if (newest.takeColumnsBefore(scene_)) {
            scene_ = std::move(newest);
            ++runCounts_.newestBarScenes;
            return start->second;
        }
    }
    scene_.clear();
    drawScene(scene_, columnsRatio);
    return std::nullopt;
}

std::optional<std::pair<int32_t, int>> DataFxtComponent::newestBarsStart(qreal pixelRatio) const
{
    if (int64_t(m_LeftNum_) + m_DrawNum_ != m_AnalyseData_.size() || m_DrawNum_ <= 0 || dPer_ <= 0)
        return std::nullopt;
    // Beyond the farthest a bar's marks reach from its middle (a SAR dot's 2 points).
    constexpr double kReach = 4;
    const double newest = barCentre(kLineRect_, m_DrawNum_ - 1);
    const int firstColumn = int(std::floor((newest - kReach) * pixelRatio)) - 1;
    // The first bar walked: the marks of the bars before it, and the segment
    // from the bar before it, end short of the first column.
    const double first = std::floor((firstColumn / pixelRatio - kReach - barCentre(kLineRect_, 0)) / dPer_) - 1;
    if (firstColumn <= 0 || first <= 0)
        return std::nullopt;
    return std::pair{int32_t(first), firstColumn};
}

bool DataFxtComponent::drawsByPixelColumn(qreal pixelRatio) const { return dataFlag_ && dPer_ * pixelRatio < 1; }

void DataFxtComponent::drawScene(KLineScene& scene, qreal columnsRatio, int32_t from, int firstColumn) const
{
    drawFrame(scene);
    if (!dataFlag_)
        return;
    if (columnsRatio > 0)
        scene.beginColumns(columnsRatio, viewWidth_, firstColumn);
    drawKLine(scene, from);
    drawVol(scene, from);
    drawZb(scene, from);
    if (columnsRatio > 0)
        scene.endColumns();
}

void DataFxtComponent::DrawRect(KLineScene& scene, const QRectF& rect) const
{
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    scene.addSegment(x, y, x + w, y);
    scene.addSegment(x + w, y + 1, x + w, y + h);
    scene.addSegment(x + w - 1, y + h, x, y + h);
    scene.addSegment(x, y + h - 1, x, y + 1);
}

void DataFxtComponent::drawFrame(KLineScene& scene) const
{
    const float u = m_fPerUnitHeight_;
    scene.setStyle(Part::Frame, colours::ChartFrame, false);
    for (const QRectF* pane : {&kLineRect_, &volRect_, &zbRect_})
        DrawRect(scene, *pane);
    scene.setStyle(Part::UnitBox, colours::ChartFrame, false);
    if (m_nShowStyle_ == 0)
        DrawRect(scene, QRectF(drawWidth_ + 1, volRect_.y(), 45, 20));
    else if (m_nShowStyle_ == 1)
        DrawRect(scene, QRectF(2, volRect_.y() + 2 * u + titleHeight_ - 10, 45, 12));
    scene.setStyle(Part::Border, colours::ChartFrame, false);
    scene.addSegment(0, 1, viewWidth_, 1);
    scene.addSegment(viewWidth_ - 1, 1, viewWidth_ - 1, viewHeight_);
    scene.setStyle(Part::Grid, colours::ChartFrame, false, true);
    const auto gridLines = [&](const QRectF& pane, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const qreal y = pane.y() + i * u;
            scene.addSegment(pane.x(), y, pane.x() + pane.width() - 1, y);
        }
    };
    gridLines(kLineRect_, 1, 5);
    gridLines(volRect_, 0, 2);
    gridLines(zbRect_, 0, 2);
}

float DataFxtComponent::barCentre(const QRectF& pane, int32_t i) const
{
    return float(pane.x()) + barLeft(i) + m_dWidth_ / 2;
}

void DataFxtComponent::drawKLine(KLineScene& scene, int32_t from) const
{
    const float h = m_dWidth_ / 2;
    const bool whole =
        visitWindowBars(m_AnalyseData_, m_LeftNum_, from, m_DrawNum_, [&](int32_t i, const state::Analyse_Unit& bar) {
            const float x = barCentre(kLineRect_, i);
            const float yO = getYPos(bar.openp, 1);
            const float yC = getYPos(bar.closep, 1);
            const float yH = getYPos(bar.highp, 1);
            const float yL = getYPos(bar.lowp, 1);
            scene.setStyle(Part::Candle, barColour(bar), true);
            if (bar.closep > bar.openp) {
                scene.addOutline(QRectF(x - h, yO, m_dWidth_, yC - yO));
                scene.addSegment(x, std::max(yH, yC), x, yC);
                scene.addSegment(x, yO, x, std::min(yL, yO));
            } else if (bar.closep < bar.openp) {
                const QRectF body(x - h, yC, m_dWidth_, yO - yC);
                scene.addOutline(body);
                scene.addSegment(x, yL, x, yH);
                scene.addFilled(body);
            } else {
                scene.addSegment(x - h, yC, x + h, yC);
                scene.addSegment(x, yL, x, yH);
            }
        });
    // Past the last bar held the drawing stops, averages included.
    if (!whole)
        return;
    const int32_t held = int32_t(m_AnalyseData_.size());
    const Average averages[] = {{&state::Analyse_Unit::maFive, 5, colours::Flat},
                                {&state::Analyse_Unit::maTen, 10, colours::Yellow},
                                {&state::Analyse_Unit::maTwn, 20, colours::Purple}};
    for (const Average& average : averages) {
        scene.setStyle(Part::Average, average.colour, true);
        std::optional<QPointF> previous;
        for (int32_t i = std::max(from, 0); i < m_DrawNum_; ++i) {
            const int64_t index = int64_t(m_LeftNum_) + i;
            if (index < average.firstBar || index >= held)
                continue;
            const QPointF point(barCentre(kLineRect_, i), getYPos(m_AnalyseData_.at(index).*average.field, 1));
            if (previous)
                scene.addSegment(previous->x(), previous->y(), point.x(), point.y());
            previous = point;
        }
    }
}

void DataFxtComponent::drawVol(KLineScene& scene, int32_t from) const
{
    const int32_t held = int32_t(m_AnalyseData_.size());
    const int64_t end = int64_t(m_LeftNum_) + m_DrawNum_;
    if (held == 0 || end > held || m_LeftNum_ < 0)
        return;
    const float bottom = float(volRect_.y());
    for (int32_t i = std::max(from, 0); i < m_DrawNum_; ++i) {
        const int32_t index = m_LeftNum_ + i;
        const state::Analyse_Unit& bar = m_AnalyseData_.at(index);
        const QRectF rect(volRect_.x() + double(barLeft(i)), bottom, m_dWidth_, getYPos(float(bar.volumn), 0));
        bool rising = bar.closep > bar.openp;
        if (bar.closep == bar.openp) {
            // Unchanged: against the previous close; the first bar held has none and is left out.
            if (index == 0)
                continue;
            rising = bar.closep > m_AnalyseData_.at(index - 1).closep;
        }
        scene.setStyle(Part::VolumeBar, rising ? colours::Up : colours::FallingBar, true);
        scene.addOutline(rect);
        if (!rising)
            scene.addFilled(rect);
    }
    const std::vector<klinecalc::zb_Unit>& records = zbState_.m_ZbData;
    if (records.empty() || int64_t(records.size()) < end)
        return;
    for (const auto& [field, colour] : {std::pair{&klinecalc::zb_Unit::vol_Five, &colours::Flat},
                                        std::pair{&klinecalc::zb_Unit::vol_Ten, &colours::Yellow}}) {
        scene.setStyle(Part::VolumeAverage, *colour, true);
        for (int32_t i = std::max(from, 0) + 1; i < m_DrawNum_; ++i) {
            const float y0 = bottom + getYPos(records.at(size_t(m_LeftNum_ + i - 1)).*field, 0);
            const float y1 = bottom + getYPos(records.at(size_t(m_LeftNum_ + i)).*field, 0);
            scene.addSegment(barCentre(volRect_, i - 1), y0, barCentre(volRect_, i), y1);
        }
    }
}

void DataFxtComponent::drawBARLine(KLineScene& scene, int32_t from) const
{
    const float h = m_dWidth_ / 2;
    visitWindowBars(m_AnalyseData_, m_LeftNum_, from, m_DrawNum_, [&](int32_t i, const state::Analyse_Unit& bar) {
        const float x = barCentre(zbRect_, i);
        scene.setStyle(Part::BarLine, barColour(bar), true);
        scene.addSegment(x, zbY(bar.closep), x + h, zbY(bar.closep));
        scene.addSegment(x, zbY(bar.highp), x, zbY(bar.lowp));
        scene.addSegment(x, zbY(bar.openp), x - h, zbY(bar.openp));
    });
}
