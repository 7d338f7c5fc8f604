/*
 * Stores and reads the save dates of cached records and compares them with the clock's day; now()
 * gives whole-second UTC dates.
 */
#include "Classes/state/SaveDate.h"

#include "platform/Clock.h"



namespace state {

namespace savedate {

QDateTime now()
{
    return QDateTime::fromSecsSinceEpoch(platform::Clock::instance().epochSeconds(), Qt::UTC);
}

void put(QVariantMap& record, const QString& key, const std::optional<QDateTime>& date)
{
    if (date)
        record.insert(key, *date);
}

std::optional<QDateTime> get(const QVariantMap& record, const QString& key)
{
    const QVariant value = record.value(key);
    // A stored value of another type, or an invalid date, reads as no date.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

bool isToday(const QDateTime& stored)
{
    const QDateTime today = QDateTime::fromSecsSinceEpoch(platform::Clock::instance().epochSeconds());
    return stored.toLocalTime().date() == today.date();
}

} // namespace savedate

} // namespace state
