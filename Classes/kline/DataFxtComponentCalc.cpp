#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/calc/MovingAverages.h"

std::vector<klinecalc::CalcBar> DataFxtComponent::calcBars() const
{
    std::vector<klinecalc::CalcBar> bars;
    bars.reserve(size_t(m_AnalyseData_.size()));
    for (const state::Analyse_Unit& bar : m_AnalyseData_)
        bars.push_back({bar.openp, bar.highp, bar.lowp, bar.closep, bar.volumn, bar.maFive, bar.maTen, bar.maTwn});
    return bars;
}

void DataFxtComponent::calMA()
{
    ++runCounts_.calMA;
    std::vector<klinecalc::CalcBar> bars = calcBars();
    klinecalc::calMA(bars, m_ReadNum_);
    for (qsizetype i = 0; i < m_AnalyseData_.size(); ++i) {
        state::Analyse_Unit& bar = m_AnalyseData_[i];
        bar.maFive = bars[size_t(i)].maFive;
        bar.maTen = bars[size_t(i)].maTen;
        bar.maTwn = bars[size_t(i)].maTwn;
    }
    heldBarsChanged();
}

void DataFxtComponent::calVol()
{
    ++runCounts_.calVol;
    klinecalc::calVol(calcBars(), m_ReadNum_, zbState_.m_ZbData);
}

void DataFxtComponent::calZB()
{
    ++runCounts_.calZB;
    klinecalc::calZB(myCalcZb_, calcBars(), m_ReadNum_, zbIndex_,
                     klinecalc::ZbWindow{m_LeftNum_, m_DrawNum_, m_MaxPrice_, m_MinPrice_}, zbState_);
}
