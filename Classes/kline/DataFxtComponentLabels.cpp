#include "Classes/kline/DataFxtComponent.h"

void DataFxtComponent::layoutLabel() {}

void DataFxtComponent::drawAxis() {}

void DataFxtComponent::drawCaption() {}
