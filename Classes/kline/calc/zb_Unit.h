#pragma once

namespace klinecalc {

// The chart's per-bar indicator record. Only the chart and the indicator
// engine use it; it is never archived. A new record holds zeros throughout.
struct zb_Unit {
    float vol_Five = 0;
    float vol_Ten = 0;
    float macd_Short = 0;
    float macd_Long = 0;
    float macd_DIF = 0;
    float macd_DEF = 0;
    float macd_MACD = 0;
    float kdj_RSV = 0;
    float kdj_K = 0;
    float kdj_D = 0;
    float kdj_J = 0;
    float rsi_max = 0;
    float rsi_abs = 0;
    float rsi_max6 = 0;
    float rsi_abs6 = 0;
    float rsi_max12 = 0;
    float rsi_abs12 = 0;
    float rsi_max24 = 0;
    float rsi_abs24 = 0;
    float rsi_RSI1 = 0;
    float rsi_RSI2 = 0;
    float rsi_RSI3 = 0;
    float bias_Six = 0;
    float bias_Twe = 0;
    float bias_Twf = 0;
    float bias_BIAS1 = 0;
    float bias_BIAS2 = 0;
    float bias_BIAS3 = 0;
    float zb_1 = 0;
    float zb_2 = 0;
    float zb_3 = 0;
    float zb_4 = 0;
    float zb_5 = 0;
    float zb_6 = 0;
};

} // namespace klinecalc
