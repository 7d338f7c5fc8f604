#include "Classes/kline/DataFxtComponent.h"

void DataFxtComponent::layoutLabel() {}

void DataFxtComponent::showTitleAndSelections() {}

void DataFxtComponent::drawAxis() {}

void DataFxtComponent::drawCaption() {}
