/*
 * Converts single texts into typed values: integers and fixed-point numbers, points, rectangles,
 * colours, IPv4 and IPv6 addresses with masks, dates and times, build stamps and version numbers.
 * Each public reader checks for a null text first, then hands the text to one of the file-local
 * helpers below. Readers that build temporary strings wrap that work in ResultOrFailure, so an
 * allocation failure gives the same 0 or zero bytes as bad input. The three compiler-stamp readers
 * chain: BuildStampNumber feeds ParseCompileDate and ParseTimeText, and BuildStampText prints that
 * number.
 */
#include "base/Parsers.h"

#include "base/AsciiText.h"
#include "base/ClockTime.h"
#include "base/NetAddress.h"
#include "base/NoThrow.h"
#include "base/Print.h"
#include "base/StringUtils.h"
#include "base/TextCodecs.h"
#include "base/Tokenizers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace nuvbase {

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// An empty text gives false, so the date, clock and zone checks reject an empty field instead of
// reading it as 0.
bool allDecimalDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDecimalDigit);
}

// The number of a text of decimal digits only.
int32_t digitsValue(std::string_view digits)
{
    // Callers pass at most four digits (a day, an hour, a year), so the 32-bit value cannot
    // overflow.
    int32_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Reads the text as sscanf reads a format of "%d" and literal characters:
// the numbers read before the first mismatch, and their count.
int32_t scanIntegers(const char* text, const char* format, int32_t* values)
{
    // Each %d is checked first (blanks, an optional sign, then a digit), read with TextToLong from
    // where the scan stands, and then passed over; a literal must match the next character
    // exactly. Example: "3, 4" with "%d,%d" reads 3, matches the comma, then reads 4 across the
    // blank, giving 2.
    int32_t count = 0;
    for (const char* wanted = format; *wanted; ++wanted) {
        if (wanted[0] == '%' && wanted[1] == 'd') {
            ++wanted;
            const char* digits = text;
            while (IsAsciiSpace(*digits))
                ++digits;
            if (*digits == '+' || *digits == '-')
                ++digits;
            if (!isDecimalDigit(*digits))
                return count;
            // TextToLong starts before the blanks and the sign, so it reads the same number the
            // check above found.
            values[count++] = TextToLong(text);
            for (text = digits; isDecimalDigit(*text);)
                ++text;
        } else if (*text++ != *wanted) {
            return count;
        }
    }
    return count;
}

// The characters after "0X", accumulated as hex digits modulo 2^64.
uint64_t hexTextValue(std::string_view digits)
{
    // Uppercasing first means "0xff" and "0xFF" read alike; a longer run of digits simply wraps in
    // the unsigned value.
    uint64_t value = 0;
    for (const char c : digits) {
        const char upper = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
        value = value * 16 + uint64_t(int64_t(HexDigitValue(uint8_t(upper))));
    }
    return value;
}

// Only one value is meaningful, chosen by hex: hexValue for "0x" texts, decimalValue otherwise.
struct IntegerText {
    bool hex;
    uint64_t hexValue;
    int32_t decimalValue;
};

// Only blanks are trimmed for the "0x" check; the decimal branch passes the untrimmed text to
// TextToLong.
IntegerText readIntegerText(const char* text)
{
    std::string_view trimmed(text);
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    if (trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X'))
        return {true, hexTextValue(trimmed.substr(2)), 0};
    return {false, 0, TextToLong(text)};
}

// The common scales 0 to 3 come from the table; any other count, negative ones included, goes
// through pow.
double decimalScale(int32_t decimals)
{
    static const double kScales[4] = {1, 10, 100, 1000};
    return decimals >= 0 && decimals <= 3 ? kScales[decimals] : std::pow(10.0, decimals);
}

// Reads an octet; false for a value outside 0-255.
bool octetOf(const char* field, uint8_t* octet)
{
    const int32_t value = TextToLong(field);
    if (value < 0 || value > 255)
        return false;
    *octet = uint8_t(value);
    return true;
}

// Mask bytes of a prefix length; the address byte of a partial mask byte is
// cut to it.
void applyPrefix(uint8_t* address, uint8_t* mask, size_t count, int32_t prefix)
{
    // Byte i covers prefix bits end-8 to end. Example, prefix 20: bytes 0 and 1 get 0xFF, byte 2
    // (end 24) gets 0xFF << 4 = 0xF0 and its address byte is ANDed with it, byte 3 gets 0. Address
    // bytes under a full or empty mask byte keep their value. A negative prefix gives all zeros;
    // one of 8 x count or more gives all 0xFF.
    for (size_t i = 0; i < count; ++i) {
        const int64_t end = 8 * int64_t(i + 1);
        if (prefix >= end) {
            mask[i] = 0xFF;
        } else if (prefix > end - 8) {
            mask[i] = uint8_t(0xFF << (end - prefix));
            address[i] &= mask[i];
        } else {
            mask[i] = 0;
        }
    }
}

// Splits a copy of the text with SplitFields; fields point into the copy.
int32_t splitCopy(const char* text, char separator, std::string& copy, char** fields, int32_t limit)
{
    // The fields point into copy, so copy must outlive every use of them.
    copy = text;
    return SplitFields(copy.data(), separator, 0, fields, limit);
}

// Three fields of YYYYMMDD or HHMMSS, each cut to 16 bits.
uint32_t threeFieldNumber(const char* text, char separator)
{
    if (!text)
        return 0;
    return ResultOrFailure<uint32_t>(0, [&] {
        std::string copy;
        char* fields[3];
        const int32_t count = splitCopy(text, separator, copy, fields, 3);
        uint32_t parts[3] = {};
        for (int32_t i = 0; i < count; ++i)
            parts[i] = uint16_t(TextToLong(fields[i]));
        // Example: "2024-3-5" with '-' gives 2024 x 10000 + 3 x 100 + 5 = 20240305; a missing
        // field adds 0.
        return parts[0] * 10000 + parts[1] * 100 + parts[2];
    });
}

std::vector<std::string_view> blankSeparatedTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t at = 0;
    // Runs of blanks and tabs count as one separator; the last token ends at the end of the text,
    // where find_first_of gives npos.
    while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

int32_t monthNumber(std::string_view name)
{
    for (int32_t i = 0; i < 12; ++i) {
        if (EqualsIgnoringAsciiCase(name, kMonthNames[i]))
            return i + 1;
    }
    return 0;
}

bool isWeekdayWithComma(std::string_view token)
{
    // The comma belongs to the token, so a weekday is only dropped when it is written as "Mon,".
    static const char* const kWeekdays[] = {"Mon,", "Tue,", "Wed,", "Thu,", "Fri,", "Sat,", "Sun,"};
    return std::any_of(std::begin(kWeekdays), std::end(kWeekdays),
                       [token](const char* day) { return EqualsIgnoringAsciiCase(token, day); });
}

// Seconds east of GMT of a zone token, or false.
bool zoneOffset(std::string_view zone, int64_t* seconds)
{
    if (EqualsIgnoringAsciiCase(zone, "GMT") || EqualsIgnoringAsciiCase(zone, "UT") || EqualsIgnoringAsciiCase(zone, "UTC")) {
        *seconds = 0;
        return true;
    }
    // Only the five-character form "+hhmm" or "-hhmm" is read. Example: "+0530" gives 5 x 3600 +
    // 30 x 60 = 19800, and "-0800" gives -28800.
    if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-') || !allDecimalDigits(zone.substr(1)))
        return false;
    const int32_t hours = digitsValue(zone.substr(1, 2));
    const int32_t minutes = digitsValue(zone.substr(3, 2));
    if (hours > 23 || minutes > 59)
        return false;
    *seconds = (zone[0] == '-' ? -1 : 1) * int64_t(hours * 3600 + minutes * 60);
    return true;
}

// "hh:mm:ss" into the fields.
bool clockFields(std::string_view clock, std::tm* fields)
{
    if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':' || !allDecimalDigits(clock.substr(0, 2))
        || !allDecimalDigits(clock.substr(3, 2)) || !allDecimalDigits(clock.substr(6, 2)))
        return false;
    fields->tm_hour = digitsValue(clock.substr(0, 2));
    fields->tm_min = digitsValue(clock.substr(3, 2));
    fields->tm_sec = digitsValue(clock.substr(6, 2));
    // A seconds value of 60 is accepted for a leap second; timegm then carries it into the next
    // minute.
    return fields->tm_hour <= 23 && fields->tm_min <= 59 && fields->tm_sec <= 60;
}

int32_t rfc1123Seconds(std::string_view text)
{
    std::vector<std::string_view> tokens = blankSeparatedTokens(text);
    if (!tokens.empty() && isWeekdayWithComma(tokens.front()))
        tokens.erase(tokens.begin());
    // After the optional weekday the tokens are day, month, year, clock and an optional zone; any
    // other count is rejected.
    if (tokens.size() != 4 && tokens.size() != 5)
        return 0;
    std::tm fields{};
    const std::string_view day = tokens[0];
    const std::string_view year = tokens[2];
    if (day.size() > 2 || !allDecimalDigits(day) || year.size() != 4 || !allDecimalDigits(year))
        return 0;
    fields.tm_mday = digitsValue(day);
    // An unknown month name gives month 0 here, so tm_mon is -1 and the check below rejects it.
    fields.tm_mon = monthNumber(tokens[1]) - 1;
    fields.tm_year = digitsValue(year) - 1900;
    int64_t offset = 0;
    if (fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_mon < 0 || !clockFields(tokens[3], &fields)
        || (tokens.size() == 5 && !zoneOffset(tokens[4], &offset)))
        return 0;
    // The zone gives seconds east of GMT, so the offset is subtracted: "12:00:00 +0100" is 11:00
    // GMT.
    return ToTimeValue(int64_t(timegm(&fields)) - offset);
}

} // namespace

