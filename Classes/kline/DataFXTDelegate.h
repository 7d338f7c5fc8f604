#pragma once

// The host of the K-line chart (the stock screen): it sends every K-line
// request for the chart and feeds the answers back. Neither call returns
// anything; the answers arrive later through showAnalyse and updateKLine.
class DataFXTDelegate {
public:
    virtual ~DataFXTDelegate() = default;
    // A new series for the chart's period, adjustment and counters.
    virtual void changeFXTPara() = 0;
    // The next page of older bars.
    virtual void getMoreFXTData() = 0;
};
