#include "Classes/state/DataLitj.h"

#include "Classes/state/SaveDate.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kDataLitjClass = QStringLiteral("DataLitj");
const QString kDataLitjSaveDate = QStringLiteral("DataLitjsavedate");
const QString kCleanDate = QStringLiteral("DataLitjcleandate");
}

DataLitj DataLitj::deepcopy() const
{
    DataLitj copy = *this;
    copy.savedate = platform::Clock::instance().localNow();
    return copy;
}

void DataLitj::clean()
{
    Wifisndlen = Wifircvlen = g3sndlen = g3rcvlen = 0;
    cleandate = platform::Clock::instance().localNow();
}

QVariantMap DataLitj::encodeWithCoder() const
{
    QVariantMap map = platform::RecordWriter(kDataLitjClass)
                          .set(QStringLiteral("Wifisndlen"), double(Wifisndlen))
                          .set(QStringLiteral("Wifircvlen"), double(Wifircvlen))
                          .set(QStringLiteral("g3sndlen"), double(g3sndlen))
                          .set(QStringLiteral("g3rcvlen"), double(g3rcvlen))
                          .map();
    if (savedate.isValid())
        map.insert(kDataLitjSaveDate, savedate);
    if (cleandate.isValid())
        map.insert(kCleanDate, cleandate);
    return map;
}

DataLitj DataLitj::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kDataLitjClass);
    DataLitj data;
    data.Wifisndlen = float(r.real(QStringLiteral("Wifisndlen")));
    data.Wifircvlen = float(r.real(QStringLiteral("Wifircvlen")));
    data.g3sndlen = float(r.real(QStringLiteral("g3sndlen")));
    data.g3rcvlen = float(r.real(QStringLiteral("g3rcvlen")));
    const QVariantMap map = record.toMap();
    data.savedate = savedate::get(map, kDataLitjSaveDate).value_or(QDateTime());
    data.cleandate = savedate::get(map, kCleanDate).value_or(QDateTime());
    return data;
}

} // namespace state
