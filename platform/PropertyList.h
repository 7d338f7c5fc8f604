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
QByteArray write(const QVariant& root);

// Returns nothing and sets *error on anything that is not a well-formed
// property list; never crashes on truncated or random input.
std::optional<QVariant> read(const QByteArray& xml, QString* error = nullptr);

} // namespace platform::plist
