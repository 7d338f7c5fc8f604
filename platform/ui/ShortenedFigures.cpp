#include "platform/ui/ShortenedFigures.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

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

    // The length of rounded(to).written() but for the digit a carry puts in front.
    qsizetype roundedLength(int to) const
    {
        return std::max<qsizetype>(digits.size() - scale, 1) + (to > 0 ? to + 1 : 0);
    }

    QString written() const
    {
        const QString padded = QString(std::max<qsizetype>(0, scale + 1 - digits.size()), u'0') + digits;
        const qsizetype whole = padded.size() - scale;
        return scale == 0 ? padded : padded.first(whole) + u'.' + padded.sliced(whole);
    }
};

} // namespace

// A way of writing every figure: `step` units larger, `decimals` after the point.
struct ShortenedFigureForms::Way {
    int step = 0;
    int decimals = 0;
};

struct ShortenedFigureForms::Figure {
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

    // How the figure itself is written when every figure is written `way`:
    // rounded in its own unit, only when it has more decimals; in a larger
    // unit as far as it stays 1 or more, else rounded to none. None: as it is.
    std::optional<Way> own(Way way) const
    {
        if (way.step == 0)
            return value.scale > way.decimals ? std::optional<Way>(way) : std::nullopt;
        const int step = std::min(way.step, largestStep());
        if (step > 0)
            return Way{step, way.decimals};
        return value.scale > 0 ? std::optional<Way>(Way{0, 0}) : std::nullopt;
    }

    Decimal shifted(int step) const
    {
        const Unit to = largerUnits(unit)[size_t(step)];
        return {value.digits, value.scale + unitOf(to).power - unitOf(unit).power};
    }
    QStringView unitText(int step) const { return unitOf(largerUnits(unit)[size_t(step)]).text; }

    QString written(Way way, QStringView text) const
    {
        const std::optional<Way> writing = own(way);
        if (!writing)
            return text.sliced(start, end - start).toString();
        return sign.toString() + shifted(writing->step).rounded(writing->decimals).written()
            + unitText(writing->step).toString();
    }

    qsizetype leastLength(Way way) const
    {
        const std::optional<Way> writing = own(way);
        if (!writing)
            return end - start;
        return sign.size() + shifted(writing->step).roundedLength(writing->decimals) + unitText(writing->step).size();
    }
};

ShortenedFigureForms::ShortenedFigureForms(QStringView text) : text_(text)
{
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
        decimals_ = std::max(decimals_, figure.value.scale);
        steps_ = std::max(steps_, figure.largestStep());
        figures_.push_back(figure);
    }
}

ShortenedFigureForms::~ShortenedFigureForms() = default;

// One decimal fewer at a time in the figures' own units, then two decimals
// down to none in each larger unit.
qsizetype ShortenedFigureForms::count() const { return decimals_ + 3 * qsizetype(steps_); }

ShortenedFigureForms::Way ShortenedFigureForms::way(qsizetype at) const
{
    if (at < decimals_)
        return {0, int(decimals_ - 1 - at)};
    const qsizetype inUnits = at - decimals_;
    return {int(1 + inUnits / 3), int(2 - inUnits % 3)};
}

QString ShortenedFigureForms::form(qsizetype at) const
{
    const Way chosen = way(at);
    QString shortened;
    qsizetype from = 0;
    for (const Figure& figure : figures_) {
        shortened += text_.sliced(from, figure.start - from);
        shortened += figure.written(chosen, text_);
        from = figure.end;
    }
    shortened += text_.sliced(from);
    return shortened;
}

qsizetype ShortenedFigureForms::leastLength(qsizetype at) const
{
    const Way chosen = way(at);
    qsizetype length = text_.size();
    for (const Figure& figure : figures_)
        length += figure.leastLength(chosen) - (figure.end - figure.start);
    return length;
}

QString ShortenedFigureForms::shortest() const
{
    for (qsizetype at = count() - 1; at >= 0; --at)
        if (QString shortened = form(at); shortened != text_)
            return shortened;
    return text_.toString();
}

QStringList shortenedFigures(QStringView text)
{
    const ShortenedFigureForms ways(text);
    QStringList forms;
    for (qsizetype at = 0; at < ways.count(); ++at) {
        QString shortened = ways.form(at);
        if (shortened != text && (forms.isEmpty() || forms.last() != shortened))
            forms.append(std::move(shortened));
    }
    return forms;
}

} // namespace platform
