// The captions of the cursor bar in the three caption rows, and the detail
// box's feed while the cross-hair shows.
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/ChartFields.h"
#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/CrossView.h"
#include "Classes/widgets/QuantityText.h"
#include "platform/TextWidthCache.h"
#include "platform/ui/Geometry.h"

#include <QLabel>
#include <algorithm>
#include <array>
#include <tuple>

namespace {

// The caption names of each indicator, one per line of the indicator table
// in the same order, so that the values are the lines the pane draws.
const std::array<QStringList, klinecalc::kIndicatorCount> kCaptionNames = {{
    {"DIF:", "DEA:", "MACD:"},
    {"K:", "D:", "J:"},
    {"RSI1:", "RSI2:", "RSI3:"},
    {"BIAS1:", "BIAS2:", "BIAS3:"},
    {"DIF:", "AMA:"},
    {"OBV:", "MAOBV:"},
    {"ROC:", "MAROC:"},
    {"MTM:", "MAMTM:"},
    {"CR:", "MA1:", "MA2:"},
    {"PDI:", "MDI:", "ADX:", "ADXR:"},
    {"BR:", "AR:"},
    {"VR:", "MAVR:"},
    {"TRIX:", "MATRIX:"},
    {"EMV:", "MAEMV:"},
    {"WR1:", "WR2:"},
    {"CCI:"},
    {"PSY:", "MAPSY:"},
    {"DPO:", "MADOP:"},
    {"BOLL:", "UPPER:", "LOWER:"},
    {"ASI:", "MAASI:"},
    {"SAR:"},
}};

constexpr float kGap = 5;

// The width a caption gets: its text measured in "Arial" 15, though it is set in 13.
float captionWidth(const QString& text)
{
    return float(platform::TextWidthCache::instance().width(text, QStringLiteral("Arial"), 15));
}

float rightEdge(const QWidget* field)
{
    const QRectF frame = platform::bottomLeftFrame(field);
    return float(frame.x() + frame.width());
}

// The field with the text, as wide as the text, at (x, y).
void placeCaption(QLabel* field, const QString& text, float x, float y, float height)
{
    chartfields::setText(field, text);
    chartfields::setFrame(field, QRectF(x, y, captionWidth(text), height));
}

} // namespace

void DataFxtComponent::drawCaption()
{
    if (m_ReadNum_ < 1 || cursor_ < 0 || cursor_ >= m_AnalyseData_.size())
        return;
    const state::Analyse_Unit& bar = m_AnalyseData_.at(cursor_);
    if (fxtCross_->showFlag())
        feedDetailBox(cursor_);
    captionTitleRow(bar);
    captionVolumeRow(bar);
    captionIndicatorRow();
}

state::Analyse_Unit DataFxtComponent::barBefore(int32_t bar) const
{
    if (bar >= 1 && bar <= m_AnalyseData_.size())
        return m_AnalyseData_.at(bar - 1);
    state::Analyse_Unit previous;
    if (currInfo_)
        previous.closep = currInfo_->closeP;
    return previous;
}

void DataFxtComponent::feedDetailBox(int32_t bar)
{
    const float centre = barLeft(bar - m_LeftNum_) + m_dWidth_ / 2;
    // The box stands on the side away from the cursor.
    chartfields::setFrame(detailView_, centre > drawWidth_ / 2 ? leftDetailRect_ : rightDetailRect_);
    detailView_->showDetail(m_AnalyseData_.at(bar), barBefore(bar));
}

void DataFxtComponent::captionTitleRow(const state::Analyse_Unit& bar)
{
    const char* format = priceFormat(currInfo_ ? currInfo_->dataPre : 0);
    const float y = viewHeight_ - 2 * titleHeight_ + titleHeight_ / 4;
    const float height = 1.5f * titleHeight_;
    float x = rightEdge(nameField_);
    for (const auto& [field, name, value] : {std::tuple{pMA5_, "MA5: ", bar.maFive}, std::tuple{pMA10_, "MA10:", bar.maTen},
                                             std::tuple{pMA20_, "MA20:", bar.maTwn}}) {
        placeCaption(field, QString::fromLatin1(name) + QString::asprintf(format, double(value)), x, y, height);
        x = rightEdge(field);
    }
}

void DataFxtComponent::captionVolumeRow(const state::Analyse_Unit& bar)
{
    const klinecalc::zb_Unit* record = cursorRecord();
    if (fVolUnit_ <= 0) {
        // No unit chosen yet: the names alone, where the fields stand.
        chartfields::setText(vol1_, QStringLiteral("VOL:"));
        if (record) {
            chartfields::setText(vol2_, QStringLiteral("VOL5:"));
            chartfields::setText(vol3_, QStringLiteral("VOL10:"));
        }
        return;
    }
    const float y = viewHeight_ - 6 * m_fPerUnitHeight_ - 3 * titleHeight_;
    const float height = titleHeight_;
    // A unit below 1 (set from outside) divides as 1.
    const int32_t divisor = std::max<int32_t>(1, int32_t(fVolUnit_));
    placeCaption(vol1_, QStringLiteral("VOL:%1").arg(bar.volumn / divisor), float(volRect_.x()), y, height);
    if (!record)
        return;
    placeCaption(vol2_, QStringLiteral("VOL5:") + QString::asprintf("%.0f", double(record->vol_Five / fVolUnit_)),
                 rightEdge(vol1_) + kGap, y, height);
    placeCaption(vol3_, QStringLiteral("VOL10:") + QString::asprintf("%.0f", double(record->vol_Ten / fVolUnit_)),
                 rightEdge(vol2_) + kGap, y, height);
}

void DataFxtComponent::captionIndicatorRow()
{
    const klinecalc::zb_Unit* record = cursorRecord();
    if (!record || zbIndex_ < 0 || zbIndex_ >= klinecalc::kIndicatorCount)
        return;
    const klinecalc::IndicatorInfo& info = klinecalc::indicatorTable()[size_t(zbIndex_)];
    const QStringList& names = kCaptionNames[size_t(zbIndex_)];
    const float y = 2 * m_fPerUnitHeight_ + dateHeight_;
    float x = float(zbRect_.x());
    int k = 0;
    for (QLabel* field : {zb1_, zb2_, zb3_, zb4_}) {
        QString text;
        if (k < names.size() && size_t(k) < info.lines.size())
            text = names.at(k) + QString::asprintf("%.2f", double(record->*info.lines[size_t(k)]));
        placeCaption(field, text, x, y, titleHeight_);
        x = rightEdge(field) + kGap;
        ++k;
    }
}

const klinecalc::zb_Unit* DataFxtComponent::cursorRecord() const
{
    const std::vector<klinecalc::zb_Unit>& records = zbState_.m_ZbData;
    if (records.empty() || cursor_ < 0)
        return nullptr;
    return &records[std::min(size_t(cursor_), records.size() - 1)];
}