int32_t ParseIntText(const char* text)
{
    if (!text)
        return 0;
    const IntegerText read = readIntegerText(text);
    // Only the low 32 bits of a hex value are kept and read as signed, so "0xFFFFFFFF" gives -1.
    return read.hex ? int32_t(uint32_t(read.hexValue)) : read.decimalValue;
}

int64_t ParseInt64Text(const char* text)
{
    if (!text)
        return 0;
    const IntegerText read = readIntegerText(text);
    return read.hex ? int64_t(read.hexValue) : int64_t(uint32_t(read.decimalValue));
}

double FixedToDouble(int32_t value, int32_t decimals) { return value / decimalScale(decimals); }

float FixedToFloat(int32_t value, int32_t decimals)
{
    // For 0 to 3 decimals the division is done in float; for other counts it is done in double and
    // then narrowed.
    if (decimals >= 0 && decimals <= 3)
        return float(value) / float(decimalScale(decimals));
    return float(value / decimalScale(decimals));
}

int32_t DoubleToFixed(double value, int32_t decimals)
{
    // Rounds half away from zero by adding 0.5 to the magnitude. Example: 1.25 with one decimal is
    // 12.5 + 0.5 = 13, and -1.25 gives -13; zero gives -0.0, which converts to 0.
    const double sign = value > 0 ? 1.0 : -1.0;
    const double rounded = std::trunc(std::fabs(value) * decimalScale(decimals) + 0.5) * sign;
    // A NaN input stays NaN through the arithmetic and gives 0.
    if (std::isnan(rounded))
        return 0;
    // Infinities and values beyond 32 bits saturate to INT32_MIN or INT32_MAX.
    return int32_t(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

int32_t FloatToFixed(float value, int32_t decimals) { return DoubleToFixed(double(value), decimals); }

Point ParsePoint(const char* text)
{
    int32_t values[2] = {};
    if (text)
        scanIntegers(text, "%d,%d", values);
    // The values start at 0, so a field after the first mismatch stays 0: "5,x" gives (5, 0).
    return {values[0], values[1]};
}

Rect ParseRect(const char* text)
{
    int32_t values[4] = {}; // left, right, top, bottom
    if (text)
        scanIntegers(text, "%d,%d,%d,%d", values);
    // The text order is left, right, top, bottom, while Rect stores left, top, right, bottom, so
    // the middle two values swap.
    return {values[0], values[2], values[1], values[3]};
}

uint32_t ParseColor(const char* text)
{
    if (!text)
        return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    // strnlen keeps the check within texts shorter than three characters.
    if (EqualsIgnoringAsciiCase(std::string_view(text, strnlen(text, 3)), "RGB")) {
        int32_t rgb[3];
        if (scanIntegers(text + 3, "(%d,%d,%d)", rgb) < 3)
            return 0;
        // Red sits in the low byte, green in the next and blue in the third; the masks keep only
        // the low 8 bits of green and blue. Example: "RGB(1,2,3)" gives 1 + 512 + 196608 =
        // 0x030201.
        return uint32_t(rgb[0]) + (uint32_t(rgb[1]) * 256 & 0xFFFF) + (uint32_t(rgb[2]) * 65536 & 0xFFFFFF);
    }
    const size_t length = std::strlen(text);
    if (length != 8 && length != 6)
        return 0;
    // Six digits are decoded from bytes + 1, so alpha stays 0.
    uint8_t bytes[4] = {}; // alpha, red, green, blue
    HexToBytes(text, uint32_t(length), length == 8 ? bytes : bytes + 1, 4);
    // The same layout as the RGB form, with alpha in the top byte. Example: "80FF8000" gives
    // 0x800080FF.
    return uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[0]) << 24;
}

uint32_t ParseIPv4Text(const char* text)
{
    if (!text)
        return 0;
    return ResultOrFailure<uint32_t>(0, [&] {
        std::string copy = text;
        RemoveSpaces(copy.data());
        char* fields[4];
        // Exactly four dotted fields are needed; the blanks were removed above, so "10. 0.0.1" is
        // accepted.
        if (SplitFields(copy.data(), '.', 0, fields, 4) != 4)
            return 0u;
        uint8_t bytes[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!octetOf(fields[i], &bytes[i]))
                return 0u;
        }
        return IPv4Value(bytes);
    });
}

