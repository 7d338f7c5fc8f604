/*
 * Keeps the quote settings' lock span inside its range wherever a value is produced: deepcopy and
 * initWithCoder both clamp it, while encoding writes every field as it stands.
 */
#include "Classes/state/HqParamInfo.h"

#include "platform/KeyedArchive.h"

#include <algorithm>

namespace state {

namespace {

const QString kHqParamInfoClass = QStringLiteral("HqParamInfo");

// std::clamp from 5 to INT_MAX / 60000 = 35791: 0 becomes 5, 100000 becomes 35791, and 30 stays
// 30.
int boundedLockSpan(int minutes)
{
    return std::clamp(minutes, HqParamInfo::kMinJyLockSpan, HqParamInfo::kMaxJyLockSpan);
}

} // namespace

HqParamInfo HqParamInfo::deepcopy() const
{
    HqParamInfo copy = *this;
    // Only the lock span is bounded; the refresh spans, flags and font size copy unchanged.
    copy.njylockspan = boundedLockSpan(copy.njylockspan);
    return copy;
}

QVariantMap HqParamInfo::encodeWithCoder() const
{
    // No clamping here, so a span set out of range is written as it is and clamped only when read
    // back.
    return platform::RecordWriter(kHqParamInfoClass)
        .set(QStringLiteral("bautocheckfast"), bautocheckfast)
        .set(QStringLiteral("bautorefreshhq"), bautorefreshhq)
        .set(QStringLiteral("nhqrefreshspan"), nhqrefreshspan)
        .set(QStringLiteral("nsortrefreshspan"), nsortrefreshspan)
        .set(QStringLiteral("nfontsize"), nfontsize)
        .set(QStringLiteral("njylockspan"), njylockspan)
        .map();
}

HqParamInfo HqParamInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kHqParamInfoClass);
    HqParamInfo info;
    info.bautocheckfast = r.boolean(QStringLiteral("bautocheckfast"));
    info.bautorefreshhq = r.boolean(QStringLiteral("bautorefreshhq"));
    info.nhqrefreshspan = r.int32(QStringLiteral("nhqrefreshspan"));
    info.nsortrefreshspan = r.int32(QStringLiteral("nsortrefreshspan"));
    info.nfontsize = r.int32(QStringLiteral("nfontsize"));
    info.njylockspan = boundedLockSpan(r.int32(QStringLiteral("njylockspan")));
    return info;
}

} // namespace state
