#include "platform/ui/ShortenedFigures.h"

#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

enum class Unit { None, Wan, Million, Yi, Percent };

struct UnitText {
    Unit unit;
    QStringView text;
    int power; // of ten
};

// Longest first: "百万" before "万".
constexpr std::array<UnitText, 4> kUnits = {{
    {Unit::Million, u"百万", 6},
    {Unit::Wan, u"万", 4},
    {Unit::Yi, u"亿", 8},
    {Unit::Percent, u"%", 0},
}};

// The unit's text and power; none and 0 for no unit.
UnitText unitOf(Unit unit)
{
    for (const UnitText& u : kUnits)
        if (u.unit == unit)
            return u;
    return {Unit::None, {}, 0};
}

// The units a figure may be written in, its own first.
std::vector<Unit> largerUnits(Unit unit)
{
    switch (unit) {
    case Unit::None: return {Unit::None, Unit::Wan, Unit::Yi};
    case Unit::Wan: return {Unit::Wan, Unit::Yi};
    case Unit::Million: return {Unit::Million, Unit::Yi};
    default: return {unit};
    }
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A character that makes a number beside it part of a name or a code.
bool joinsBefore(QChar c) { return isDigit(c) || c == u'.' || c == u'_' || (c < u'\x80' && c.isLetter()); }
bool joinsAfter(QChar c) { return c == u'.' || c.isLetterOrNumber(); }

// Decimal digits with `scale` of them after the point.
struct Decimal {
    QString digits;
    int scale = 0;

    // The digits before the point but leading zeros.
    qsizetype wholeDigits() const
    {
        const qsizetype whole = digits.size() - scale;
        qsizetype zeros = 0;
        while (zeros < whole && digits[zeros] == u'0')
            ++zeros;
        return whole - zeros;
    }

    // Rounded half away from zero (on the digits: the sign is apart) to `to` decimals.
    Decimal rounded(int to) const
    {
        if (to >= scale)
            return {digits + QString(to - scale, u'0'), to};
        // Leading zeros make room for a number below the last kept place.
        const QString padded = QString(std::max<qsizetype>(0, scale - to + 1 - digits.size()), u'0') + digits;
        const qsizetype keep = padded.size() - (scale - to);
        QString kept = padded.first(keep);
        if (padded[keep] >= u'5') {
            qsizetype at = kept.size() - 1;
            for (; at >= 0 && kept[at] == u'9'; --at)
                kept[at] = u'0';
            if (at >= 0)
                kept[at] = QChar(kept[at].unicode() + 1);
            else
                kept.prepend(u'1');
        }
        return {kept, to};
    }

    QString written() const
    {
        const QString padded = QString(std::max<qsizetype>(0, scale + 1 - digits.size()), u'0') + digits;
        const qsizetype whole = padded.size() - scale;
        return scale == 0 ? padded : padded.first(whole) + u'.' + padded.sliced(whole);
    }
};

struct Figure {
    qsizetype start = 0; // the sign, or the first digit
    qsizetype end = 0;   // after the unit
    QStringView sign;
    Decimal value;
    Unit unit = Unit::None;

    // How many units larger it may be written in and stay 1 or more.
    int largestStep() const
    {
        const std::vector<Unit> units = largerUnits(unit);
        int step = 0;
        while (step + 1 < int(units.size())
               && value.wholeDigits() > unitOf(units[size_t(step) + 1]).power - unitOf(unit).power)
            ++step;
        return step;
    }

    // `step` units larger, `decimals` after the point.
    QString written(int step, int decimals) const
    {
        const Unit to = largerUnits(unit)[size_t(step)];
        const Decimal shifted{value.digits, value.scale + unitOf(to).power - unitOf(unit).power};
        return sign.toString() + shifted.rounded(decimals).written() + unitOf(to).text.toString();
    }
};

std::vector<Figure> figuresOf(QStringView text)
{
    std::vector<Figure> figures;
    qsizetype i = 0;
    while (i < text.size()) {
        Figure figure;
        figure.start = i;
        qsizetype at = i;
        if ((text[at] == u'-' || text[at] == u'+') && at + 1 < text.size())
            figure.sign = text.sliced(at++, 1);
        if (!isDigit(text[at]) || (i > 0 && joinsBefore(text[i - 1]))) {
            ++i;
            continue;
        }
        const qsizetype whole = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        figure.value.digits = text.sliced(whole, at - whole).toString();
        if (at + 1 < text.size() && text[at] == u'.' && isDigit(text[at + 1])) {
            const qsizetype point = at++;
            while (at < text.size() && isDigit(text[at]))
                ++at;
            figure.value.digits += text.sliced(point + 1, at - point - 1);
            figure.value.scale = int(at - point - 1);
        }
        for (const UnitText& unit : kUnits) {
            if (text.sliced(at).startsWith(unit.text)) {
                figure.unit = unit.unit;
                at += unit.text.size();
                break;
            }
        }
        i = at;
        if (at < text.size() && joinsAfter(text[at]))
            continue;
        figure.end = at;
        figures.push_back(figure);
    }
    return figures;
}

} // namespace

QStringList shortenedFigures(QStringView text)
{
    const std::vector<Figure> figures = figuresOf(text);
    QStringList forms;
    // The text with each figure as `form` writes it.
    const auto add = [&](const auto& form) {
        QString shortened;
        qsizetype from = 0;
        for (const Figure& figure : figures) {
            shortened += text.sliced(from, figure.start - from);
            shortened += form(figure);
            from = figure.end;
        }
        shortened += text.sliced(from);
        if (shortened != text && (forms.isEmpty() || forms.last() != shortened))
            forms.append(shortened);
    };
    const auto original = [&](const Figure& figure) { return text.sliced(figure.start, figure.end - figure.start); };

    int decimals = 0;
    for (const Figure& figure : figures)
        decimals = std::max(decimals, figure.value.scale);
    for (int d = decimals - 1; d >= 0; --d)
        add([&](const Figure& f) { return f.value.scale > d ? f.written(0, d) : original(f).toString(); });

    int steps = 0;
    for (const Figure& figure : figures)
        steps = std::max(steps, figure.largestStep());
    for (int step = 1; step <= steps; ++step) {
        for (int d = 2; d >= 0; --d) {
            add([&](const Figure& f) {
                const int own = std::min(step, f.largestStep());
                if (own > 0)
                    return f.written(own, d);
                return f.value.scale > 0 ? f.written(0, 0) : original(f).toString();
            });
        }
    }
    return forms;
}

} // namespace platform
