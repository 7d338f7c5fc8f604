#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace platform {

// Keyed archives: a property-list file whose root dictionary holds one root
// object under a fixed key. A record is a dictionary whose keys are the class
// name followed by the field name ("TradeSitesName").
class KeyedArchive {
public:
    static QByteArray encode(const QString& rootKey, const QVariant& root);
    static std::optional<QVariant> decode(const QByteArray& bytes, const QString& rootKey,
                                          QString* error = nullptr);

    // Whole-file write (atomic, folder 0700, file 0600) and read.
    static bool writeFile(const QString& path, const QString& rootKey, const QVariant& root,
                          QString* error = nullptr);
    static std::optional<QVariant> readFile(const QString& path, const QString& rootKey,
                                            QString* error = nullptr);
};

// Builds one record's dictionary.
class RecordWriter {
public:
    explicit RecordWriter(QString className) : className_(std::move(className)) {}

    RecordWriter& set(const QString& field, int64_t value);
    RecordWriter& setUnsigned(const QString& field, uint64_t value);
    RecordWriter& set(const QString& field, int32_t value) { return set(field, int64_t(value)); }
    RecordWriter& set(const QString& field, double value);
    RecordWriter& set(const QString& field, bool value);
    RecordWriter& set(const QString& field, const QString& value);  // made plist-safe
    RecordWriter& set(const QString& field, const QByteArray& value);
    RecordWriter& set(const QString& field, const QVariantMap& record);
    RecordWriter& set(const QString& field, const QVariantList& array);

    const QVariantMap& map() const { return map_; }

private:
    QString key(const QString& field) const { return className_ + field; }
    QString className_;
    QVariantMap map_;
};

// Reads one record's dictionary. A value of the wrong type reads as absent:
// 0, false, empty text, no record.
class RecordReader {
public:
    RecordReader(const QVariant& record, QString className);

    bool has(const QString& field) const;
    int64_t int64(const QString& field) const;
    int32_t int32(const QString& field) const;
    uint64_t uint64(const QString& field) const;
    double real(const QString& field) const;
    bool boolean(const QString& field) const;
    QString text(const QString& field) const;
    QByteArray bytes(const QString& field) const;
    std::optional<QVariantMap> record(const QString& field) const;
    QVariantList array(const QString& field) const;  // non-dictionary elements kept as they are

private:
    QVariant value(const QString& field) const;
    QVariantMap map_;
    QString className_;
};

// A text as a property list can carry it: cut at the first NUL, with the other
// characters XML 1.0 forbids dropped.
QString plistSafeText(const QString& text);

} // namespace platform