void ParseIPv4WithMask(const char* text, uint8_t* address, uint8_t* mask)
{
    if (!address || !mask)
        return;
    std::memset(address, 0, 4);
    std::memset(mask, 0, 4);
    if (!text)
        return;
    uint8_t octets[4] = {};
    uint8_t octetMasks[4] = {};
    const std::string_view whole(text);
    size_t fieldStart = 0;
    for (size_t i = 0; i < 4 && fieldStart != std::string_view::npos; ++i) {
        const size_t dot = whole.find('.', fieldStart);
        std::string_view field = whole.substr(fieldStart, dot == std::string_view::npos ? dot : dot - fieldStart);
        field = field.substr(0, field.find('/'));
        fieldStart = dot == std::string_view::npos ? dot : dot + 1;
        if (field.empty() || field[0] == '*')
            continue;
        // The field ends at ".", "/" or the NUL, none of which a number reads.
        if (!octetOf(field.data(), &octets[i]))
            return;
        octetMasks[i] = 0xFF;
    }
    if (const char* slash = std::strchr(text, '/'))
        applyPrefix(octets, octetMasks, 4, TextToLong(slash + 1));
    std::memcpy(address, octets, 4);
    std::memcpy(mask, octetMasks, 4);
}

void ParseIPAddressText(uint8_t* address, const char* text)
{
    if (!address)
        return;
    std::memset(address, 0, 16);
    if (!text)
        return;
    if (std::strchr(text, '.')) {
        const uint32_t ipv4 = ParseIPv4Text(text);
        // A dotted text fills only bytes 12 to 15, in the in-memory order of ParseIPv4Text's
        // value; the rest stays zero.
        std::memcpy(address + 12, &ipv4, 4);
        return;
    }
    ResultOrFailure<int>(0, [&] {
        std::string copy = text;
        RemoveSpaces(copy.data());
        // Seven groups and a "::" at either end (1:2:3:4:5:6:7::) make nine
        // fields, yet a whole address, its "::" standing for one zero group;
        // a limit of eight fields would give the zero address. Nine are read
        // when two of them are that "::".
        char* fields[9];
        const int32_t count = SplitFields(copy.data(), ':', 0, fields, 9);
        const auto empty = [&](int32_t i) { return *fields[i] == '\0'; };
        // Nine fields are only accepted when the first two or the last two are the empty fields of
        // a "::" at that end.
        if (count < 1 || (count == 9 && !(empty(0) && empty(1)) && !(empty(7) && empty(8))))
            return 0;
        bool afterGap = false;
        for (int32_t i = 0; i < count; ++i) {
            if (!*fields[i]) {
                afterGap = true;
                continue;
            }
            // Groups after the gap count back from the end. Example: "1::2" splits into "1", "",
            // "2" (count 3), so "2" goes to group 8 - 3 + 2 = 7.
            const int32_t group = afterGap ? 8 - count + i : i;
            char digits[4] = {'0', '0', '0', '0'};
            const size_t length = std::min<size_t>(std::strlen(fields[i]), 4);
            // Short groups are padded with leading zeros ("a" becomes "000a"), and a longer one
            // keeps only its first four characters.
            std::memcpy(digits + 4 - length, fields[i], length);
            HexToBytes(digits, 4, address + 2 * group, 2);
        }
        return 0;
    });
}

