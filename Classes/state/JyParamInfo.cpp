#include "Classes/state/JyParamInfo.h"

#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kJyParamInfoClass = QStringLiteral("JyParamInfo");
// The lock span is stored under this key (the cache files have always had it).
const QString kLockSpanField = QStringLiteral("nhqrefreshspan");
}

JyParamInfo JyParamInfo::deepcopy() const
{
    JyParamInfo copy;
    copy.nlockscreenspan = nlockscreenspan;
    copy.ipechourl = ipechourl;
    return copy;
}

QVariantMap JyParamInfo::encodeWithCoder() const
{
    return platform::RecordWriter(kJyParamInfoClass).set(kLockSpanField, nlockscreenspan).map();
}

JyParamInfo JyParamInfo::initWithCoder(const QVariant& record)
{
    JyParamInfo info;
    info.nlockscreenspan = platform::RecordReader(record, kJyParamInfoClass).int32(kLockSpanField);
    return info;
}

} // namespace state
