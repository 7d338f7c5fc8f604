/*
 * Classifies a security from its code text and market number: an index flag, a count of price
 * decimals, a numeric kind, and a limit price worked out from the close. Every rule looks only at
 * a code's leading characters or at the numeric value of its leading digits. GetTPPrice depends on
 * GetStockType and on the security's name.
 */
#include "Classes/hq/SecurityRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// The decimal value of a code's leading digits (leading zeros allowed).
int64_t codeValue(std::string_view code)
{
    // Stops at the first non-digit, or once the value passes 100000000, so a long digit run cannot
    // overflow; "600519" gives 600519, "12A" gives 12 and "" gives 0.
    int64_t value = 0;
    for (char c : code) {
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool beginsWithAny(std::string_view code, std::initializer_list<std::string_view> heads)
{
    for (std::string_view head : heads) {
        if (code.substr(0, head.size()) == head)
            return true;
    }
    return false;
}

// A position past the end reads as NUL, so a short or null code falls through to each switch's
// default.
char at(std::string_view code, size_t i) { return i < code.size() ? code[i] : '\0'; }

std::string_view view(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// The first characters of a code as bytes; only ASCII digits matter to the
// rules, so any other character stands as a byte no rule matches.
class CodeBytes {
public:
    // Only the first 16 characters are kept, so codeValue and the prefixes see at most 16 bytes.
    explicit CodeBytes(const QString& code)
    {
        for (const QChar qc : QStringView(code).first(std::min<qsizetype>(code.size(), sizeof bytes_))) {
            const char16_t c = qc.unicode();
            bytes_[size_++] = c < 0x80 ? char(c) : '\x7f';
        }
    }
    std::string_view view() const { return std::string_view(bytes_, size_); }

private:
    char bytes_[16] = {};
    size_t size_ = 0;
};

} // namespace

namespace securityrules {

bool testZS(const QString& gpcode, int32_t setcode)
{
    const CodeBytes bytes(gpcode);
    const std::string_view code = bytes.view();
    // Example with setcode 1: "000300" has value 300 and is an index; "600000" is not, unless it
    // starts with 83 or 88.
    if (beginsWithAny(code, {"83", "88"}))
        return true;
    if (setcode == 1) {
        const int64_t value = codeValue(code);
        return value < 30 || value > 999000 || value == 300 || (value >= 900 && value <= 999)
            || beginsWithAny(code, {"000"});
    }
    return beginsWithAny(code, {"39"});
}

int32_t getDataPre(const QString& gpcode)
{
    const CodeBytes bytes(gpcode);
    const std::string_view code = bytes.view();
    const int64_t value = codeValue(code);
    // "990001" is inside this range and gives 3; "510050" gives 3 through the "5" prefix; "600000"
    // gives 2.
    if (value >= 900000 && value < 999000)
        return 3;
    return beginsWithAny(code, {"201", "202", "203", "204", "131", "42", "15", "16", "17", "18", "5", "03", "08"})
        ? 3 : 2;
}

int16_t GetStockType(int16_t setcode, const char* zqdm)
{
    const std::string_view code = view(zqdm);
    const char second = at(code, 1);
    if (setcode == 1) {
        switch (at(code, 0)) {
        // Market numbers other than 0 and 1 give 0 after both switches.
        case '0': return codeValue(code) > 30 ? 12 : 18;
        case '1': return second == '2' ? 13 : 14;
        case '2': return 15;
        case '5': return second == '8' ? 11 : 16;
        case '6': return 10;
        case '7': return beginsWithAny(code, {"704", "733", "744", "75", "77"}) ? 12 : 18;
        case '9': return codeValue(code) < 999000 ? 17 : 18;
        default: return 18;
        }
    }
    if (setcode == 0) {
        switch (at(code, 0)) {
        case '0': return second == '8' || second == '3' ? 1 : second == '0' ? 0 : 9;
        case '1':
            switch (second) {
            case '0': return 2;
            case '1': return 3;
            case '2': return 4;
            case '3': return 5;
            case '6': return 19;
            case '7':
            case '8': return 6;
            default: return 9;
            }
        case '2': return 7;
        case '3': return second == '9' ? 9 : 8;
        case '4': return 20;
        default: return 9;
        }
    }
    return 0;
}

float GetTPPrice(const char* zqmc, const char* zqdm, int16_t scflag, float close, bool zdflag, int32_t xsflag)
{
    const std::string_view name = view(zqmc);
    // A name starting with 'N' has no limit and gives 0.
    if (at(name, 0) == 'N')
        return 0;
    double ratio = 0.10;
    // The ratio drops to 0.05 for names containing "ST" or starting with 'S', and for kind 20; the
    // listed kinds have no limit.
    if (name.find("ST") != std::string_view::npos || at(name, 0) == 'S') {
        ratio = 0.05;
    } else {
        switch (GetStockType(scflag, zqdm)) {
        case 1: case 2: case 3: case 4: case 5: case 11: case 12: case 13: case 14: case 15:
            return 0;
        case 20:
            ratio = 0.05;
            break;
        default:
            break;
        }
    }
    // Single and double precision mixed as the exchanges' published limits
    // are reproduced; the 0.001 keeps a whole number of hundredths from
    // falling just below itself.
    const int m = xsflag == 3 ? 1000 : 100;
    const float fm = float(m);
    // Upper limit, close 10.00, ratio 0.10, m 100: trunc(1000*0.1+0.501) = 100, so step is 1.00;
    // then trunc(1100+0.501)/100 gives 11.00.
    if (zdflag) {
        const float step = float(std::trunc(double(fm * close) * ratio + 0.5 + 0.001)) / fm;
        const float scaled = (close + step) * fm;
        return float(std::trunc(double(scaled) + 0.5 + 0.001)) / fm;
    }
    // The lower limit uses 0.9 only when the ratio is exactly 0.10 and 0.95 otherwise; close 10.00
    // gives trunc(900.501)/100 = 9.00.
    const double k = ratio == 0.10 ? 0.9 : 0.95;
    return float(std::trunc(double(m) * (double(close) * k) + 0.5 + 0.001)) / fm;
}

} // namespace securityrules