void ParseAddressAndMask(const char* text, uint8_t* address, uint8_t* mask)
{
    if (!address || !mask)
        return;
    std::memset(address, 0, 16);
    std::memset(mask, 0, 16);
    if (!text)
        return;
    if (std::strchr(text, '.')) {
        // An IPv4 text fills only the last four address and mask bytes, so mask bytes 0 to 11 stay
        // 0.
        ParseIPv4WithMask(text, address + 12, mask + 12);
        return;
    }
    char copy[260];
    __nsprintf(copy, sizeof copy, "%s", text);
    int32_t prefix = 0;
    // The prefix is cut off before the address is read, so ParseIPAddressText never sees the "/n".
    if (char* slash = std::strchr(copy, '/')) {
        *slash = '\0';
        prefix = TextToLong(slash + 1);
    }
    ParseIPAddressText(address, copy);
    // With no slash the prefix is 0, so the mask stays all zero; "/64" sets bytes 0 to 7 to 0xFF.
    applyPrefix(address, mask, 16, prefix);
}

uint32_t ParseDateFields(const char* text) { return threeFieldNumber(text, '-'); }

uint32_t ParseTimeFields(const char* text) { return threeFieldNumber(text, ':'); }

int32_t ParseDateTime(const char* text)
{
    if (!text)
        return 0;
    return ResultOrFailure<int32_t>(0, [&] {
        std::string copy;
        char* halves[2];
        char* date[3];
        char* clock[3];
        // Exactly one blank between the date and the clock, and exactly three fields in each half,
        // are required.
        if (splitCopy(text, ' ', copy, halves, 2) != 2 || SplitFields(halves[0], '-', 0, date, 3) != 3
            || SplitFields(halves[1], ':', 0, clock, 3) != 3)
            return 0;
        return MakeLocalTime(TextToLong(date[0]), TextToLong(date[1]), TextToLong(date[2]), TextToLong(clock[0]),
                             TextToLong(clock[1]), TextToLong(clock[2]));
    });
}

