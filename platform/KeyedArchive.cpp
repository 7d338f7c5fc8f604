/*
 * Turns a root object into a property-list dictionary that holds it under one key, decodes it
 * back, and reads or writes such files whole. RecordWriter stores typed values under the class
 * name followed by the field name. RecordReader looks values up by the same prefix and returns
 * zero, false or empty for anything of the wrong type or width. Text passes through plistSafeText
 * before it is stored.
 */
#include "platform/KeyedArchive.h"

#include "platform/AtomicFile.h"
#include "platform/Logging.h"
#include "platform/PropertyList.h"

#include <QFile>

#include <limits>

namespace platform {

namespace {

// Archives are small cache files; anything larger is not one of ours and is
// refused before it is read into memory.
constexpr qint64 kMaxArchiveBytes = 64 * 1024 * 1024;

// Integer types are split by sign so that integer<T> can check the range without turning a
// negative value into a large unsigned one.
bool isSignedInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

bool isUnsignedInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool setError(QString* error, const QString& what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

// No reason is asked for here, unlike writeFile: an empty result is the only sign of failure.
QByteArray KeyedArchive::encode(const QString& rootKey, const QVariant& root)
{
    return plist::write(QVariantMap{{rootKey, root}});
}

std::optional<QVariant> KeyedArchive::decode(const QByteArray& bytes, const QString& rootKey, QString* error)
{
    auto top = plist::read(bytes, error);
    if (!top)
        return std::nullopt;
    // A valid property list whose top is an array or a scalar parses fine but cannot hold the root
    // key.
    if (top->typeId() != QMetaType::QVariantMap) {
        setError(error, QStringLiteral("not a keyed archive: the top level is not a dictionary"));
        return std::nullopt;
    }
    const QVariantMap map = top->toMap();
    const auto it = map.find(rootKey);
    if (it == map.end()) {
        setError(error, QStringLiteral("not a keyed archive: no root object under \"%1\"").arg(rootKey));
        return std::nullopt;
    }
    return *it;
}

bool KeyedArchive::writeFile(const QString& path, const QString& rootKey, const QVariant& root, QString* error)
{
    QString reason;
    const QByteArray bytes = plist::write(QVariantMap{{rootKey, root}}, &reason);
    // plist::write reports failure with empty bytes. Nothing is then written, so any file already
    // at path keeps its previous content.
    if (bytes.isEmpty()) {
        qCWarning(lcPlatform) << "archive not written:" << path << reason;
        return setError(error, reason);
    }
    return writeFileAtomically(path, bytes, error);
}

std::optional<QVariant> KeyedArchive::readFile(const QString& path, const QString& rootKey, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory; its
    // size goes into the message.
    if (file.size() > kMaxArchiveBytes) {
        setError(error, QStringLiteral("%1: too large for an archive (%2 bytes)").arg(path).arg(file.size()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QString reason;
    // The reason from decode is prefixed with the path, so a caller can tell which file failed.
    auto root = decode(bytes, rootKey, &reason);
    if (!root)
        setError(error, QStringLiteral("%1: %2").arg(path, reason));
    return root;
}

// ---- RecordWriter ----

RecordWriter& RecordWriter::setSigned(const QString& field, int64_t value)
{
    // Every signed width is stored as qint64, so a reader meets one signed type whatever width was
    // written.
    map_.insert(key(field), QVariant::fromValue(qint64(value)));
    return *this;
}

RecordWriter& RecordWriter::setUnsigned(const QString& field, uint64_t value)
{
    // quint64 keeps the full range: 18446744073709551615 stays unsigned instead of becoming -1.
    map_.insert(key(field), QVariant::fromValue(quint64(value)));
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, double value)
{
    map_.insert(key(field), value);
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, bool value)
{
    map_.insert(key(field), value);
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, const QString& value)
{
    // Text is cut at a NUL and filtered here, so a record never holds characters plistSafeText
    // would drop.
    map_.insert(key(field), plistSafeText(value));
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, const QByteArray& value)
{
    map_.insert(key(field), value);
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, const QVariantMap& record)
{
    map_.insert(key(field), record);
    return *this;
}

RecordWriter& RecordWriter::set(const QString& field, const QVariantList& array)
{
    map_.insert(key(field), array);
    return *this;
}

// ---- RecordReader ----

RecordReader::RecordReader(const QVariant& record, QString className)
    : map_(record.typeId() == QMetaType::QVariantMap ? record.toMap() : QVariantMap()),
      className_(std::move(className))
{
}

// A missing key gives an invalid QVariant, which every accessor below treats like a value of the
// wrong type.
QVariant RecordReader::value(const QString& field) const { return map_.value(className_ + field); }

bool RecordReader::has(const QString& field) const { return map_.contains(className_ + field); }

// Out of range gives 0, never a truncated value. For example, 40000 read as int16 exceeds 32767
// and gives 0, and -1 read as uint32 gives 0 at the sign check.
template <typename T> T RecordReader::integer(const QString& field) const
{
    const QVariant v = value(field);
    if (isSignedInteger(v)) {
        const qint64 n = v.toLongLong();
        if (n < 0 && !std::numeric_limits<T>::is_signed)
            return 0;
        // Non-negative values are compared as uint64 against max, and negative ones as int64
        // against min, so neither comparison mixes signs.
        if (n >= 0 ? uint64_t(n) > uint64_t(std::numeric_limits<T>::max())
                   : n < int64_t(std::numeric_limits<T>::min()))
            return 0;
        return T(n);
    }
    if (isUnsignedInteger(v)) {
        const quint64 n = v.toULongLong();
        // An unsigned value cannot fall below min, so only max is checked; 3000000000 read as
        // int32 gives 0.
        return n > uint64_t(std::numeric_limits<T>::max()) ? T(0) : T(n);
    }
    return 0;
}

int64_t RecordReader::int64(const QString& field) const { return integer<int64_t>(field); }
int32_t RecordReader::int32(const QString& field) const { return integer<int32_t>(field); }
int16_t RecordReader::int16(const QString& field) const { return integer<int16_t>(field); }
uint64_t RecordReader::uint64(const QString& field) const { return integer<uint64_t>(field); }
uint32_t RecordReader::uint32(const QString& field) const { return integer<uint32_t>(field); }
uint16_t RecordReader::uint16(const QString& field) const { return integer<uint16_t>(field); }

double RecordReader::real(const QString& field) const
{
    const QVariant v = value(field);
    // A whole number written by another tool may come as <integer>.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isSignedInteger(v)
        || isUnsignedInteger(v))
        return v.toDouble();
    return 0;
}

bool RecordReader::boolean(const QString& field) const
{
    const QVariant v = value(field);
    // Only a stored Bool counts; an integer 1 reads as false.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString RecordReader::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QByteArray RecordReader::bytes(const QString& field) const
{
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

std::optional<QVariantMap> RecordReader::record(const QString& field) const
{
    const QVariant v = value(field);
    // Returns nullopt rather than an empty map, so an absent record differs from an empty one.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

QVariantList RecordReader::array(const QString& field) const
{
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QString plistSafeText(const QString& text)
{
    // Everything from the first NUL on is dropped before filtering, so a text "ab" followed by NUL
    // and "cd" becomes "ab".
    const qsizetype nul = text.indexOf(QChar(0));
    return plist::xmlCharactersOnly(nul < 0 ? text : text.left(nul));
}

} // namespace platform
