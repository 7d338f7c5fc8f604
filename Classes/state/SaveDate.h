#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace state {

// The save date that the dated cache records carry only while they are
// written: a property-list date, UTC, whole seconds.
namespace savedate {

// The clock's now as it is stored.
QDateTime now();

// Stores the date under key when there is one.
void put(QVariantMap& record, const QString& key, const std::optional<QDateTime>& date);

// The date under key; nothing when absent or not a date.
std::optional<QDateTime> get(const QVariantMap& record, const QString& key);

// Whether a stored date lies on the clock's current calendar day, both taken
// in the process's time zone.
bool isToday(const QDateTime& stored);

} // namespace savedate

} // namespace state