int32_t ParseRfc1123Date(const char* text)
{
    if (!text)
        return 0;
    return ResultOrFailure<int32_t>(0, [&] { return rfc1123Seconds(text); });
}

void ParseCompileDate(const char* text, uint32_t* result)
{
    if (!result)
        return;
    *result = 0;
    if (!text)
        return;
    char copy[260];
    __nsprintf(copy, sizeof copy, "%s", text);
    char* space = std::strchr(copy, ' ');
    if (!space)
        return;
    *space = '\0';
    const int32_t month = monthNumber(copy);
    // The space is cut first, so copy holds only the month name; an unknown name marks month 13.
    uint32_t value = 100 * uint32_t(month ? month : 13);
    const char* day = space + 1;
    // Compilers pad a one-digit day with a second blank, as in "Mar  5 2024".
    while (*day == ' ')
        ++day;
    // Example: "Mar  5 2024" gives 300, then day "5" and year " 2024", so 300 + 2024 x 10000 + 5 =
    // 20240305.
    if (const char* afterDay = std::strchr(day, ' '))
        value += uint32_t(TextToLong(afterDay)) * 10000 + uint32_t(TextToLong(day));
    *result = value;
}

void ParseTimeText(const char* text, uint32_t* result)
{
    if (!result)
        return;
    *result = 0;
    const char* minutes = text ? std::strchr(text, ':') : nullptr;
    if (!minutes)
        return;
    const auto afterColon = [](const char* colon) {
        ++colon;
        while (*colon == ' ')
            ++colon;
        return colon;
    };
    // TextToLong(text) stops at the first colon, giving the hours. Example: "12: 34:56" gives 12 x
    // 10000 + 34 x 100 + 56 = 123456.
    minutes = afterColon(minutes);
    const char* seconds = std::strchr(minutes, ':');
    *result = uint32_t(TextToLong(text)) * 10000 + uint32_t(TextToLong(minutes)) * 100
              + (seconds ? uint32_t(TextToLong(afterColon(seconds))) : 0);
}

