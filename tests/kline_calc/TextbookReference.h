#pragma once

#include <string>
#include <vector>

namespace klinecalc::test {

// Textbook definitions of the chart's averages and indicators in double
// precision, written independently of the engine. NaN marks a bar where a
// line is not defined.
struct TextbookBars {
    std::vector<double> open, high, low, close, volume;
};

using Line = std::vector<double>;

struct TextbookLines {
    Line ma5, ma10, ma20, vol5, vol10;
    Line dif, dea, macd;
    Line k, d, j;
    Line rsi6, rsi12, rsi24;
    Line bias6, bias12, bias24;
    Line dmaDif, ama;
    Line obv, maobv;
    Line roc, maroc, mtm, mamtm;
    Line cr, crMa1, crMa2;
    Line br, ar;
    Line vr, mavr;
    Line emv, maemv;
    Line wr10, wr6;
    Line cci;
    Line psy, mapsy;
    Line dpo, madpo;
    Line bollMid, bollUpper, bollLower;
    Line pdi, mdi, adx, adxr;
    Line trix, matrix;
    Line asi, maasi;
    Line sar, sarFalling;  // 1 while falling, else 0
};

TextbookLines textbookLines(const TextbookBars& bars);

} // namespace klinecalc::test
