#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::plist {

// XML property lists (the standard plist DTD) as QVariant trees:
//   dict  -> QVariantMap        array   -> QVariantList
//   string-> QString            data    -> QByteArray
//   integer -> qint64, or quint64 above INT64_MAX
//   real  -> double             true/false -> bool
//   date  -> QDateTime (UTC)
// Writing also takes QVariantHash, QStringList, every integer width and float.
// Characters XML 1.0 cannot carry are dropped from texts and keys. Returns an
// empty array and sets *error when the tree holds a value a property list has
// no form for (an invalid QVariant, a QPoint ...).
QByteArray write(const QVariant& root, QString* error = nullptr);

// Returns nothing and sets *error on anything that is not a well-formed
// property list; never crashes on truncated or random input. No network, no
// external DTD; a document whose DTD declares entities is refused.
std::optional<QVariant> read(const QByteArray& xml, QString* error = nullptr);

// The text without the characters XML 1.0 forbids (controls other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates).
QString xmlCharactersOnly(const QString& text);

} // namespace platform::plist
