#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace state {

// Lists of archived records. A list element that is not a record reads as
// absent and is skipped.
template <typename Record>
QVariantList encodeRecordList(const QList<Record>& records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record& record : records)
        list.append(record.encodeWithCoder());
    return list;
}

template <typename Record>
QList<Record> decodeRecordList(const QVariantList& list)
{
    QList<Record> records;
    for (const QVariant& element : list) {
        if (element.typeId() == QMetaType::QVariantMap)
            records.append(Record::initWithCoder(element));
    }
    return records;
}

} // namespace state
