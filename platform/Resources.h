#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Bundle resources by name and type ("eTrade", "xml"): beside the executable
// in "resources/", or in a folder a test sets.
class Resources {
public:
    // Full path of the resource, or nothing when it does not exist.
    static std::optional<QString> path(const QString& name, const QString& type);
    static std::optional<QByteArray> read(const QString& name, const QString& type, QString* error = nullptr);

    static QString folder();
    static void setFolder(const QString& folder);  // empty restores the default
};

} // namespace platform
