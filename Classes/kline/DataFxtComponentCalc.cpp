#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/calc/MovingAverages.h"

std::vector<klinecalc::CalcBar>& DataFxtComponent::calcBars()
{
    const auto calcBar = [](const state::Analyse_Unit& bar) {
        return klinecalc::CalcBar{bar.openp,  bar.highp,  bar.lowp,  bar.closep,
                                  bar.volumn, bar.maFive, bar.maTen, bar.maTwn};
    };
    if (calcBarsOf_ == olderBarsGeneration_ && calcBars_.size() == size_t(m_AnalyseData_.size())
        && !calcBars_.empty()) {
        calcBars_.back() = calcBar(m_AnalyseData_.last());
        return calcBars_;
    }
    calcBars_.clear();
    calcBars_.reserve(size_t(m_AnalyseData_.size()));
    for (const state::Analyse_Unit& bar : m_AnalyseData_)
        calcBars_.push_back(calcBar(bar));
    calcBarsOf_ = olderBarsGeneration_;
    return calcBars_;
}

void DataFxtComponent::calMA()
{
    ++runCounts_.calMA;
    // The averages of a bar follow from the closes up to it: when only the
    // newest bar changed since they were all computed, only its own change.
    const bool newestOnly = averagesOf_ == olderBarsGeneration_ && !m_AnalyseData_.isEmpty();
    std::vector<klinecalc::CalcBar>& bars = calcBars();
    const qsizetype from = newestOnly ? m_AnalyseData_.size() - 1 : 0;
    klinecalc::calMA(bars, m_ReadNum_, int(from));
    for (qsizetype i = from; i < m_AnalyseData_.size(); ++i) {
        state::Analyse_Unit& bar = m_AnalyseData_[i];
        bar.maFive = bars[size_t(i)].maFive;
        bar.maTen = bars[size_t(i)].maTen;
        bar.maTwn = bars[size_t(i)].maTwn;
    }
    if (newestOnly) {
        newestBarChanged();
        return;
    }
    heldBarsChanged();
    // The copies hold the averages just written.
    calcBarsOf_ = olderBarsGeneration_;
    averagesOf_ = olderBarsGeneration_;
}

void DataFxtComponent::calVol()
{
    // Called on its own it may leave other records than the engine's last run.
    engineRunOf_.reset();
    calVolFrom(0);
}

void DataFxtComponent::calZB()
{
    engineRunOf_.reset();
    calZBFrom(0);
}

void DataFxtComponent::calVolFrom(int32_t from)
{
    ++runCounts_.calVol;
    klinecalc::calVol(calcBars(), m_ReadNum_, zbState_, from);
}

void DataFxtComponent::calZBFrom(int32_t from)
{
    ++runCounts_.calZB;
    klinecalc::calZB(myCalcZb_, calcBars(), m_ReadNum_, zbIndex_,
                     klinecalc::ZbWindow{m_LeftNum_, m_DrawNum_, m_MaxPrice_, m_MinPrice_}, zbState_, from);
}
