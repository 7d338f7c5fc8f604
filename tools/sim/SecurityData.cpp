/*
 * Holds the code rules of the simulated markets and the parser for the securities file. The
 * securityRules functions work only from the digits of a code and the market number: isIndex and
 * stockType classify it, priceDecimals picks 2 or 3 decimals, and limitPrice turns a previous
 * close into a limit price using the name and stockType. parse checks each tab-separated row in
 * turn, including whether its declared kind agrees with isIndex, and gives up at the first bad
 * line with a message that names the line. load and loadShipped read the file and pass its text to
 * parse.
 */
#include "tools/sim/SecurityData.h"

#include "platform/TextCodec.h"
#include "tools/sim/HqSimLogging.h"

#include <QFile>
#include <QSet>
#include <cmath>

namespace sim {

namespace {

int leadingDigitsValue(const QByteArray& code)
{
    // Reading stops at the first non-digit: "000300" gives 300, "39A1" gives 39, and an empty code
    // or one starting with a letter gives 0.
    int value = 0;
    for (char c : code) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool startsWithAny(const QByteArray& code, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (code.startsWith(p))
            return true;
    return false;
}

char at(const QByteArray& code, int i)
{
    // Positions past the end read as NUL, so a short code fails the character tests instead of
    // reading out of range.
    return i < code.size() ? code.at(i) : '\0';
}

std::optional<SecurityKind> kindFromText(const QByteArray& text)
{
    // Only these exact lower-case words match; "Stock" is unknown.
    if (text == "index")
        return SecurityKind::Index;
    if (text == "stock")
        return SecurityKind::Stock;
    if (text == "bstock")
        return SecurityKind::BStock;
    if (text == "fund")
        return SecurityKind::Fund;
    if (text == "bond")
        return SecurityKind::Bond;
    return std::nullopt;
}

bool isDigits(const QByteArray& text)
{
    // An empty text counts as all digits; parse checks the length separately.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

int Security::decimals() const
{
    return securityRules::priceDecimals(code);
}

namespace securityRules {

bool isIndex(const QByteArray& code, int market)
{
    if (code.startsWith("83") || code.startsWith("88"))
        return true;
    const int value = leadingDigitsValue(code);
    // On market 1 the value comes from the leading digits: "000001" gives 1, which is under 30, so
    // it is an index. Any other market number uses the "39" prefix alone.
    if (market == 1)
        return value < 30 || value > 999000 || value == 300 || (value >= 900 && value <= 999) || code.startsWith("000");
    return code.startsWith("39");
}

int priceDecimals(const QByteArray& code)
{
    // Read by character: every quote of a sorted page asks it, and prefix
    // lists of strings made it the simulator's hottest function.
    const char c0 = at(code, 0);
    const char c1 = at(code, 1);
    const char c2 = at(code, 2);
    const int value = leadingDigitsValue(code);
    // "510050" has c0 '5' and gets 3 decimals; "600000" matches no case and gets 2; "159915" has
    // c0 '1' and c1 '5' and gets 3.
    const bool threeDecimals = (value >= 900000 && value < 999000) || c0 == '5' ||
                               (c0 == '0' && (c1 == '3' || c1 == '8')) || (c0 == '1' && c1 >= '5' && c1 <= '8') ||
                               (c0 == '1' && c1 == '3' && c2 == '1') || (c0 == '4' && c1 == '2') ||
                               (c0 == '2' && c1 == '0' && c2 >= '1' && c2 <= '4');
    return threeDecimals ? 3 : 2;
}

int16_t stockType(int market, const QByteArray& code)
{
    const char c0 = at(code, 0);
    const char c1 = at(code, 1);
    // On market 1, "600000" gives 10 and "000300" gives 12 because 300 is over 30. A market other
    // than 0 or 1 gives 0.
    if (market == 1) {
        switch (c0) {
        case '0': return leadingDigitsValue(code) > 30 ? 12 : 18;
        case '1': return c1 == '2' ? 13 : 14;
        case '2': return 15;
        case '5': return c1 == '8' ? 11 : 16;
        case '6': return 10;
        case '7': return startsWithAny(code, {"704", "733", "744", "75", "77"}) ? 12 : 18;
        case '9': return leadingDigitsValue(code) < 999000 ? 17 : 18;
        default: return 18;
        }
    }
    if (market == 0) {
        switch (c0) {
        // On market 0, "000001" gives 0, "300750" gives 8 and "399001" gives 9.
        case '0': return (c1 == '8' || c1 == '3') ? 1 : (c1 == '0' ? 0 : 9);
        case '1':
            switch (c1) {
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
        case '3': return c1 == '9' ? 9 : 8;
        case '4': return 20;
        default: return 9;
        }
    }
    return 0;
}

float limitPrice(const QString& name, const QByteArray& code, int market, float previousClose, bool up, int decimals)
{
    // A name starting with 'N' has no limit at all. "ST" anywhere or a leading 'S' sets 5% before
    // stockType is consulted, so those names never reach the no-limit types.
    if (name.startsWith(QLatin1Char('N')))
        return 0;
    double ratio = 0.10;
    if (name.contains(QLatin1String("ST")) || name.startsWith(QLatin1Char('S'))) {
        ratio = 0.05;
    } else {
        switch (stockType(market, code)) {
        case 1: case 2: case 3: case 4: case 5: case 11: case 12: case 13: case 14: case 15:
            return 0;
        case 20:
            ratio = 0.05;
            break;
        default:
            break;
        }
    }
    const int m = decimals == 3 ? 1000 : 100;
    const float fm = float(m);
    if (up) {
        // The step is rounded to whole price units, added to the close, and the sum is rounded
        // again. For a close of 10.00 with 2 decimals: a = 1000 * 0.10 + 0.501 = 100.501, so the
        // step is 1.00, the product is 1100 and the result is 11.00. The extra 0.001 lets a value
        // that float rounding left just under a half still round up.
        const double a = double(m) * double(previousClose) * ratio + 0.5 + 0.001;
        const float step = float(std::trunc(a)) / fm;
        const float product = (previousClose + step) * fm;
        return float(std::trunc(double(product) + 0.5 + 0.001)) / fm;
    }
    // The lower limit is rounded once from the close times 0.9 or 0.95. A close of 10.00 gives
    // 900.501, which truncates to 9.00.
    const double k = ratio == 0.10 ? 0.9 : 0.95;
    const double a = double(m) * (double(previousClose) * k) + 0.5 + 0.001;
    return float(std::trunc(a)) / fm;
}

} // namespace securityRules

std::optional<QList<Security>> SecurityData::parse(const QByteArray& text, QString* error)
{
    QList<Security> out;
    QSet<QByteArray> seen;
    int lineNo = 0;
    // The message uses lineNo at the moment of failure, and error may be null when the caller only
    // needs the outcome.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("securities line %1: %2").arg(lineNo).arg(why);
        return std::nullopt;
    };
    // Every line counts toward lineNo, blank and comment lines included, so messages name the
    // file's own line; trimmed also drops a trailing '\r'.
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 8)
            return fail(QStringLiteral("expected 8 fields, found %1").arg(f.size()));
        Security s;
        bool ok = false;
        s.market = f[0].toInt(&ok);
        if (!ok || (s.market != 0 && s.market != 1))
            return fail(QStringLiteral("bad market"));
        s.code = f[1];
        if (s.code.size() != 6 || !isDigits(s.code))
            return fail(QStringLiteral("code is not 6 digits"));
        s.name = QString::fromUtf8(f[2]);
        bool encoded = false;
        // The name must encode to GB 18030 in 1 to 8 bytes, so at most four two-byte characters.
        s.nameGb = platform::TextCodec::encodeGb18030(s.name, &encoded);
        if (!encoded || s.nameGb.isEmpty() || s.nameGb.size() > 8)
            return fail(QStringLiteral("name %1 is empty or longer than 8 bytes in GB 18030").arg(s.name));
        // Initials are upper-cased before they are checked, so "pfyh" is accepted as "PFYH".
        s.initials = f[3].toUpper();
        if (s.initials.isEmpty() || s.initials.size() > 4)
            return fail(QStringLiteral("initials must be 1-4 characters"));
        for (char c : s.initials)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return fail(QStringLiteral("initials hold letters and digits only"));
        const auto kind = kindFromText(f[4]);
        if (!kind)
            return fail(QStringLiteral("unknown kind %1").arg(QString::fromUtf8(f[4])));
        s.kind = *kind;
        // A row that calls itself an index must have a code that isIndex accepts, and any other
        // kind must have one it rejects.
        if (s.isIndex() != securityRules::isIndex(s.code, s.market))
            return fail(QStringLiteral("kind does not agree with the index rule"));
        bool okTotal = false;
        bool okTradable = false;
        bool okIndustry = false;
        s.totalShares = f[5].toDouble(&okTotal);
        s.tradableShares = f[6].toDouble(&okTradable);
        s.industry = f[7].toInt(&okIndustry);
        if (!okTotal || !okTradable || !okIndustry || s.totalShares < 0 || s.tradableShares < 0)
            return fail(QStringLiteral("bad share counts or industry"));
        if (s.isStock() ? (s.industry < 1 || s.industry > 52) : s.industry != 0)
            return fail(QStringLiteral("industry must be 1-52 for a stock and 0 otherwise"));
        // The key joins market and code, so one code may appear once on each market, "0000001" and
        // "1000001", but not twice on the same market.
        const QByteArray key = QByteArray::number(s.market) + s.code;
        if (seen.contains(key))
            return fail(QStringLiteral("duplicate code"));
        seen.insert(key);
        out.append(s);
    }
    return out;
}

std::optional<QList<Security>> SecurityData::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

QString SecurityData::defaultPath()
{
    return QStringLiteral(QELMAR_SIM_DATA_DIR "/securities.tsv");
}

QList<Security> SecurityData::loadShipped()
{
    QString error;
    const std::optional<QList<Security>> list = load(defaultPath(), &error);
    // A failure is logged and gives an empty list, the same result as a file with no rows.
    if (!list) {
        qCCritical(lcHqSim) << "securities not loaded:" << error;
        return {};
    }
    return *list;
}

} // namespace sim
