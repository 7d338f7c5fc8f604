#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace platform {

// Keyed archives: a property-list file whose root dictionary holds one root
// object under a fixed key. A record is a dictionary whose keys are the class
// name followed by the field name ("TradeSitesName").
class KeyedArchive {
public:
    // Empty when the tree holds a value a property list has no form for.
    static QByteArray encode(const QString& rootKey, const QVariant& root);
    static std::optional<QVariant> decode(const QByteArray& bytes, const QString& rootKey,
                                          QString* error = nullptr);

    // Whole-file write (atomic, folder 0700, file 0600) and read. Files over
    // 64 MiB are refused unread.
    static bool writeFile(const QString& path, const QString& rootKey, const QVariant& root,
                          QString* error = nullptr);
    static std::optional<QVariant> readFile(const QString& path, const QString& rootKey,
                                            QString* error = nullptr);
};

// Builds one record's dictionary.
class RecordWriter {
public:
    explicit RecordWriter(QString className) : className_(std::move(className)) {}

    // Integers of every width; unsigned ones keep their full range.
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    RecordWriter& set(const QString& field, T value)
    {
        if constexpr (std::is_signed_v<T>)
            return setSigned(field, int64_t(value));
        else
            return setUnsigned(field, uint64_t(value));
    }
    RecordWriter& setSigned(const QString& field, int64_t value);
    RecordWriter& setUnsigned(const QString& field, uint64_t value);
    RecordWriter& set(const QString& field, double value);
    RecordWriter& set(const QString& field, bool value);
    RecordWriter& set(const QString& field, const QString& value);  // made plist-safe
    RecordWriter& set(const QString& field, const char* value) { return set(field, QString::fromUtf8(value)); }
    RecordWriter& set(const QString& field, const QByteArray& value);
    RecordWriter& set(const QString& field, const QVariantMap& record);
    RecordWriter& set(const QString& field, const QVariantList& array);

    const QVariantMap& map() const { return map_; }

private:
    QString key(const QString& field) const { return className_ + field; }
    QString className_;
    QVariantMap map_;
};

// Reads one record's dictionary. A value of the wrong type, or an integer
// outside the asked width, reads as absent: 0, false, empty text, no record.
class RecordReader {
public:
    RecordReader(const QVariant& record, QString className);

    bool has(const QString& field) const;
    int64_t int64(const QString& field) const;
    int32_t int32(const QString& field) const;
    int16_t int16(const QString& field) const;
    uint64_t uint64(const QString& field) const;
    uint32_t uint32(const QString& field) const;
    uint16_t uint16(const QString& field) const;
    double real(const QString& field) const;
    bool boolean(const QString& field) const;
    QString text(const QString& field) const;
    QByteArray bytes(const QString& field) const;
    std::optional<QVariantMap> record(const QString& field) const;
    QVariantList array(const QString& field) const;  // non-dictionary elements kept as they are

private:
    QVariant value(const QString& field) const;
    template <typename T> T integer(const QString& field) const;
    QVariantMap map_;
    QString className_;
};

// A text as a property list can carry it: cut at the first NUL, with the other
// characters XML 1.0 forbids dropped.
QString plistSafeText(const QString& text);

} // namespace platform