uint32_t BuildStampNumber(const char* dateText, const char* timeText)
{
    uint32_t date = 0;
    uint32_t time = 0;
    ParseCompileDate(dateText, &date);
    ParseTimeText(timeText, &time);
    // The modulo drops the century and the division drops the seconds: 20240305 and 123456 give
    // 240305 x 10000 + 1234 = 2403051234.
    return date % 1000000 * 10000 + time / 100;
}

char* BuildStampText(const char* dateText, const char* timeText, char* output, int32_t capacity)
{
    __nsprintf(output, capacity, "%u", BuildStampNumber(dateText, timeText));
    return output;
}

uint16_t ParseVersionText(const char* text, uint16_t* build)
{
    if (build)
        *build = 0;
    if (!text)
        return 0;
    return ResultOrFailure<uint16_t>(0, [&] {
        std::string copy;
        char* fields[3];
        const int32_t count = splitCopy(text, '.', copy, fields, 3);
        if (count < 1)
            return uint16_t(0);
        const uint32_t major = uint32_t(TextToLong(fields[0]));
        uint32_t minor = 0;
        if (count >= 2)
            minor = std::strlen(fields[1]) == 1 ? 10 * uint32_t(TextToLong(fields[1])) : uint16_t(TextToLong(fields[1]));
        if (build && count >= 3)
            *build = uint16_t(TextToLong(fields[2]));
        // Example: "2.5.7" gives 2 x 256 + 50 = 562, with build 7. Larger values wrap within 16
        // bits.
        return uint16_t(major * 256 + minor);
    });
}

uint32_t ParsePackedVersion(const char* text)
{
    uint16_t build = 0;
    const uint16_t word = ParseVersionText(text, &build);
    // Example: "2.5.7" gives 7 x 65536 + 562 = 459314.
    return uint32_t(build) << 16 | word;
}

} // namespace nuvbase
