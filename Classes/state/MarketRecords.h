#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace state {

// Value records of the market side. Prices and money are floats in yuan,
// dates yyyymmdd integers.

// One hit of the keyboard search.
struct ProcessInfo {
    int32_t setcode = 0;   // market, or the command's (-1 keeps the current one)
    QString gpcode;        // empty for a command that keeps the current security
    QString showcode;      // the command's sign or the security code
    QString gpname;
    int32_t typeID = 0;    // view ID (6001-6010) or trade ID (6100-6108)
    int32_t paraOne = 0;   // -1 keeps the current setting
    int32_t paraTwo = 0;   // -1 keeps the current setting
};

// One point of the minute chart.
struct Minute_Unit {
    int16_t minute = 0;    // minute of the day: hour * 60 + minute
    float now = 0;
    float average = 0;     // average price of the day up to this minute
    int32_t nowvol = 0;
    float zaf = 0;         // change in percent; only unused readers fill it
};

// One K-line bar; a copy is a deep copy.
struct Analyse_Unit {
    int32_t date = 0;
    int32_t time = 0;      // intraday: clock minute (after midnight) at the bar's end
    float openp = 0;
    float highp = 0;
    float lowp = 0;
    float closep = 0;
    float amount = 0;
    int32_t volumn = 0;
    float maFive = 0;      // moving averages of the close, filled by the chart
    float maTen = 0;
    float maTwn = 0;
    float zaf = 0;         // carried by copies, not filled by the readers
    float zad = 0;
    bool operator==(const Analyse_Unit&) const = default;
};

// One tick of the tick table.
struct TickInfo {
    int32_t minute = 0;    // minutes after midnight
    float nowPrice = 0;
    int32_t nowVol = 0;
    int32_t inOutFlag = 0; // 0 buy, 1 sell, other values neither
};

// One entry of a security's company-data catalogue.
struct F10Title_Unit {
    QString sTitle;
    QString sFilePath;     // server file holding the section
    QByteArray sFilePathBytes;  // the catalogue's path bytes, sent back unchanged
    int32_t nOffset = 0;
    int32_t nLength = 0;
};

// One entry of the information pages read over HTTP.
struct InfoUnit {
    int32_t theIndex = 0;
    int32_t unitID = 0;
    QString href;
    QString title;
};

// One information title.
struct MineInfo {
    int32_t rec_ID = 0;
    int32_t time_ymd = 0;
    int32_t theTime = 0;
    QString theTitle;
    int32_t type_id = 0;
    int8_t show_id = 0;
    int8_t proc_id = 0;
    QString infoSrc;
    int8_t info_format = 0;
    QString infoURL;
    QString theContent;    // not filled by the title reader
};

// The quote grid's request parameters.
struct GridInfo {
    int32_t extype = 0;
    int32_t startxh = 0;   // first row
    int32_t wantnum = 0;   // rows
    int32_t grid_domain = 0;
    int32_t coltype = 0;   // sort column
    int32_t sorttype = 0;  // sort direction
};

// One capital-change record; the meaning of B01..B04 depends on the kind.
struct GBBQInfo {
    int32_t theDate = 0;
    int8_t theType = 0;
    float B01 = 0;
    float B02 = 0;
    float B03 = 0;
    float B04 = 0;
};

// Finance and base data of one security. ActiveCapital and J_zgb are in
// 10,000 shares; the balance-sheet and income amounts are in yuan.
struct FinanceData {
    float ActiveCapital = 0;
    float cdp = 0, nh = 0, nl = 0, ah = 0, al = 0;   // pivot-point levels
    int16_t dkflag = 0;
    float tbp = 0;
    float stoplost = 0;
    float leave = 0;
    int16_t J_addr = 0;    // region code
    int16_t J_hy = 0;      // industry code
    int32_t J_gxrq = 0;    // update date
    int32_t J_start = 0;   // listing date
    float J_zgb = 0;
    float J_zjhhy = 0, J_oldjly = 0, J_oldzysy = 0, J_bg = 0, J_hg = 0, J_mgsy2 = 0;
    float J_zzc = 0;       // total assets
    float J_ldzc = 0, J_gdzc = 0, J_wxzc = 0, J_cqtz = 0, J_ldfz = 0, J_cqfz = 0, J_zbgjj = 0;
    float J_jzc = 0;       // net assets
    float J_zysy = 0, J_zyly = 0, J_qtly = 0, J_yyly = 0, J_tzsy = 0, J_btsy = 0, J_yywsz = 0,
          J_snsytz = 0, J_lyze = 0, J_shly = 0;
    float J_jly = 0;       // net profit
    float J_wfply = 0;
    float J_tzmgjz = 0;
    float J_HalfYearFlag = 0;   // report-period flag
};

// A rectangle of two float pairs.
struct ImageRect {
    QPointF origin;
    QSizeF size;

    ImageRect() = default;
    explicit ImageRect(const QRectF& rect) : origin(rect.topLeft()), size(rect.size()) {}
    QRectF frame() const { return QRectF(origin, size); }
};

} // namespace state
