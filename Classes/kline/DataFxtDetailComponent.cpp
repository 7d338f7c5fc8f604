#include "Classes/kline/DataFxtDetailComponent.h"

#include "platform/ui/Geometry.h"

DataFxtDetailComponent::DataFxtDetailComponent(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    platform::setBottomLeftFrame(this, frame);
}

void DataFxtDetailComponent::showDetail(const state::Analyse_Unit& bar, const state::Analyse_Unit& previous)
{
    analyseInfo_ = bar;
    analyseInfoEx_ = previous;
    update();
}

void DataFxtDetailComponent::setCurrInfo(const state::SinHqInfo& info) { currInfo_ = info; }

void DataFxtDetailComponent::setShowType(int32_t periodIndex) { showType_ = periodIndex; }
