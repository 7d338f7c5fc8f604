/*
 * Turns --fault text into FaultRule values and, for each request, hands back the action of the
 * first rule that still applies. Rule text is "<match>:<action>": the match is "any" or
 * comma-separated key=value pairs, and the action is a bare word or name=argument. TradeSimFaults
 * keeps two counters per rule that change while rules are scanned. So take has side effects, and
 * the order in which rules were added decides which one wins.
 */
#include "tools/sim/TradeSimFaults.h"

#include "tools/sim/TradeSimRequest.h"

namespace sim {

// Each factory starts from of(kind), so the fields its kind does not read keep their defaults.
FaultAction FaultAction::errorAnswer(const QString& text)
{
    FaultAction action = of(ErrorAnswer);
    action.text = text;
    return action;
}

FaultAction FaultAction::rawAnswer(const QByteArray& bytes)
{
    FaultAction action = of(RawAnswer);
    action.bytes = bytes;
    return action;
}

FaultAction FaultAction::extraAnswer(uint16_t requestIndex, uint16_t receiverIndex, const QString& text)
{
    FaultAction action = of(ExtraAnswer);
    action.requestIndex = requestIndex;
    action.receiverIndex = receiverIndex;
    action.text = text;
    return action;
}

FaultAction FaultAction::otherIndexes(uint16_t requestIndex, uint16_t receiverIndex)
{
    FaultAction action = of(OtherIndexes);
    action.requestIndex = requestIndex;
    action.receiverIndex = receiverIndex;
    return action;
}

FaultAction FaultAction::withEncoding(TradeSimEncoding encoding)
{
    FaultAction action = of(Encoding);
    action.encoding = encoding;
    return action;
}

FaultAction FaultAction::badFrameOf(TradeSimBadFrame variant)
{
    FaultAction action = of(BadFrame);
    action.badFrame = variant;
    return action;
}

namespace {

// Both bounds are inclusive; text that is not an integer or lies outside them gives nullopt.
std::optional<int> number(const QString& text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// The text splits at the first '=', so an argument may itself contain '='. Bare words take no
// argument and the others need one, so "delay" alone or "silence=1" fails, and bare "extra" uses
// indexes 0 and empty text.
std::optional<FaultAction> parseAction(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? text : text.left(eq);
    const QString arg = eq < 0 ? QString() : text.mid(eq + 1);
    const bool hasArg = eq >= 0;
    if (!hasArg) {
        if (name == "silence") return FaultAction::silence();
        if (name == "hold") return FaultAction::hold();
        if (name == "split") return FaultAction::splitAtPacket();
        if (name == "disconnect") return FaultAction::disconnectBefore();
        if (name == "extra") return FaultAction::extraAnswer();
        if (name == "invalidate") return FaultAction::invalidateSessions();
        if (name == "rotate") return FaultAction::rotateSession();
        return std::nullopt;
    }
    if (name == "delay") {
        // Delay runs up to one day in milliseconds, pieces from 1 to 2^20, and disconnect-after
        // from 0 to 2^24.
        if (const auto ms = number(arg, 0, 24 * 3600 * 1000))
            return FaultAction::delay(*ms);
    } else if (name == "pieces") {
        if (const auto n = number(arg, 1, 1 << 20))
            return FaultAction::pieces(*n);
    } else if (name == "disconnect-after") {
        if (const auto k = number(arg, 0, 1 << 24))
            return FaultAction::disconnectAfter(*k);
    } else if (name == "error") {
        // The argument is taken verbatim, so "error=" gives an empty text.
        return FaultAction::errorAnswer(arg);
    } else if (name == "indexes") {
        // Needs exactly two numbers in 0..65535, e.g. "indexes=3/7"; "3/70000" fails.
        const QStringList parts = arg.split(QLatin1Char('/'));
        if (parts.size() == 2) {
            const auto r = number(parts[0], 0, 65535);
            const auto v = number(parts[1], 0, 65535);
            if (r && v)
                return FaultAction::otherIndexes(uint16_t(*r), uint16_t(*v));
        }
    } else if (name == "encoding") {
        if (const auto encoding = tradeSimEncodingFromName(arg))
            return FaultAction::withEncoding(*encoding);
    } else if (name == "bad") {
        if (const auto variant = tradeSimBadFrameFromName(arg))
            return FaultAction::badFrameOf(*variant);
    }
    return std::nullopt;
}

} // namespace

// Splits at the first colon, so the action part may contain colons; *error is written only when
// the pointer is non-null. Example: "func=202,nth=2:delay=500" delays the second matching request
// by 500 ms.
std::optional<FaultRule> FaultRule::parse(const QString& text, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<FaultRule> {
        if (error)
            *error = QStringLiteral("bad fault rule \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return fail(QStringLiteral("expected <match>:<action>"));
    FaultRule rule;
    const QString match = text.left(colon);
    // "any" leaves every match part unset, so the rule matches all requests.
    if (match != "any") {
        for (const QString& part : match.split(QLatin1Char(','))) {
            const QStringList kv = part.split(QLatin1Char('='));
            if (kv.size() != 2)
                return fail(QStringLiteral("bad match \"%1\"").arg(part));
            // "always" is handled before the number parse because it is the only non-numeric value
            // accepted.
            if (kv[0] == "times" && kv[1] == "always") {
                rule.times = kAlways;
                continue;
            }
            // nth and times must be at least 1 and the other keys at least 0, all at most 2^30.
            // The number is checked before the key, so an unknown key with a bad value reports a
            // bad number; a repeated key keeps its last value.
            const auto value = number(kv[1], kv[0] == "nth" || kv[0] == "times" ? 1 : 0, 1 << 30);
            if (!value)
                return fail(QStringLiteral("bad number in \"%1\"").arg(part));
            if (kv[0] == "func") rule.match.function = *value;
            else if (kv[0] == "req") rule.match.requestIndex = *value;
            else if (kv[0] == "site") rule.match.site = *value;
            else if (kv[0] == "nth") rule.match.nth = *value;
            else if (kv[0] == "times") rule.times = *value;
            else return fail(QStringLiteral("unknown match \"%1\"").arg(kv[0]));
        }
    }
    const auto action = parseAction(text.mid(colon + 1));
    if (!action)
        return fail(QStringLiteral("unknown action"));
    rule.action = *action;
    return rule;
}

// Rules are tried in insertion order, and a rule past its times limit is skipped without counting.
// A rule whose set fields match bumps seen even when nth then rejects the request, and only a
// firing bumps used. With nth=2 and times=always, only the second matching request fires, since
// seen keeps rising past 2. A request rejected by nth can still match a later rule.
std::optional<FaultAction> TradeSimFaults::take(const TradeSimRequest& request)
{
    for (Entry& entry : rules_) {
        const FaultMatch& m = entry.rule.match;
        if (entry.rule.times != FaultRule::kAlways && entry.used >= entry.rule.times)
            continue;
        if ((m.function && *m.function != request.function) || (m.requestIndex && *m.requestIndex != request.requestIndex)
            || (m.site && *m.site != request.site))
            continue;
        ++entry.seen;
        if (m.nth && entry.seen != *m.nth)
            continue;
        ++entry.used;
        return entry.rule.action;
    }
    return std::nullopt;
}

} // namespace sim
